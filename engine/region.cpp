// Whole-region pass of the model view: the twelve-month shade total of every pixel of a
// rectangle in one walk over the hour map, eight words at a time where the processor can, and
// the monthly shade percentages of the region.
#include "engine/region.h"

#include "engine/calendario.h"
#include "engine/hilos.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

enum : int32_t {
    NIBBLES_HORAS = 6,    // the 24 hour bits as six 4-bit groups
    DIAS_TABLA_MAX = 63,  // 4 hours x 63 days still fit a byte of the nibble tables
    // Rows read month after month before the next ones: each month's part is one long stream
    // for the memory, and the band's totals stay in the cache.
    FILAS_BANDA = 16,
    PIXELES_HILOS = 1 << 16,  // a region this large is shared out among the threads
};

// The distinct hour masks of a month's segments with the selected days that use each one: the
// shade total of a word is the sum over them of popcount(word & mask) x days. The same total
// read nibble by nibble: tabla[p][v] = the hours of nibble value v at bits 4p..4p+3 times
// their days, repeated for both 128-bit halves of a vector shuffle.
struct Segmentos {
    int32_t n;
    uint32_t mascara[DIAS];
    int32_t dias[DIAS];
    bool cabetabla;
    alignas(32) uint8_t tabla[NIBBLES_HORAS][32];
};

static void llenatabla(Segmentos* g)
{
    int32_t totaldias = 0;
    for (int32_t k = 0; k < g->n; k++) totaldias += g->dias[k];
    g->cabetabla = totaldias <= DIAS_TABLA_MAX;
    for (int32_t p = 0; p < NIBBLES_HORAS; p++)
        for (uint32_t v = 0; v < 16; v++) {
            int32_t horas = 0;
            for (int32_t k = 0; k < g->n; k++)
                horas += __builtin_popcount(v & (g->mascara[k] >> (4 * p))) * g->dias[k];
            g->tabla[p][v] = g->tabla[p][v + 16] = uint8_t(horas);
        }
}

static void preparasegmentos(uint8_t mes, uint8_t s, Segmentos* g)
{
    g->n = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint32_t mascara = maskhoras[s] & maskanual[mes][tramosdias[mes][k]] & MASCARA_HORAS;
        int32_t dias = multdiastramo[s][mes][k];
        if (mascara == 0 || dias == 0) continue;
        int32_t i = 0;
        while (i < g->n && g->mascara[i] != mascara) i++;
        if (i == g->n) {
            g->mascara[g->n] = mascara;
            g->dias[g->n++] = 0;
        }
        g->dias[i] += dias;
    }
    llenatabla(g);
}

// One month of a row: tot[i] += the month's shade hours of word w[i]; returns their sum.
// K masks known at compile time stay in registers.
template <int K>
static inline __attribute__((always_inline)) int32_t
sumafilak(const uint32_t* __restrict w, int32_t n, const Segmentos* g, int32_t* __restrict tot)
{
    uint32_t m[K];
    int32_t a[K];
    for (int32_t k = 0; k < K; k++) {
        m[k] = g->mascara[k];
        a[k] = g->dias[k];
    }
    int32_t suma = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t v = w[i];
        int32_t t = 0;
        for (int32_t k = 0; k < K; k++) t += __builtin_popcount(v & m[k]) * a[k];
        tot[i] += t;
        suma += t;
    }
    return suma;
}

static inline __attribute__((always_inline)) int32_t
sumafilavarios(const uint32_t* __restrict w, int32_t n, const Segmentos* g, int32_t* __restrict tot)
{
    const int32_t cuantos = g->n;
    int32_t suma = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t v = w[i];
        int32_t t = 0;
        for (int32_t k = 0; k < cuantos; k++)
            t += __builtin_popcount(v & g->mascara[k]) * g->dias[k];
        tot[i] += t;
        suma += t;
    }
    return suma;
}

// The month's hours into tot and its words into marcas (for the background flag).
static inline __attribute__((always_inline)) int32_t
sumafilacomun(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    marcafila(w, n, marcas);
    switch (g->n) {
    case 1: return sumafilak<1>(w, n, g, tot);
    case 2: return sumafilak<2>(w, n, g, tot);
    case 3: return sumafilak<3>(w, n, g, tot);
    default: return sumafilavarios(w, n, g, tot);
    }
}

typedef int32_t (*SumaFila)(const uint32_t*, int32_t, const Segmentos*, int32_t*, uint32_t*);

static int32_t sumafilaportable(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot,
                                uint32_t* marcas)
{
    return sumafilacomun(w, n, g, tot, marcas);
}

#ifdef OMBRA_X86_64
__attribute__((target("popcnt"))) static int32_t
sumafilapopcnt(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    return sumafilacomun(w, n, g, tot, marcas);
}

