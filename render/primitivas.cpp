// Drawing primitives on SDL surfaces: pixels, rectangles, axis-parallel lines, sprites with
// magenta transparency, Latin-1 text (optionally turned a quarter left), icons and palette.
#include "render/primitivas.h"

#include <SDL_rotozoom.h>

#include <cmath>
#include <cstring>

// Draws into SDL surfaces and keeps track of what changed, so that only that reaches the window.
// The drawing primitives report to marcapantalla, which ignores surfaces other than the one given
// to ponpantalla and gathers the rest into a short list of merged rectangles. muestrapantalla
// copies those to the window's surface when it is a separate one, sends them and empties the list.
// The same marks feed two zones: one records where drawing happens, the other learns when
// something is drawn over it. ponpantalla must come first, as without it nothing is marked or
// sent.
uint32_t palrgb[256];
uint32_t* ppalrgb = palrgb;
uint32_t enviospantalla;  // sends of drawn rectangles to the window

enum : int32_t { RECTS_PENDIENTES = 32, HOLGURA_UNION = 4096 };

struct IndicesEmpaque {
    uint8_t b[64];
    constexpr IndicesEmpaque() : b()
    {
        // Drops the fourth byte of each 32-bit pixel: i = 4 gives 4 * 1 + 1 = 5, byte 1 of pixel
        // 1. Entries from 48 on are fillers beyond the packed bytes.
        for (int32_t i = 0; i < 64; i++) b[i] = uint8_t(i < 48 ? 4 * (i / 3) + i % 3 : 0);
    }
};
static constexpr IndicesEmpaque EMPAQUE{};
const uint8_t* const INDICES_EMPAQUE = EMPAQUE.b;

static SDL_Surface* dibujo;                    // the screen the program draws on
static SDL_Surface* ventanasdl;                // the window's surface, when it is not dibujo
static SDL_Rect pendientes[RECTS_PENDIENTES];  // drawn on the screen since the last send
static int32_t npendientes;
static Zona* zonagrabada;   // being recorded
static Zona* zonavigilada;  // watched for drawing over it

static int32_t area(const SDL_Rect& r) { return int32_t(r.w) * int32_t(r.h); }

static SDL_Rect unionrect(const SDL_Rect& a, const SDL_Rect& b)
{
    int32_t x1 = a.x < b.x ? a.x : b.x, y1 = a.y < b.y ? a.y : b.y;
    int32_t x2 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    int32_t y2 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return SDL_Rect{Sint16(x1), Sint16(y1), Uint16(x2 - x1), Uint16(y2 - y1)};
}

static bool secortan(const SDL_Rect& a, const SDL_Rect& b)
{
    // Rectangles that merely touch do not count: columns 0-9 and 10-19 fail on 10 < 0 + 10.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Adds r to a short list: into the rectangle whose union with it wastes least, when that is
// little or the list is full.
static void anaderect(SDL_Rect* lista, int32_t* n, int32_t capacidad, const SDL_Rect& r)
{
    int32_t mejor = -1, perdida = 0;
    for (int32_t i = 0; i < *n; i++) {
        // The waste is the union's area less both areas: two 10 x 10 squares at x 0 and 20 give
        // 300 - 100 - 100 = 100. Overlap can make it negative, which favours merging.
        int32_t p = area(unionrect(lista[i], r)) - area(lista[i]) - area(r);
        if (mejor < 0 || p < perdida) mejor = i, perdida = p;
    }
    // A full list merges at whatever cost, so it never grows past its capacity.
    if (mejor >= 0 && (perdida <= HOLGURA_UNION || *n == capacidad)) {
        lista[mejor] = unionrect(lista[mejor], r);
        return;
    }
    lista[(*n)++] = r;
}

void ponpantalla(SDL_Surface* superficie, SDL_Surface* ventana)
{
    dibujo = superficie;
    ventanasdl = ventana;
    npendientes = 0;
}

void marcapantalla(SDL_Surface* s, int32_t x, int32_t y, int32_t ancho, int32_t alto)
{
    if (!s || s != dibujo) return;
    int32_t x2 = x + ancho, y2 = y + alto;
    // Clipped because SDL_UpdateRects needs rectangles inside the screen, and so that the values
    // fit the 16-bit fields.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x2 > s->w) x2 = s->w;
    if (y2 > s->h) y2 = s->h;
    if (x2 <= x || y2 <= y) return;
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(x2 - x), Uint16(y2 - y)};
    anaderect(pendientes, &npendientes, RECTS_PENDIENTES, r);
    // While one zone is being recorded, drawing is not checked against the watched one.
    if (zonagrabada) {
        anaderect(zonagrabada->rect, &zonagrabada->n,
                  int32_t(sizeof zonagrabada->rect / sizeof(SDL_Rect)), r);
        return;
    }
    if (!zonavigilada || zonavigilada->tocada) return;
    for (int32_t i = 0; i < zonavigilada->n; i++)
        if (secortan(zonavigilada->rect[i], r)) zonavigilada->tocada = true;
}

