// Composition of the model view's layers with their opacities, the area outline and the
// markers on top; the transparency sliders; the reset of momentarily pressed controls.
#include "render/capas.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/umbrales.h"
#include "engine/vectores.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

// Redraws the model view by stacking SDL surfaces from the bottom up: scene, area, the two masks,
// then the outline and the markers. The visible set is a bit mask in capason and the opacities sit
// in alpha; layer bit 1 << i goes with alpha[i] and slider i + 1. A drag goes through setalpha,
// which stores the opacity and, for a visible layer, calls regencapas to compose onto pantalla and
// send it. Each blit is reported to marcapantalla, because muestrapantalla sends only what was
// marked.
uint32_t capason = CAPA_ESCENA;
uint8_t alpha[5] = {255, 255, 255, 255, 255};
uint8_t onalpha;

static const uint8_t OPACO = 255;
enum : int32_t { MARCA_LADO = 16, MARCA_CENTRO = 7, MARCA_BORDE = 9 };

// The layers drawn over the whole model view, in order, after the scene and area layers.
struct CapaMascara {
    uint32_t bit;
    uint8_t indicealpha;
    // The address of the global pointer, so that the table follows whichever surface is current at
    // each draw.
    SDL_Surface** superficie;
    const char* fallo;
};
static const CapaMascara MASCARAS[] = {
    {CAPA_SOMBRA_MIN, 2, &panthsmbdia, "ERROR blit panthsmbdia\n"},
    {CAPA_SOL_MIN, 3, &panthsoldia, "ERROR blit panthsoldia\n"},
};

static void vaciamascara(SDL_Surface* s)
{
    if (s)
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGB(s->format, uint8_t(colork >> 16), uint8_t(colork >> 8), uint8_t(colork)));
}

void reiniciacapas()
{
    // Transparent: a switch turned on with a limit of 0 computes nothing and covers nothing.
    for (const CapaMascara& m : MASCARAS) vaciamascara(*m.superficie);
    capason = CAPA_ESCENA;
    std::memset(alpha, OPACO, sizeof alpha);
    // Also ends a drag in progress, which setalpha would otherwise continue on the old slider.
    onalpha = 0;
}

static void anotafallo(const char* mensaje) { std::snprintf(texto, sizeof texto, "%s", mensaje); }

// Every pixel of a 24-bit row but the key copied from o to d; returns how many it did.
static int32_t copiafilaportable(const uint8_t* o, uint8_t* d, int32_t n, uint32_t clave)
{
    for (int32_t x = 0; x < n; x++, o += 3, d += 3) {
        const uint32_t p = uint32_t(o[0]) | uint32_t(o[1]) << 8 | uint32_t(o[2]) << 16;
        if (p != clave) d[0] = o[0], d[1] = o[1], d[2] = o[2];
    }
    return n;
}

#ifdef OMBRA_X86_64
// Byte 4i + j of a vector takes byte 3i + j of 16 packed pixels (the fourth byte is cleared).
struct IndicesPixeles {
    uint8_t b[64];
    constexpr IndicesPixeles() : b()
    {
        // Example: i = 5 gives 3 * 1 + 1 = 4, the middle byte of pixel 1; i = 7 is a fourth byte
        // and repeats index 5, a filler that the rgb mask clears.
        for (int32_t i = 0; i < 64; i++) b[i] = uint8_t(3 * (i / 4) + (i % 4 < 3 ? i % 4 : 2));
    }
};
static constexpr IndicesPixeles INDICES_PIXELES{};
static const uint64_t PRIMER_BYTE_PIXEL = 0x0000249249249249ull;  // bit 3i for 16 pixels

ABRE_VECTORES_ANCHOS
// Sixteen pixels at a time: their 48 bytes spread into words, compared with the key, and stored
// under a byte mask; the rest as the plain form does it.
__attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2"))) static int32_t
copiafilaavx512(const uint8_t* o, uint8_t* d, int32_t n, uint32_t clave)
{
    const __m512i indices = _mm512_loadu_si512(INDICES_PIXELES.b);
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i k = _mm512_set1_epi32(int32_t(clave));
    // Sixteen pixels fill 48 of the 64 bytes; the mask keeps the load from reading past them at
    // the end of a row.
    const __mmask64 bytes48 = (__mmask64(1) << 48) - 1;
    int32_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m512i v = _mm512_maskz_loadu_epi8(bytes48, o + 3 * x);
        const __m512i p = _mm512_and_si512(_mm512_permutexvar_epi8(indices, v), rgb);
        const uint64_t pixeles = _mm512_cmpneq_epi32_mask(p, k);
        // One bit per differing pixel, at three times its index, then widened to three: pixel 2
        // sets bit 6 and the store gets bits 6, 7 and 8. Key pixels get no bits, so their
        // destination bytes stay.
        const uint64_t primero = _pdep_u64(pixeles, PRIMER_BYTE_PIXEL);
        _mm512_mask_storeu_epi8(d + 3 * x, primero | primero << 1 | primero << 2, v);
    }
    return x + copiafilaportable(o + 3 * x, d + 3 * x, n - x, clave);
}
CIERRA_VECTORES_ANCHOS
#endif