// Eight words at a time: six table shuffles give each word's hours, weighted by the days.
__attribute__((target("avx2,popcnt"))) static int32_t
sumafilaavx2(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    if (!g->cabetabla) return sumafilacomun(w, n, g, tot, marcas);
    const __m256i nibble = _mm256_set1_epi32(0xF);
    __m256i tabla[NIBBLES_HORAS];
    for (int32_t p = 0; p < NIBBLES_HORAS; p++)
        tabla[p] = _mm256_load_si256(reinterpret_cast<const __m256i*>(g->tabla[p]));
    __m256i suma8 = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
        __m256i* pm = reinterpret_cast<__m256i*>(marcas + i);
        _mm256_storeu_si256(pm, _mm256_or_si256(_mm256_loadu_si256(pm), v));
        __m256i t = _mm256_shuffle_epi8(tabla[0], _mm256_and_si256(v, nibble));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[1], _mm256_and_si256(_mm256_srli_epi32(v, 4), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[2], _mm256_and_si256(_mm256_srli_epi32(v, 8), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[3], _mm256_and_si256(_mm256_srli_epi32(v, 12), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[4], _mm256_and_si256(_mm256_srli_epi32(v, 16), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[5], _mm256_and_si256(_mm256_srli_epi32(v, 20), nibble)));
        __m256i* pt = reinterpret_cast<__m256i*>(tot + i);
        _mm256_storeu_si256(pt, _mm256_add_epi32(_mm256_loadu_si256(pt), t));
        suma8 = _mm256_add_epi32(suma8, t);
    }
    alignas(32) int32_t partes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(partes), suma8);
    int32_t suma = 0;
    for (int32_t k = 0; k < 8; k++) suma += partes[k];
    if (i < n) suma += sumafilacomun(w + i, n - i, g, tot + i, marcas + i);
    return suma;
}

// Sixteen words at a time with the vector popcount: each mask's hours times its days. K masks
// known at compile time (K > 0) unroll the sum.
template <int K>
__attribute__((target("avx512f,avx512vpopcntdq,popcnt"))) static int32_t
sumafila16(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    const int32_t cuantos = K > 0 ? K : g->n;
    __m512i mascara[DIAS], dias[DIAS];
    for (int32_t k = 0; k < cuantos; k++) {
        mascara[k] = _mm512_set1_epi32(int32_t(g->mascara[k]));
        dias[k] = _mm512_set1_epi32(g->dias[k]);
    }
    __m512i suma16 = _mm512_setzero_si512();
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(w + i + ADELANTO), _MM_HINT_T0);
        const __m512i v = _mm512_loadu_si512(w + i);
        _mm512_storeu_si512(marcas + i, _mm512_or_si512(_mm512_loadu_si512(marcas + i), v));
        __m512i t = _mm512_setzero_si512();
        for (int32_t k = 0; k < cuantos; k++)
            t = _mm512_add_epi32(
                t,
                _mm512_mullo_epi32(_mm512_popcnt_epi32(_mm512_and_si512(v, mascara[k])), dias[k]));
        _mm512_storeu_si512(tot + i, _mm512_add_epi32(_mm512_loadu_si512(tot + i), t));
        suma16 = _mm512_add_epi32(suma16, t);
    }
    alignas(64) int32_t partes[16];
    _mm512_store_si512(partes, suma16);
    int32_t suma = 0;
    for (int32_t k = 0; k < 16; k++) suma += partes[k];
    if (i < n) suma += sumafilacomun(w + i, n - i, g, tot + i, marcas + i);
    return suma;
}

__attribute__((target("avx512f,avx512vpopcntdq,popcnt"))) static int32_t
sumafilaavx512(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    switch (g->n) {
    case 1: return sumafila16<1>(w, n, g, tot, marcas);
    case 2: return sumafila16<2>(w, n, g, tot, marcas);
    case 3: return sumafila16<3>(w, n, g, tot, marcas);
    default: return sumafila16<0>(w, n, g, tot, marcas);
    }
}
#endif

// The fastest form the processor runs: the vector popcount, vector shuffles, the popcnt
// instruction, plain code.
static SumaFila eligesumafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq"))
        return sumafilaavx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return sumafilaavx2;
    if (__builtin_cpu_supports("popcnt")) return sumafilapopcnt;
#endif
    return sumafilaportable;
}

// What the threads of a region pass share: they take bands of rows in turn.
struct PasoRegion {
    int32_t x1, y1, x2, y2;
    const Segmentos* meses;
    int32_t* totales;
    std::atomic<int32_t> banda;  // the next band to take
    std::atomic<int64_t> pormes[MESES];
    std::atomic<int32_t> fondo;  // background pixels without shade
};

