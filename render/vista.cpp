// Model view: colours the scene or the area by hours of shade in sixteen tones, draws the
// colour scale bar and the monthly chart, and recomposes the layers on the screen.
#include "render/vista.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/region.h"
#include "engine/umbrales.h"
#include "engine/vectores.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

int32_t escalacolor[FILAS_ESCALA][TONOS];
int32_t* pescala = &escalacolor[0][0];
int32_t tonosombras = TONOS;
uint8_t spgris = PAL_GRIS;
uint8_t spsomb = PAL_SOMBRA;

static const uint32_t COLOR_CONTORNO_ESCALA = 0xECEEF4;  // (236, 238, 244)
static const int32_t TONO_MAXIMO = 15;
enum : uint8_t { FILA_ESCALA_AREA = 2 };

static int32_t totales[PIXELES_MODELO];  // twelve-month shade total of each pixel of the pass

uint8_t tonosombra(int32_t total, int32_t horas)
{
    int32_t t = (int32_t(uint8_t(tonosombras)) - 1) * total / horas;
    return uint8_t(t > TONO_MAXIMO ? TONO_MAXIMO : t);
}

// The tone of every total up to the period's hours, so that the pass divides once a total, not
// once a pixel; a total past them (a broken scene) is divided as it comes.
enum : int32_t { HORAS_ANIO = 24 * 366 };
static uint8_t tonos[HORAS_ANIO + 1];
static uint8_t presente[HORAS_ANIO + 1];  // 1 for the totals that occur in the pass

static bool llenatonos(int32_t horas)
{
    if (horas <= 0 || horas > HORAS_ANIO) return false;
    for (int32_t t = 0; t <= horas; t++) tonos[t] = tonosombra(t, horas);
    return true;
}

#ifdef OMBRA_X86_64

ABRE_VECTORES_ANCHOS
// Sixteen pixels at a time while their totals are within the period's hours: the tone is the
// quotient in single precision, corrected by one either way to the exact one, and the colours
// of the sixteen tones and the sixteen greys are picked from two vectors. Returns the pixels
// done; their totals are marked in presente.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static int32_t
coloreafila16(const int32_t* fila, const uint8_t* gris, uint8_t* p, int32_t n, int32_t horas)
{
    static_assert(TONOS == 16, "one vector lane a tone");
    alignas(64) uint32_t tonos16[TONOS], grises16[TONOS];
    for (int32_t t = 0; t < TONOS; t++) {
        tonos16[t] = palrgb[uint8_t(t + spsomb)];
        grises16[t] = palrgb[uint8_t(t + spgris)];
    }
    const __m512i colortono = _mm512_load_si512(tonos16), colorgris = _mm512_load_si512(grises16);
    const __m512i indices = _mm512_loadu_si512(INDICES_EMPAQUE);
    const __m512i h = _mm512_set1_epi32(horas), uno = _mm512_set1_epi32(1);
    const __m512i tope = _mm512_set1_epi32(TONO_MAXIMO);
    const __m512i pasos = _mm512_set1_epi32(int32_t(uint8_t(tonosombras)) - 1);
    const __m512 inversa = _mm512_set1_ps(1.0f / float(horas));
    const __mmask64 bytes48 = (__mmask64(1) << 48) - 1;
    int32_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m512i t = _mm512_loadu_si512(fila + x);
        if (_mm512_cmpgt_epi32_mask(t, h) != 0) break;
        const __m512i a = _mm512_mullo_epi32(t, pasos);  // as tonosombra multiplies
        __m512i q = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(a), inversa));
        const __m512i qh = _mm512_mullo_epi32(q, h);
        q = _mm512_mask_add_epi32(q, _mm512_cmple_epi32_mask(_mm512_add_epi32(qh, h), a), q, uno);
        q = _mm512_mask_sub_epi32(q, _mm512_cmpgt_epi32_mask(qh, a), q, uno);
        q = _mm512_min_epi32(q, tope);
        const __m512i g = _mm512_srli_epi32(
            _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gris + x))), 4);
        const __m512i color = _mm512_mask_blend_epi32(
            _mm512_cmpeq_epi32_mask(t, _mm512_setzero_si512()),
            _mm512_permutexvar_epi32(q, colortono), _mm512_permutexvar_epi32(g, colorgris));
        _mm512_mask_storeu_epi8(p + 3 * x, bytes48, _mm512_permutexvar_epi8(indices, color));
        for (int32_t i = 0; i < 16; i++) presente[fila[x + i]] = 1;
    }
    return x;
}
CIERRA_VECTORES_ANCHOS
#endif

typedef int32_t (*ColoreaFila)(const int32_t*, const uint8_t*, uint8_t*, int32_t, int32_t);

// The wide form where the processor has it and the tones are the sixteen it knows.
static ColoreaFila eligecoloreafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
        tonosombras == TONO_MAXIMO + 1)
        return coloreafila16;
#endif
    return nullptr;
}