void grabazona(Zona* z)
{
    z->n = 0;
    z->tocada = false;
    zonagrabada = z;
    if (zonavigilada == z) zonavigilada = nullptr;
}

void vigilazona(Zona* z)
{
    if (zonagrabada == z) zonagrabada = nullptr;
    // A null z ends the watch. tocada is cleared when recording starts and not here, so a touch
    // stays known until the zone is recorded again.
    zonavigilada = z;
}

// A 24-bit screen row into a 32-bit window row whose pixels are 0x00RRGGBB: the same bytes.
static void copiafila24a32(const uint8_t* origen, uint32_t* destino, int32_t n)
{
    for (int32_t i = 0; i < n; i++, origen += 3)
        destino[i] = uint32_t(origen[0]) | uint32_t(origen[1]) << 8 | uint32_t(origen[2]) << 16;
}

static bool ventanaxrgb(const SDL_Surface* v)
{
    const SDL_PixelFormat* f = v->format;
    // Only with these layouts do three copied bytes and a zero give the right colour; others go
    // through SDL's converting blit.
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u &&
           f->Bmask == 0xFFu && dibujo->format->BytesPerPixel == 3 &&
           dibujo->format->Rmask == 0xFF0000u && dibujo->format->Bmask == 0xFFu;
}

static void copiaaventana(SDL_Surface* v)
{
    if (!ventanaxrgb(v)) {
        for (int32_t i = 0; i < npendientes; i++) {
            // A copy, since SDL writes the clipped rectangle back into its destination argument
            // and the list is still needed for the send.
            SDL_Rect d = pendientes[i];
            SDL_BlitSurface(dibujo, &pendientes[i], v, &d);
        }
        return;
    }
    SDL_LockSurface(v);
    for (int32_t i = 0; i < npendientes; i++) {
        const SDL_Rect& r = pendientes[i];
        for (int32_t y = r.y; y < r.y + r.h; y++) {
            const uint8_t* o =
                static_cast<const uint8_t*>(dibujo->pixels) + y * dibujo->pitch + 3 * r.x;
            uint32_t* d =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(v->pixels) + y * v->pitch) + r.x;
            copiafila24a32(o, d, r.w);
        }
    }
    SDL_UnlockSurface(v);
}

void muestrapantalla()
{
    if (npendientes == 0 || !dibujo) return;
    SDL_Surface* v = ventanasdl ? ventanasdl : dibujo;
    if (v != dibujo) copiaaventana(v);
    if ((v->flags & SDL_DOUBLEBUF) == SDL_DOUBLEBUF)
        SDL_Flip(v);
    else
        SDL_UpdateRects(v, npendientes, pendientes);
    npendientes = 0;
    enviospantalla++;
}

enum : int { ICONO_LADO = 32, MASCARA_BYTES_FILA = 4 };

// Rows of the window icon's 1-bit mask: a filled disc, most significant bit leftmost.
static const uint32_t MASCARA_ICONO[ICONO_LADO] = {
    0x00000000, 0x003FFC00, 0x00FFFF00, 0x03FFFFC0, 0x07FFFFE0, 0x0FFFFFF0, 0x1FFFFFF8, 0x1FFFFFF8,
    0x3FFFFFFC, 0x3FFFFFFC, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE,
    0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE, 0x3FFFFFFC, 0x3FFFFFFC,
    0x1FFFFFF8, 0x1FFFFFF8, 0x0FFFFFF0, 0x07FFFFE0, 0x03FFFFC0, 0x00FFFF00, 0x003FFC00, 0x00000000,
};

