// Light of one frame: the shade of the height field for the sun, then a Lambert value per
// pixel from the sun's angle on its roof slope or on the ground.
#include <cmath>
#include <cstring>

#include "tools/escena/escena.h"

#ifdef OMBRA_X86_64
#include <immintrin.h>

#include "engine/vectores.h"
#endif

static const double FRACCION_SOMBRA = 0.75;  // shade light as a share of the threshold

// How much of the light each surface sends back; outside has no surface.
static const double albedo[CLASES] = {0.0, 0.80, 0.65, 0.75, 1.00};

static uint8_t sombra[ALTO][ANCHO];  // 1 = the pixel is shaded by the height field

// Cosine of the sun's angle on each roof slope (or the ground), 0 or less when facing away.
static void calculacosenos(const Sol* sol, double* coseno)
{
    double p = PENDIENTE_TEJADO * GRADO;
    static const double orientacion[FACETAS][2] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    double ce = std::cos(sol->elevacion * GRADO);
    double se = std::sin(sol->elevacion * GRADO);
    for (int32_t f = 0; f < FACETAS; f++) {
        double inclinacion = f == FACETA_PLANA ? 0.0 : p;
        double horizontal = std::sin(inclinacion) *
                            (orientacion[f][0] * sol->este + orientacion[f][1] * sol->norte);
        coseno[f] = horizontal * ce + std::cos(inclinacion) * se;
    }
}

// Light value of every class and slope, lit (1) or shaded (0): lit values stay above the
// threshold and shaded ones at or below it, so the frames say shade exactly where it is.
static void llenavalores(const Sol* sol, int32_t umbral, uint8_t valor[CLASES][FACETAS][2])
{
    double coseno[FACETAS];
    calculacosenos(sol, coseno);
    for (int32_t c = 0; c < CLASES; c++) {
        for (int32_t f = 0; f < FACETAS; f++) {
            double apagado = umbral * albedo[c] * FRACCION_SOMBRA;
            double encendido = umbral + 1 + (LUZ_MAXIMA - umbral - 1) * albedo[c] * coseno[f];
            valor[c][f][0] = static_cast<uint8_t>(std::lround(apagado));
            valor[c][f][1] =
                coseno[f] > 0 ? static_cast<uint8_t>(std::lround(encendido)) : valor[c][f][0];
            if (c == CLASE_FUERA) valor[c][f][0] = valor[c][f][1] = LUZ_FONDO;
        }
    }
}

static_assert(CLASES * FACETAS * 2 <= 64, "the light values fit one byte-indexed vector");

static void pintallano(const uint8_t valor[CLASES][FACETAS][2], const uint8_t sombra[ALTO][ANCHO],
                       uint8_t* luz)
{
    for (int32_t y = 0; y < ALTO; y++) {
        uint8_t* fila = luz + (ALTO - 1 - y) * ANCHO;
        for (int32_t x = 0; x < ANCHO; x++) {
            int32_t lit = !sombra[y][x];
            fila[x] = valor[clases[y][x]][facetas[y][x]][lit];
        }
    }
}

#ifdef OMBRA_X86_64
ABRE_VECTORES_ANCHOS
// The same, 64 pixels at a time: the table of values is one vector, and each pixel's entry
// (class, slope, lit) its index into it.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static void
pintaancho(const uint8_t valor[CLASES][FACETAS][2], const uint8_t sombra[ALTO][ANCHO], uint8_t* luz)
{
    uint8_t tabla[64] = {};
    std::memcpy(tabla, valor, sizeof(uint8_t) * CLASES * FACETAS * 2);
    const __m512i valores = _mm512_loadu_si512(tabla);
    const __m512i uno = _mm512_set1_epi8(1), cero = _mm512_setzero_si512();
    for (int32_t y = 0; y < ALTO; y++) {
        uint8_t* fila = luz + (ALTO - 1 - y) * ANCHO;
        for (int32_t x = 0; x < ANCHO; x += 64) {
            const __mmask64 k = ANCHO - x >= 64 ? ~__mmask64{0} : (__mmask64{1} << (ANCHO - x)) - 1;
            const __m512i c = _mm512_maskz_loadu_epi8(k, &clases[y][x]);
            const __m512i f = _mm512_maskz_loadu_epi8(k, &facetas[y][x]);
            const __m512i s = _mm512_maskz_loadu_epi8(k, &sombra[y][x]);
            const __m512i c2 = _mm512_add_epi8(c, c), f2 = _mm512_add_epi8(f, f);
            const __m512i c8 = _mm512_add_epi8(_mm512_add_epi8(c2, c2), _mm512_add_epi8(c2, c2));
            __m512i i = _mm512_add_epi8(_mm512_add_epi8(c8, c2), f2);  // the entry of the shade
            i = _mm512_mask_add_epi8(i, _mm512_cmpeq_epi8_mask(s, cero), i, uno);
            _mm512_mask_storeu_epi8(fila + x, k, _mm512_permutexvar_epi8(i, valores));
        }
    }
}
CIERRA_VECTORES_ANCHOS

static bool pinturaancha()
{
    static const bool ancha = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }();
    return ancha;
}
#endif

void pintacuadro(const Sol* sol, const uint8_t sombra[ALTO][ANCHO], int32_t umbral, uint8_t* luz)
{
    static uint8_t valor[CLASES][FACETAS][2];
    llenavalores(sol, umbral, valor);
#ifdef OMBRA_X86_64
    if (pinturaancha()) {
        pintaancho(valor, sombra, luz);
        return;
    }
#endif
    pintallano(valor, sombra, luz);
}

void calculacuadro(const Sol* sol, int32_t umbral, uint8_t* luz)
{
    calculasombra(sol, sombra);
    pintacuadro(sol, sombra, umbral, luz);
}