// Colours every pixel of the region into the layer and records the colour scale of row r.
static void colorearegion(const RegionVista& g, uint16_t dx, uint16_t dy, uint8_t k, uint8_t r,
                          SDL_Surface* destino)
{
    const uint8_t* imagen = imagenmodelo();
    int32_t ancho = g.x2 - g.x1 + 1;
    const int32_t horas = hsolanual[k];
    const bool tabla = llenatonos(horas);
    static const ColoreaFila coloreafila = eligecoloreafila();
    // The scale is gathered from the totals that occur and written once, so that no pixel waits
    // for the one before it.
    if (tabla) std::memset(presente, 0, size_t(horas) + 1);
    bool visto[TONOS] = {};
    int32_t mayor[TONOS] = {};
    SDL_LockSurface(destino);
    for (int32_t y = g.y1; y <= g.y2; y++) {
        const int32_t* fila = totales + (y - g.y1) * ancho;
        const uint8_t* gris = imagen + (ALTO_MODELO - 1 - y) * ANCHO_MODELO;
        uint8_t* p =
            static_cast<uint8_t*>(destino->pixels) + (dy + y) * destino->pitch + 3 * (dx + g.x1);
        int32_t hechos = tabla && coloreafila ? coloreafila(fila, gris + g.x1, p, ancho, horas) : 0;
        p += 3 * hechos;
        for (int32_t x = g.x1 + hechos; x <= g.x2; x++, p += 3) {
            int32_t total = fila[x - g.x1];
            uint8_t entrada;
            if (total == 0) {
                entrada = uint8_t((gris[x] >> 4) + spgris);
            } else if (tabla && total <= horas) {
                entrada = uint8_t(tonos[total] + spsomb);
                presente[total] = 1;
            } else {
                uint8_t t = tonosombra(total, horas);
                entrada = uint8_t(t + spsomb);
                visto[t] = true;
                mayor[t] = total > mayor[t] ? total : mayor[t];
            }
            uint32_t c = palrgb[entrada];
            // Four bytes a pixel, the fourth overwritten by the next one; the last one three.
            if (x < g.x2)
                std::memcpy(p, &c, sizeof c);
            else
                p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    }
    SDL_UnlockSurface(destino);
    for (int32_t total = 1; tabla && total <= horas; total++) {
        if (!presente[total]) continue;
        visto[tonos[total]] = true;
        mayor[tonos[total]] = total;  // the totals rise: the last one of a tone is its largest
    }
    for (int32_t t = 0; t < TONOS; t++) {
        if (!visto[t]) continue;
        escalacolor[r][t] = uint8_t(t + spsomb);
        if (mayor[t] > escalacolor[r + 1][t]) escalacolor[r + 1][t] = mayor[t];
    }
}

// Without an area both layers hold the same picture. The layer keeps the opacity it was last
// composed with, so that is taken off first: this is a copy, not a blend.
void copiaencapaarea(const RegionVista& g, SDL_Surface* destino)
{
    SDL_SetAlpha(destino, 0, SDL_ALPHA_OPAQUE);
    SDL_Rect r = {Sint16(g.x1), Sint16(g.y1), Uint16(g.x2 - g.x1), Uint16(g.y2 - g.y1)};
    SDL_Rect d = r;
    if (SDL_BlitSurface(destino, &r, pantcalend2, &d) < 0)
        std::printf("ERROR copiando pantalla en pantcalend2\n");
}

RegionVista regionvista(uint8_t escena)
{
    return escena == 1 ? RegionVista{0, 0, anchobmp - 1, altobmp - 1}
                       : RegionVista{xarea1, yarea1, xarea2, yarea2};
}

uint8_t calculavista(uint8_t escena, SDL_Surface* destino, uint16_t dx, uint16_t dy)
{
    RegionVista g = regionvista(escena);
    std::memset(areasombmes, 0, sizeof areasombmes);
    bool area = pintarec == AREA_DEFINIDA && escena != 1;
    uint8_t k = area ? 1 : 0;
    uint8_t r = area ? FILA_ESCALA_AREA : 0;
    hsolanual[k] = horasintervalo(k, 0, 0);
    std::memset(&escalacolor[r][0], 0, sizeof(int32_t) * TONOS * (FILAS_ESCALA - r));
    int32_t fondoarea = sumaregion(g.x1, g.y1, g.x2, g.y2, k, totales);
    if (destino) colorearegion(g, dx, dy, k, r, destino);
    pescala = &escalacolor[r][0];
    estadisticasvista(k, area ? BLOQUE_AREA : BLOQUE_ESCENA, g.x2 - g.x1 + 1, g.y2 - g.y1 + 1,
                      area ? fondoarea : fondo);
    return k;
}

void salebarra(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
               const uint32_t* paleta, const int32_t* escala, TTF_Font* fuentetexto,
               const uint32_t* fondo, int32_t base, uint8_t estadoarea)
{
    enum : int32_t { MARGEN_BARRA = 14, MARGEN_ETIQUETAS = 24 };
    int32_t n = 0;
    for (int32_t t = 0; t < TONOS; t++)
        if (escala[t] != 0) n++;
    if (estadoarea == 0)
        restauraregion(s, fondo, x, y, ancho + MARGEN_BARRA, 2 * alto + MARGEN_ETIQUETAS);
    restauraregion(s, fondo, x, y, ancho + MARGEN_BARRA, alto + MARGEN_BARRA);
    int32_t cx = x;
    if (n != 0) {
        int32_t segmento = ancho / n, hechos = 0;
        for (int32_t t = 0; t < TONOS; t++) {
            if (escala[t] == 0) continue;
            if (++hechos == n) segmento = ancho - cx;
            Pinta_Rectangulo(s, cx, y, segmento, alto, int32_t(paleta[escala[t]]));
            char etiqueta[16];
            std::snprintf(etiqueta, sizeof etiqueta, "%d", base + escala[t + TONOS]);
            Escribe(s, cx + segmento, y + alto, fuentetexto, int32_t(paleta[PAL_TEXTO]), etiqueta,
                    fondo, 0);
            cx += segmento;
        }
    }
    Cuadrado(s, x, y, cx, y + alto, COLOR_CONTORNO_ESCALA);
}