// The band of rows from yb: its totals, its months' shade into pormes; returns its background
// pixels without shade.
static int32_t sumabanda(const PasoRegion* p, int32_t yb, int64_t* pormes)
{
    static const SumaFila sumafila = eligesumafila();
    static thread_local uint32_t marcas[FILAS_BANDA][ANCHO_MODELO];
    const int32_t ancho = p->x2 - p->x1 + 1;
    const int32_t filas = p->y2 - yb + 1 < FILAS_BANDA ? p->y2 - yb + 1 : FILAS_BANDA;
    int32_t* tot = p->totales + int64_t(yb - p->y1) * ancho;
    std::memset(tot, 0, sizeof(int32_t) * size_t(ancho) * size_t(filas));
    for (int32_t j = 0; j < filas; j++) std::memset(marcas[j], 0, sizeof(uint32_t) * size_t(ancho));
    for (uint8_t m = 0; m < MESES; m++)
        for (int32_t j = 0; j < filas; j++) {
            const uint32_t* w = &mapahoras[m][yb + j][p->x1];
            if (p->meses[m].n == 0)
                marcafila(w, ancho, marcas[j]);
            else
                pormes[m] += sumafila(w, ancho, &p->meses[m], tot + j * ancho, marcas[j]);
        }
    int32_t fondoregion = 0;
    for (int32_t j = 0; j < filas; j++)
        for (int32_t i = 0; i < ancho; i++)
            fondoregion += tot[j * ancho + i] == 0 && (marcas[j][i] & BIT_FONDO) != 0;
    return fondoregion;
}

static void sumabandas(void* datos, uint32_t)
{
    PasoRegion* p = static_cast<PasoRegion*>(datos);
    int64_t pormes[MESES] = {};
    int32_t fondoregion = 0;
    for (int32_t yb = p->y1 + p->banda++ * FILAS_BANDA; yb <= p->y2;
         yb = p->y1 + p->banda++ * FILAS_BANDA)
        fondoregion += sumabanda(p, yb, pormes);
    for (uint8_t m = 0; m < MESES; m++) p->pormes[m] += pormes[m];
    p->fondo += fondoregion;
}

int32_t sumaregion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t s, int32_t* totales)
{
    if (x2 < x1 || y2 < y1) return 0;
    Segmentos meses[MESES];
    for (uint8_t m = 0; m < MESES; m++) {
        meses[m].n = 0;
        if (onscrmeses[s][m]) preparasegmentos(m, s, &meses[m]);
    }
    PasoRegion p;
    p.x1 = x1;
    p.x2 = x2;
    p.y1 = y1;
    p.y2 = y2;
    p.meses = meses;
    p.totales = totales;
    p.banda = p.fondo = 0;
    for (uint8_t m = 0; m < MESES; m++) p.pormes[m] = 0;
    // A small area is over before other threads would have woken up.
    const int64_t pixeles = int64_t(x2 - x1 + 1) * (y2 - y1 + 1);
    const int32_t bandas = (y2 - y1) / FILAS_BANDA + 1;
    const uint32_t hilos = pixeles < PIXELES_HILOS ? 1 : std::min<uint32_t>(hilosmaquina(), bandas);
    ejecutaenhilos(hilos, sumabandas, &p);
    bool sombra = false;
    for (uint8_t m = 0; m < MESES; m++) {
        areasombmes[m] += int32_t(p.pormes[m].load());
        sombra = sombra || p.pormes[m] != 0;
    }
    // Shade in a selection without daylight hours (a broken scene): the tones divide by it.
    if (sombra && hsolanual[s] == 0) hsolanual[s] = 1;
    return p.fondo;
}

void estadisticasvista(uint8_t s, uint8_t bloque, int32_t ancho, int32_t alto, int32_t fondoregion)
{
    const int32_t modelo = ancho * alto - fondoregion;
    float suma = 0.0f;
    int32_t validos = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        int32_t hm = horasintervalo(s, int32_t(1u << m), 0);
        int32_t divisor = modelo * hm;
        float porcentaje = 0.0f;
        // The numerator is formed in single precision: 100 x a scene's shade hours passes 2^31.
        if (hm != 0 && divisor > 0) porcentaje = 100.0f * float(areasombmes[m]) / float(divisor);
        estad[bloque][m][0] = porcentaje;
        suma += porcentaje;
        mesvalido[s][m] = uint8_t(
            chekmesinhour(m, horamin[1 + s], horamax[1 + s], maskonscrdias[s]) & onscrmeses[s][m]);
        validos += onscrmeses[s][m] == 1 && mesvalido[s][m] == 1;
    }
    estad[bloque][FILA_TOTAL][0] = validos > 0 ? suma / float(validos) : 0.0f;
}
