// Drawing primitives on SDL surfaces: pixels, rectangles, axis-parallel lines, sprites with
// magenta transparency, Latin-1 text (optionally turned a quarter left), icons and palette.
#include "render/primitivas.h"

#include <SDL_rotozoom.h>

#include <cmath>
#include <cstring>

uint32_t palrgb[256];
uint32_t* ppalrgb = palrgb;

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
    SDL_LockSurface(s);
    escribepixel(s, x, y, color);
    SDL_UnlockSurface(s);
}

uint32_t GetPixel(SDL_Surface* s, int32_t x, int32_t y)
{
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
}

// One lock per sprite: the pixels written are those of a lock per pixel.
void vuelcagrafico(SDL_Surface* s, int32_t x, int32_t y, uint16_t ancho, uint16_t alto,
                   uint16_t largofila, const uint32_t* imagen)
{
    SDL_LockSurface(s);
    const uint32_t* v = imagen;
    for (int32_t j = 0; j < alto; j++) {
        for (int32_t i = 0; i < ancho; i++, v++) {
            if (*v != COLOR_TRANSPARENTE && x + i >= 0 && y + j >= 0)
                escribepixel(s, x + i, y + j, *v);
        }
        v += largofila - ancho;
    }
    SDL_UnlockSurface(s);
}

void restauraregion(SDL_Surface* s, const uint32_t* fondo, int32_t x, int32_t y, int32_t ancho,
                    int32_t alto)
{
    enum : int { ANCHO_FONDO = 1024 };
    vuelcagrafico(s, x, y, uint16_t(ancho), uint16_t(alto), ANCHO_FONDO,
                  fondo + y * ANCHO_FONDO + x);
}

void Recta(SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color)
{
    double dx = x2 - x1, dy = y2 - y1;
    int32_t n = int32_t(std::sqrt(dx * dx + dy * dy));
    if (n == 0) return;
    if (x1 == x2) {
        int32_t paso = y2 >= y1 ? 1 : -1;
        for (int32_t k = 0; k <= n; k++) PutPixel(s, x1, y1 + paso * k, color);
    } else if (y1 == y2) {
        int32_t paso = x2 >= x1 ? 1 : -1;
        for (int32_t k = 0; k < n; k++) PutPixel(s, x1 + paso * k, y1, color);
    }
}

void Cuadrado(SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color)
{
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
    SDL_FreeSurface(render);
}

void iconobusy(SDL_Surface* s, int32_t x, int32_t y, const uint32_t* hoja, uint8_t cuadro)
{
    enum : int { LADO = 16 };
    vuelcagrafico(s, x - LADO / 2, y - LADO / 2, LADO, LADO, LADO, hoja + cuadro * LADO * LADO);
    SDL_Flip(s);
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
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
        }
    SDL_UnlockSurface(icono);
    uint8_t mascara[ICONO_LADO * MASCARA_BYTES_FILA];
    for (int32_t j = 0; j < ICONO_LADO; j++)
        for (int32_t k = 0; k < MASCARA_BYTES_FILA; k++)
            mascara[j * MASCARA_BYTES_FILA + k] = uint8_t(MASCARA_ICONO[j] >> (24 - 8 * k));
    SDL_WM_SetIcon(icono, mascara);
    SDL_FreeSurface(icono);
}

void setpalrgb(const SDL_Color* paleta, uint32_t* salida, int32_t cuenta)
{
    for (int32_t i = 0; i < cuenta; i++)
        salida[i] = uint32_t(paleta[i].r) << 16 | uint32_t(paleta[i].g) << 8 | paleta[i].b;
}