typedef int32_t (*CopiaFila)(const uint8_t*, uint8_t*, int32_t, uint32_t);

static CopiaFila eligecopiafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    // Without these the wide form would die on an illegal instruction; avx512f is not asked for
    // because avx512bw implies it.
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("bmi2"))
        return copiafilaavx512;
#endif
    return copiafilaportable;
}

// An opaque layer with a colour key onto a surface of its own 24-bit format, the rectangle inside
// both: what SDL's blit gives, every pixel but the key copied, without its per-pixel unpacking.
static bool copiaconclave(SDL_Surface* capa, SDL_Rect r, SDL_Surface* sobre)
{
    const SDL_PixelFormat* a = capa->format;
    const SDL_PixelFormat* b = sobre->format;
    const SDL_Rect& c = sobre->clip_rect;
    // Bytes can be copied raw only between equal pixel layouts, and the loop below does not clip.
    // A rectangle that leaves the layer, the target or its clip area is therefore refused and left
    // to SDL_BlitSurface.
    if (!(capa->flags & SDL_SRCCOLORKEY) || a->BytesPerPixel != 3 || b->BytesPerPixel != 3 ||
        a->Rmask != b->Rmask || a->Gmask != b->Gmask || a->Bmask != b->Bmask || r.w == 0 ||
        r.h == 0 || r.x < 0 || r.y < 0 || r.x + r.w > capa->w || r.y + r.h > capa->h || r.x < c.x ||
        r.y < c.y || r.x + r.w > c.x + c.w || r.y + r.h > c.y + c.h)
        return false;
    const uint32_t clave = a->colorkey & (a->Rmask | a->Gmask | a->Bmask);
    if (SDL_LockSurface(capa) < 0) return false;
    if (SDL_LockSurface(sobre) < 0) {
        SDL_UnlockSurface(capa);
        return false;
    }
    static const CopiaFila copiafila = eligecopiafila();
    for (int32_t y = r.y; y < r.y + r.h; y++)
        copiafila(static_cast<const uint8_t*>(capa->pixels) + y * capa->pitch + 3 * r.x,
                  static_cast<uint8_t*>(sobre->pixels) + y * sobre->pitch + 3 * r.x, r.w, clave);
    SDL_UnlockSurface(sobre);
    SDL_UnlockSurface(capa);
    return true;
}

static void mezcla(SDL_Surface* capa, uint8_t opacidad, SDL_Rect r, SDL_Surface* sobre,
                   const char* fallo)
{
    SDL_SetAlpha(capa, SDL_SRCALPHA, opacidad);
    SDL_Rect destino = r;
    // The fast copy knows nothing of opacity, so it is tried only at 255; when it refuses, the
    // blit below does the work.
    if (opacidad == OPACO && copiaconclave(capa, r, sobre)) {
        marcapantalla(sobre, destino.x, destino.y, destino.w, destino.h);
        return;
    }
    // SDL trims destino to the part it drew, and the mark that follows uses that.
    if (SDL_BlitSurface(capa, &r, sobre, &destino) < 0) anotafallo(fallo);
    marcapantalla(sobre, destino.x, destino.y, destino.w, destino.h);
}

void regencapas(uint32_t capas)
{
    componecapas(pantalla, capas);
    muestrapantalla();
}

void componevista(SDL_Surface* sobre, uint32_t capas)
{
    SDL_Rect vista = {0, 0, Uint16(anchobmp), Uint16(altobmp)};
    if (capas & CAPA_ESCENA) {
        // A translucent scene needs imagbase laid down again beneath it, or it would blend with
        // the previous composition and grow denser at each redraw.
        if (alpha[0] != OPACO) {
            SDL_Rect destino = vista;
            SDL_Rect origen = vista;
            if (SDL_BlitSurface(imagbase, &origen, sobre, &destino) < 0)
                anotafallo("ERROR blit imagbase");
            marcapantalla(sobre, destino.x, destino.y, destino.w, destino.h);
        }
        mezcla(pantcalend1, alpha[0], vista, sobre, "ERROR blit pantcalend1\n");
    }
    if (capas & CAPA_AREA) {
        // Column xarea2 and row yarea2 are left out: 100 to 300 gives columns 100 to 299. The
        // outline runs along that edge.
        SDL_Rect r = {Sint16(xarea1), Sint16(yarea1), Uint16(xarea2 - xarea1),
                      Uint16(yarea2 - yarea1)};
        mezcla(pantcalend2, alpha[1], r, sobre, "ERROR blit pantcalend2\n");
    }
    for (const CapaMascara& m : MASCARAS)
        if (capas & m.bit) mezcla(*m.superficie, alpha[m.indicealpha], vista, sobre, m.fallo);
}

void componecapas(SDL_Surface* sobre, uint32_t capas)
{
    componevista(sobre, capas);
    if (pintarec == AREA_DEFINIDA)
        Cuadrado(sobre, xarea1, yarea1, xarea2, yarea2, palrgb[PAL_CONTORNO]);
    if (clips != 0) regenclips(sobre, pxyclip, psprclip, clips, anchobmp, altobmp);
}