static uint8_t* direccionpixel(SDL_Surface* s, int32_t x, int32_t y)
{
    return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

// Writes one pixel of an already locked surface.
static void escribepixel(SDL_Surface* s, int32_t x, int32_t y, uint32_t color)
{
    uint8_t* p = direccionpixel(s, x, y);
    switch (s->format->BytesPerPixel) {
    case 1: *p = uint8_t(color); break;
    case 2: {
        uint16_t v = uint16_t(color);
        std::memcpy(p, &v, 2);
        break;
    }
    case 3:
        p[0] = uint8_t(color);
        p[1] = uint8_t(color >> 8);
        p[2] = uint8_t(color >> 16);
        break;
    case 4: std::memcpy(p, &color, 4); break;
    default: break;
    }
}

void PutPixel(SDL_Surface* s, int32_t x, int32_t y, uint32_t color)
{
    // The point must lie inside the surface: marcapantalla trims the mark, not the write.
    SDL_LockSurface(s);
    escribepixel(s, x, y, color);
    SDL_UnlockSurface(s);
    if (s == dibujo) marcapantalla(s, x, y, 1, 1);
}

uint32_t GetPixel(SDL_Surface* s, int32_t x, int32_t y)
{
    // Takes no lock, so a surface that needs one must be locked by the caller. The result is the
    // raw pixel value, a palette index on 8-bit surfaces.
    const uint8_t* p = direccionpixel(s, x, y);
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: return 0;
    }
}

void Pinta_Rectangulo(SDL_Surface* s, int32_t x, int32_t y, int32_t ancho, int32_t alto,
                      int32_t color)
{
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(ancho), Uint16(alto)};
    SDL_FillRect(s, &r, uint32_t(color));
    marcapantalla(s, x, y, ancho, alto);
}

// One lock per sprite: the pixels written are those of a lock per pixel.
void vuelcagrafico(SDL_Surface* s, int32_t x, int32_t y, uint16_t ancho, uint16_t alto,
                   uint16_t largofila, const uint32_t* imagen)
{
    SDL_LockSurface(s);
    const uint32_t* v = imagen;
    for (int32_t j = 0; j < alto; j++) {
        for (int32_t i = 0; i < ancho; i++, v++) {
            // Left and top are cut here; right and bottom are not, so the caller must trim ancho
            // and alto as regenclips does. v also advances over skipped pixels, which keeps the
            // image aligned.
            if (*v != COLOR_TRANSPARENTE && x + i >= 0 && y + j >= 0)
                escribepixel(s, x + i, y + j, *v);
        }
        // Skips the part of the image row that is not drawn: 16 - 12 = 4 entries for a marker cut
        // to 12.
        v += largofila - ancho;
    }
    SDL_UnlockSurface(s);
    marcapantalla(s, x, y, ancho, alto);
}

void restauraregion(SDL_Surface* s, const uint32_t* fondo, int32_t x, int32_t y, int32_t ancho,
                    int32_t alto)
{
    enum : int { ANCHO_FONDO = 1024 };
    // The same x and y locate the region in both images: (10, 2) starts at entry 2 * 1024 + 10 =
    // 2058 of fondo. Negative ones would point before it.
    vuelcagrafico(s, x, y, uint16_t(ancho), uint16_t(alto), ANCHO_FONDO,
                  fondo + y * ANCHO_FONDO + x);
}

void Recta(SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color)
{
    double dx = x2 - x1, dy = y2 - y1;
    int32_t n = int32_t(std::sqrt(dx * dx + dy * dy));
    // Zero length draws nothing, and neither does a slanting line, which matches no branch below.
    if (n == 0) return;
    if (x1 == x2) {
        int32_t paso = y2 >= y1 ? 1 : -1;
        // Vertical lines include their end point and horizontal ones do not: y 0 to 3 paints 4
        // pixels, x 0 to 3 paints 3.
        for (int32_t k = 0; k <= n; k++) PutPixel(s, x1, y1 + paso * k, color);
    } else if (y1 == y2) {
        int32_t paso = x2 >= x1 ? 1 : -1;
        for (int32_t k = 0; k < n; k++) PutPixel(s, x1 + paso * k, y1, color);
    }
}

