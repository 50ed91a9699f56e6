// Threshold layers: paints the marks of the engine's threshold pass onto the sun and shade
// layers, and writes the share below each minimum as the status line gives it.
#include "render/mascaras.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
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

static uint8_t marcas[PIXELES_MODELO];  // marks of the last pass, row after row

// What one layer shows: its surface, its mark and the colour of a marked pixel.
struct CapaUmbral {
    uint32_t pedido;
    uint8_t marca;
    SDL_Surface** superficie;
    uint8_t entrada;
    const char* que;        // "sol" or "sombra", for the share in the status line
    const uint8_t* limite;  // the minimum of the layer
};
static const CapaUmbral CAPAS_UMBRAL[] = {
    {PIDE_SOL, MARCA_SOL, &panthsoldia, PAL_SOL_MIN, "sol", &limhsoldia},
    {PIDE_SOMBRA, MARCA_SOMBRA, &panthsmbdia, PAL_SOMBRA_MIN, "sombra", &limhsmbdia},
};

// n pixels of a 24-bit row from their marks: marcado where the mark is set, colork elsewhere.
static void pintafilaportable(const uint8_t* m, uint8_t* p, int32_t n, uint8_t marca,
                              uint32_t marcado)
{
    // Four bytes a pixel, the fourth overwritten by the next pixel; the last one three.
    for (int32_t x = 0; x + 1 < n; x++, p += 3) {
        uint32_t color = (m[x] & marca) ? marcado : colork;
        std::memcpy(p, &color, sizeof color);
    }
    uint32_t color = (m[n - 1] & marca) ? marcado : colork;
    p[0] = uint8_t(color), p[1] = uint8_t(color >> 8), p[2] = uint8_t(color >> 16);
}

#ifdef OMBRA_X86_64

ABRE_VECTORES_ANCHOS
// Sixteen pixels at a time: their colours chosen by the marks, packed into 48 bytes.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) static void
pintafilaavx512(const uint8_t* m, uint8_t* p, int32_t n, uint8_t marca, uint32_t marcado)
{
    const __m512i indices = _mm512_loadu_si512(INDICES_EMPAQUE);
    const __m512i si = _mm512_set1_epi32(int32_t(marcado)), no = _mm512_set1_epi32(int32_t(colork));
    const __m128i bit = _mm_set1_epi8(char(marca));
    const __mmask64 bytes48 = (__mmask64(1) << 48) - 1;
    int32_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __mmask16 k =
            _mm_test_epi8_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x)), bit);
        const __m512i colores = _mm512_mask_blend_epi32(k, no, si);
        _mm512_mask_storeu_epi8(p + 3 * x, bytes48, _mm512_permutexvar_epi8(indices, colores));
    }
    if (x < n) pintafilaportable(m + x, p + 3 * x, n - x, marca, marcado);
}
CIERRA_VECTORES_ANCHOS
#endif

typedef void (*PintaFila)(const uint8_t*, uint8_t*, int32_t, uint8_t, uint32_t);

static PintaFila eligepintafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi"))
        return pintafilaavx512;
#endif
    return pintafilaportable;
}

static void pintacapa(const CapaUmbral& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    static const PintaFila pintafila = eligepintafila();
    SDL_Surface* s = *c.superficie;
    const uint32_t marcado = palrgb[c.entrada];
    SDL_LockSurface(s);
    for (int32_t y = y1; y <= y2; y++)
        pintafila(marcas + y * ANCHO_MODELO + x1,
                  static_cast<uint8_t*>(s->pixels) + y * s->pitch + 3 * x1, x2 - x1 + 1, c.marca,
                  marcado);
    SDL_UnlockSurface(s);
}

// "12,5": one decimal with the decimal comma of the reports.
static void ponporcentaje(char* destino, size_t capacidad, CuotaUmbral c)
{
    std::snprintf(destino, capacidad, "%.1f", porcentajecuota(c));
    for (char* p = destino; *p; p++)
        if (*p == '.') *p = ',';
}

// The share below the minimum of one layer, of the scene and, with an area, of the area;
// Windows-1252 as every text on the screen.
static size_t escribecuota(char* destino, size_t capacidad, const CapaUmbral& c)
{
    char escena[16], area[16];
    ponporcentaje(escena, sizeof escena,
                  cuentacuota(marcas, c.marca, 0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1));
    int n = std::snprintf(destino, capacidad,
                          "Bajo %d h de %s al d\xED"
                          "a: %s %% de la escena",
                          *c.limite, c.que, escena);
    if (pintarec == AREA_DEFINIDA && n >= 0 && size_t(n) < capacidad) {
        ponporcentaje(area, sizeof area,
                      cuentacuota(marcas, c.marca, xarea1, yarea1, xarea2, yarea2));
        n += std::snprintf(destino + n, capacidad - size_t(n),
                           "; %s %% del \xE1"
                           "rea",
                           area);
    }
    return n < 0 ? 0 : (size_t(n) < capacidad ? size_t(n) : capacidad - 1);
}

static int32_t dentro(int32_t v, int32_t tope) { return v < 0 ? 0 : (v > tope ? tope : v); }

// The share below the minimum of every layer in capas, one after the other.
size_t escribecuotas(char* aviso, size_t capacidad, uint32_t capas)
{
    size_t n = 0;
    aviso[0] = 0;
    for (const CapaUmbral& c : CAPAS_UMBRAL) {
        if (!(capas & c.pedido)) continue;
        if (n != 0 && n + 2 < capacidad) n += size_t(std::snprintf(aviso + n, capacidad - n, ". "));
        n += escribecuota(aviso + n, capacidad - n, c);
    }
    return n;
}

uint32_t pintaumbrales(uint8_t enarea, uint32_t peticion)
{
    int32_t x1 = 0, y1 = 0, x2 = ANCHO_MODELO - 1, y2 = ALTO_MODELO - 1;
    if (enarea != 0) x1 = xarea1, y1 = yarea1, x2 = xarea2, y2 = yarea2;
    x1 = dentro(x1, ANCHO_MODELO - 1), x2 = dentro(x2, ANCHO_MODELO - 1);
    y1 = dentro(y1, ALTO_MODELO - 1), y2 = dentro(y2, ALTO_MODELO - 1);
    uint32_t capas = capaspedidas(peticion);
    umbralesregion(x1, y1, x2, y2, capas, marcas);
    for (const CapaUmbral& c : CAPAS_UMBRAL)
        if (capas & c.pedido) pintacapa(c, x1, y1, x2, y2);
    return capas;
}

void vaciaumbral(uint32_t peticion)
{
    for (const CapaUmbral& c : CAPAS_UMBRAL) {
        SDL_Surface* s = *c.superficie;
        if (!(peticion & c.pedido) || !s) continue;
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGB(s->format, uint8_t(colork >> 16), uint8_t(colork >> 8), uint8_t(colork)));
    }
}