static int32_t bordeslider(int32_t i) { return SLIDER_X0 + SLIDER_PASO * i; }

static uint8_t sliderbajo(int32_t x)
{
    for (int32_t i = 0; i < SLIDERS; i++)
        if (bordeslider(i) < x && x < bordeslider(i) + SLIDER_HUECO) return uint8_t(i + 1);
    return 0;
}

void setalpha(int32_t x, int32_t y)
{
    (void)y;
    // The slider is picked at the start of a drag; after that x may leave the track and is
    // clamped. Nothing here clears onalpha, so whoever ends the drag must.
    if (onalpha == 0) onalpha = sliderbajo(x);
    if (onalpha == 0) return;
    int32_t izquierda = bordeslider(onalpha - 1);
    if (x < izquierda) x = izquierda;
    if (x > izquierda + SLIDER_TOPE) x = izquierda + SLIDER_TOPE;
    // Both divisions truncate: 50 % gives 12750 / 100 = 127, 100 % gives 255. p must not exceed
    // 100, since 101 would give 257 and wrap to 1.
    int32_t p = (x - izquierda) * 100 / SLIDER_ESCALA;
    uint8_t a = uint8_t(p * 255 / 100);
    alpha[onalpha - 1] = a;
    regenalphapos(pantalla, COLOR_KNOB, a, izquierda, SLIDER_Y, SLIDER_ANCHO, SLIDER_ALTO,
                  SLIDER_KNOB, SLIDER_MARGEN, uint8_t(onalpha - 1), pslidebarra1);
    // Slider 3 tests bit 1 << 2 = 4, CAPA_SOMBRA_MIN. For a hidden layer nothing is recomposed or
    // sent here.
    if (capason & (1u << (onalpha - 1))) regencapas(capason);
}

void regenalphapos(SDL_Surface* s, uint32_t color, uint8_t valor, int32_t x, int32_t y,
                   int32_t ancho, int32_t alto, int32_t knob, int32_t margen, uint8_t indice,
                   const uint32_t* cara)
{
    // Redrawing the track wipes the old knob. The track is placed by indice but the knob by x and
    // y, so they must name the same slider.
    vuelcagrafico(s, bordeslider(indice), SLIDER_Y, SLIDER_ANCHO, SLIDER_ALTO, SLIDER_ANCHO, cara);
    // Value 0 puts the knob at x + margen and 255 at x + ancho - margen - knob.
    float xk = float(x) +
               ((float(valor) * 100.0f / 255.0f) / 100.0f) * float(ancho - 2 * margen - knob) +
               float(margen);
    int32_t fila = y + alto / 2 - 1;
    // Recta leaves out the end of a horizontal line, so each row is exactly knob pixels long.
    Recta(s, int32_t(xk), fila, int32_t(xk + float(knob)), fila, color);
    Recta(s, int32_t(xk), fila + 1, int32_t(xk + float(knob)), fila + 1, color);
}

void pintasliders()
{
    for (int32_t i = 0; i < SLIDERS; i++) {
        vuelcagrafico(pantalla, bordeslider(i), SLIDER_Y, SLIDER_ANCHO, SLIDER_ALTO, SLIDER_ANCHO,
                      pslidebarra1);
        regenalphapos(pantalla, COLOR_KNOB, alpha[i], bordeslider(i), SLIDER_Y, SLIDER_ANCHO,
                      SLIDER_ALTO, SLIDER_KNOB, SLIDER_MARGEN, uint8_t(i), pslidebarra1);
    }
}

void regensprites()
{
    for (int32_t x : FLECHAS_X)
        vuelcagrafico(pantalla, x, BARRA_Y, FLECHA_LADO, FLECHA_LADO, FLECHA_LADO, botavance);
}

void regenclips(SDL_Surface* s, const int32_t* puntos, const uint32_t* marca, uint8_t cuenta,
                int32_t ancho, int32_t alto)
{
    for (int32_t i = 0; i < cuenta; i++) {
        int32_t x = puntos[2 * i], y = puntos[2 * i + 1];
        uint8_t w = MARCA_LADO, h = MARCA_LADO;
        // vuelcagrafico checks only the left and top edges, so right and bottom are cut here. With
        // ancho 100 and x 95, w = 100 - 95 + 7 = 12 and the marker fills columns 88 to 99. Points
        // must lie within the view, or w would wrap in its 8 bits.
        if (x + MARCA_BORDE > ancho) w = uint8_t(ancho - x + MARCA_CENTRO);
        if (y + MARCA_BORDE > alto) h = uint8_t(alto - y + MARCA_CENTRO);
        vuelcagrafico(s, x - MARCA_CENTRO, y - MARCA_CENTRO, w, h, MARCA_LADO, marca);
    }
}

void borraclip(int32_t x, int32_t y)
{
    int32_t i = buscaclip(x, y);
    if (i < 0) return;
    // The marker must leave the list before the recomposition, which draws those still listed.
    quitaclip(i);
    regencapas(capason);
}