void Cuadrado(SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color)
{
    // The vertical sides include their ends and so paint the right-hand corners, which the
    // horizontal sides leave out.
    Recta(s, x1, y1, x1, y2, color);
    Recta(s, x2, y1, x2, y2, color);
    Recta(s, x1, y1, x2, y1, color);
    Recta(s, x1, y2, x2, y2, color);
}

void Escribe(SDL_Surface* s, int32_t x, int32_t y, TTF_Font* fuente, int32_t color,
             const char* texto, const uint32_t* imagen, uint8_t rotacion)
{
    (void)imagen;
    SDL_Color c = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 0};
    SDL_Surface* render = TTF_RenderText_Solid(fuente, texto, c);
    // Text that cannot be rendered, such as an empty one, is left undrawn.
    if (!render) return;
    SDL_Rect destino = {Sint16(x), Sint16(y), 0, 0};
    if (rotacion == 1) {
        SDL_Surface* girada = rotozoomSurface(render, 90, 1, SMOOTHING_OFF);
        if (girada) {
            SDL_BlitSurface(girada, nullptr, s, &destino);
            SDL_FreeSurface(girada);
        }
    } else {
        SDL_BlitSurface(render, nullptr, s, &destino);
    }
    // The blit has put the drawn size into destino, which began as 0 by 0; if the rotation failed
    // it is still empty and marks nothing.
    marcapantalla(s, destino.x, destino.y, destino.w, destino.h);
    SDL_FreeSurface(render);
}

void iconobusy(SDL_Surface* s, int32_t x, int32_t y, const uint32_t* hoja, uint8_t cuadro)
{
    enum : int { LADO = 16 };
    // Centred on x, y. Frames follow one another in hoja, 256 entries each, so frame 3 starts at
    // entry 768.
    vuelcagrafico(s, x - LADO / 2, y - LADO / 2, LADO, LADO, LADO, hoja + cuadro * LADO * LADO);
    muestrapantalla();
}

void Icono_Ventana(const uint32_t* imagen, uint8_t bpp, const SDL_Color* paleta, uint8_t r,
                   uint8_t g, uint8_t b)
{
    (void)r, (void)g, (void)b;
    SDL_Surface* icono =
        SDL_CreateRGBSurface(SDL_SWSURFACE, ICONO_LADO, ICONO_LADO, bpp, 0, 0, 0, 0);
    if (!icono) return;
    SDL_SetColors(icono, const_cast<SDL_Color*>(paleta), 0, 256);
    SDL_SetColorKey(icono, SDL_SRCCOLORKEY, SDL_MapRGB(icono->format, 255, 0, 255));
    SDL_LockSurface(icono);
    for (int32_t j = 0; j < ICONO_LADO; j++)
        for (int32_t i = 0; i < ICONO_LADO; i++) {
            uint32_t c = imagen[j * ICONO_LADO + i];
            uint8_t* p = direccionpixel(icono, i, j);
            // Three bytes are written per pixel whatever bpp says, so bpp must be at least 24.
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
        }
    SDL_UnlockSurface(icono);
    uint8_t mascara[ICONO_LADO * MASCARA_BYTES_FILA];
    // SDL reads the mask with the leftmost pixels in the first byte, so the top byte goes first:
    // row 1, 0x003FFC00, becomes 00 3F FC 00.
    for (int32_t j = 0; j < ICONO_LADO; j++)
        for (int32_t k = 0; k < MASCARA_BYTES_FILA; k++)
            mascara[j * MASCARA_BYTES_FILA + k] = uint8_t(MASCARA_ICONO[j] >> (24 - 8 * k));
    SDL_WM_SetIcon(icono, mascara);
    SDL_FreeSurface(icono);
}

void setpalrgb(const SDL_Color* paleta, uint32_t* salida, int32_t cuenta)
{
    // Red 255, green 128 and blue 0 become 0xFF8000, which escribepixel stores blue byte first at
    // 24 bits. salida needs room for cuenta entries.
    for (int32_t i = 0; i < cuenta; i++)
        salida[i] = uint32_t(paleta[i].r) << 16 | uint32_t(paleta[i].g) << 8 | paleta[i].b;
}
