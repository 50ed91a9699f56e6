// Minimum daily sun and shade hours of the threshold layers, with their switches, and the pass
// over the hour map that marks the pixels below each minimum. The pass gives what the per-point
// sun and shade queries give, month by month, without calling them for every pixel.
#include "engine/umbrales.h"

#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <cstring>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

uint8_t limhsoldia = 0;         // minimum daily sun hours
uint8_t limhsmbdia = 0;         // minimum daily shade hours
uint8_t chkhsoldia = 0;         // sun-threshold layer on
uint8_t chkhsmbdia = 0;         // shade-threshold layer on
uint32_t colork = 0x00FF00FFu;  // magenta: transparent on the threshold layers

// The minimum and the switch of the layer of a request bit.
static uint8_t* minimode(uint32_t capa) { return capa == PIDE_SOL ? &limhsoldia : &limhsmbdia; }
static uint8_t* interruptorde(uint32_t capa)
{
    return capa == PIDE_SOL ? &chkhsoldia : &chkhsmbdia;
}

void ponminimo(uint32_t capa, uint8_t horas) { *minimode(capa) = horas; }
void ponumbral(uint32_t capa, uint8_t encendido) { *interruptorde(capa) = encendido; }

uint32_t peticionumbrales()
{
    uint32_t p = 0;
    if (chkhsoldia != 0 && limhsoldia != 0) p |= PIDE_SOL;
    if (chkhsmbdia != 0 && limhsmbdia != 0) p |= PIDE_SOMBRA;
    return p;
}

uint32_t capaspedidas(uint32_t peticion)
{
    uint32_t c = 0;
    if (chkhsoldia != 0 && peticion != PIDE_SOMBRA) c |= PIDE_SOL;
    if (chkhsmbdia != 0 && peticion != PIDE_SOL) c |= PIDE_SOMBRA;
    return c;
}

enum : int32_t {
    NIBBLES = 6,              // the 24 counted hour bits as six 4-bit groups
    DIAS_TABLA_MAX = 63,      // 4 hours x 63 days still fit a byte of the nibble tables
    COCIENTE_EXACTO = 65536,  // v x days below this: (v x magic) >> 16 is v / days
};
static const uint32_t HORAS_CONTADAS = 0x00FFFFFFu;

// One month of one selection as the pass needs it. A word's shade hours are the sum over the
// segments of popcount(word & sombra[k]) x dias[k]; its sun hours, solpleno minus the same sum
// over sol[k]. sol[k] is the part of sombra[k] within the reference day's daylight, so for the
// vector form shade = (sum over sol) + (sum over the rest), each read from nibble tables that
// cover only the nibbles where their masks have bits.
struct MesUmbral {
    int32_t n;
    uint32_t sombra[DIAS];
    uint32_t sol[DIAS];
    int32_t dias[DIAS];
    int32_t solpleno;            // sun hours of a word without shade
    int32_t divisor;             // selected days of the month; 0: the month adds nothing
    uint16_t magia;              // ceil(65536 / divisor)
    bool vector;                 // tables and quotient exact
    int32_t desdesol, nsol;      // nibbles of the sun part: first and count
    int32_t desderesto, nresto;  // nibbles of the rest of the shade
    alignas(32) uint8_t tsol[NIBBLES][32];
    alignas(32) uint8_t tresto[NIBBLES][32];
};

struct SeleccionUmbral {
    MesUmbral mes[MESES];
    int32_t meses;  // selected months
};

static int32_t diasseleccionados(uint8_t s, uint8_t m)
{
    int32_t n = 0;
    for (uint8_t d = 0; d < diasdelmes(m); d++) n += onscrdias[s][d] != 0;
    return n;
}

// The nibbles where a mask has bits: the first one and how many up to the last one.
static void rangonibbles(uint32_t mascara, int32_t* desde, int32_t* cuantos)
{
    *desde = 0;
    *cuantos = 0;
    if (mascara == 0) return;
    int32_t primero = __builtin_ctz(mascara) / 4, ultimo = (31 - __builtin_clz(mascara)) / 4;
    *desde = primero;
    *cuantos = ultimo - primero + 1;
}

static void llenatablas(MesUmbral* g)
{
    int32_t totaldias = 0, maxsombra = 0;
    uint32_t todosol = 0, todoresto = 0;
    for (int32_t k = 0; k < g->n; k++) {
        totaldias += g->dias[k];
        maxsombra += __builtin_popcount(g->sombra[k]) * g->dias[k];
        todosol |= g->sol[k];
        todoresto |= g->sombra[k] & ~g->sol[k];
    }
    int32_t maximo = maxsombra > g->solpleno ? maxsombra : g->solpleno;
    g->vector = totaldias <= DIAS_TABLA_MAX && maximo * g->divisor < COCIENTE_EXACTO;
    rangonibbles(todosol, &g->desdesol, &g->nsol);
    rangonibbles(todoresto, &g->desderesto, &g->nresto);
    for (int32_t p = 0; p < NIBBLES; p++)
        for (uint32_t v = 0; v < 16; v++) {
            int32_t sol = 0, resto = 0;
            for (int32_t k = 0; k < g->n; k++) {
                sol += __builtin_popcount(v & (g->sol[k] >> (4 * p))) * g->dias[k];
                resto +=
                    __builtin_popcount(v & ((g->sombra[k] & ~g->sol[k]) >> (4 * p))) * g->dias[k];
            }
            g->tsol[p][v] = g->tsol[p][v + 16] = uint8_t(sol);
            g->tresto[p][v] = g->tresto[p][v + 16] = uint8_t(resto);
        }
}

// The segments of the month with their selected days, as horassombpunto and horassolpunto
// walk them.
static void preparames(uint8_t s, uint8_t m, MesUmbral* g)
{
    g->n = 0;
    g->solpleno = 0;
    g->divisor = onscrmeses[s][m] != 0 ? diasseleccionados(s, m) : 0;
    g->magia = g->divisor > 1 ? uint16_t((COCIENTE_EXACTO + g->divisor - 1) / g->divisor) : 0;
    g->vector = false;
    if (g->divisor == 0) return;
    uint32_t referencia = maskreferencia(m);
    for (int32_t k = tramosmeses[m] - 1; k >= 0; k--) {
        int32_t dias = multdiastramo[s][m][k];
        if (dias == 0) continue;
        uint32_t luz = maskanual[m][tramosdias[m][k]] & maskhoras[s] & HORAS_CONTADAS;
        g->sombra[g->n] = luz;
        g->sol[g->n] = luz & referencia;
        g->dias[g->n] = dias;
        g->solpleno += __builtin_popcount(luz & referencia) * dias;
        g->n++;
    }
    llenatablas(g);
}

static void preparaseleccion(uint8_t s, SeleccionUmbral* sel)
{
    sel->meses = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        sel->meses += onscrmeses[s][m] != 0;
        preparames(s, m, &sel->mes[m]);
    }
}

// One month over n words: the month's sun and shade hours per selected day added to the
// totals of the layers asked.
static void sumamesescalar(const uint32_t* w, int32_t n, const MesUmbral* g, uint32_t capas,
                           int32_t* totsol, int32_t* totsombra)
{
    for (int32_t i = 0; i < n; i++) {
        int32_t sombra = 0, sol = 0;
        for (int32_t k = 0; k < g->n; k++) {
            sombra += __builtin_popcount(w[i] & g->sombra[k]) * g->dias[k];
            sol += __builtin_popcount(~w[i] & g->sol[k]) * g->dias[k];
        }
        if (capas & PIDE_SOL) totsol[i] += sol / g->divisor;
        if (capas & PIDE_SOMBRA) totsombra[i] += sombra / g->divisor;
    }
}

typedef void (*SumaMes)(const uint32_t*, int32_t, const MesUmbral*, uint32_t, int32_t*, int32_t*);

#ifdef OMBRA_X86_64
// The weighted hours of eight words read from cuantos nibble tables from nibble desde on; a
// count known at compile time (N > 0) unrolls the reads.
template <int N>
__attribute__((target("avx2"))) static inline __m256i
leetablas(__m256i v, const uint8_t (*tabla)[32], int32_t desde, int32_t cuantos)
{
    const __m256i nibble = _mm256_set1_epi32(0xF);
    const int32_t n = N > 0 ? N : cuantos;
    __m256i suma = _mm256_setzero_si256();
    __m256i u = _mm256_srl_epi32(v, _mm_cvtsi32_si128(4 * desde));
    for (int32_t p = 0; p < n; p++) {
        const __m256i t = _mm256_load_si256(reinterpret_cast<const __m256i*>(tabla[desde + p]));
        suma = _mm256_add_epi32(suma, _mm256_shuffle_epi8(t, _mm256_and_si256(u, nibble)));
        u = _mm256_srli_epi32(u, 4);
    }
    return suma;
}

// Eight words at a time, NSOL nibbles of the sun part; the division by the month's days is a
// 16-bit multiply-high by its magic number, exact for these sizes.
template <bool SOL, bool SOMBRA, int NSOL>
__attribute__((target("avx2"))) static void
sumames8(const uint32_t* w, int32_t n, const MesUmbral* g, int32_t* totsol, int32_t* totsombra)
{
    const __m256i pleno = _mm256_set1_epi32(g->solpleno);
    const __m256i magia = _mm256_set1_epi32(g->magia);
    const bool divide = g->divisor > 1;
    for (int32_t i = 0; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
        const __m256i parte = leetablas<NSOL>(v, g->tsol, g->desdesol, g->nsol);
        if (SOL) {
            __m256i sol = _mm256_sub_epi32(pleno, parte);
            if (divide) sol = _mm256_mulhi_epu16(sol, magia);
            __m256i* t = reinterpret_cast<__m256i*>(totsol + i);
            _mm256_storeu_si256(t, _mm256_add_epi32(_mm256_loadu_si256(t), sol));
        }
        if (SOMBRA) {
            __m256i sombra =
                _mm256_add_epi32(parte, leetablas<0>(v, g->tresto, g->desderesto, g->nresto));
            if (divide) sombra = _mm256_mulhi_epu16(sombra, magia);
            __m256i* t = reinterpret_cast<__m256i*>(totsombra + i);
            _mm256_storeu_si256(t, _mm256_add_epi32(_mm256_loadu_si256(t), sombra));
        }
    }
}

typedef void (*SumaMes8)(const uint32_t*, int32_t, const MesUmbral*, int32_t*, int32_t*);

// The usual counts of sun nibbles get an unrolled form; others take the loop.
template <bool SOL, bool SOMBRA> static SumaMes8 eligesumames8(int32_t nsol)
{
    switch (nsol) {
    case 3: return sumames8<SOL, SOMBRA, 3>;
    case 4: return sumames8<SOL, SOMBRA, 4>;
    case 5: return sumames8<SOL, SOMBRA, 5>;
    case 6: return sumames8<SOL, SOMBRA, 6>;
    default: return sumames8<SOL, SOMBRA, 0>;
    }
}

__attribute__((target("avx2"))) static void sumamesavx2(const uint32_t* w, int32_t n,
                                                        const MesUmbral* g, uint32_t capas,
                                                        int32_t* totsol, int32_t* totsombra)
{
    if (!g->vector) return sumamesescalar(w, n, g, capas, totsol, totsombra);
    SumaMes8 f;
    if (capas == (PIDE_SOL | PIDE_SOMBRA))
        f = eligesumames8<true, true>(g->nsol);
    else if (capas == PIDE_SOL)
        f = eligesumames8<true, false>(g->nsol);
    else
        f = eligesumames8<false, true>(g->nsol);
    f(w, n, g, totsol, totsombra);
    int32_t hechos = n & ~7;
    sumamesescalar(w + hechos, n - hechos, g, capas, totsol + hechos, totsombra + hechos);
}
#endif

#ifdef OMBRA_X86_64
// Sixteen words at a time with the vector popcount: each segment's sun and shade hours times its
// days, then divided by the month's days as the eight-word form divides. K segments known at
// compile time (K > 0) unroll the sums.
template <bool SOL, bool SOMBRA, int K>
__attribute__((target("avx512f,avx512bw,avx512vpopcntdq"))) static void
sumames16(const uint32_t* w, int32_t n, const MesUmbral* g, int32_t* totsol, int32_t* totsombra)
{
    const int32_t cuantos = K > 0 ? K : g->n;
    const __m512i magia = _mm512_set1_epi32(g->magia);
    const bool divide = g->divisor > 1;
    for (int32_t i = 0; i + 16 <= n; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(w + i + ADELANTO), _MM_HINT_T0);
        const __m512i v = _mm512_loadu_si512(w + i);
        const __m512i nv = _mm512_xor_si512(v, _mm512_set1_epi32(-1));  // the hours without shade
        __m512i hsol = _mm512_setzero_si512(), hsombra = _mm512_setzero_si512();
        for (int32_t k = 0; k < cuantos; k++) {
            const __m512i dias = _mm512_set1_epi32(g->dias[k]);
            if (SOL) {
                const __m512i luz = _mm512_and_si512(nv, _mm512_set1_epi32(int32_t(g->sol[k])));
                hsol = _mm512_add_epi32(hsol, _mm512_mullo_epi32(_mm512_popcnt_epi32(luz), dias));
            }
            if (SOMBRA) {
                const __m512i h = _mm512_and_si512(v, _mm512_set1_epi32(int32_t(g->sombra[k])));
                hsombra =
                    _mm512_add_epi32(hsombra, _mm512_mullo_epi32(_mm512_popcnt_epi32(h), dias));
            }
        }
        if (SOL) {
            if (divide) hsol = _mm512_mulhi_epu16(hsol, magia);
            _mm512_storeu_si512(totsol + i, _mm512_add_epi32(_mm512_loadu_si512(totsol + i), hsol));
        }
        if (SOMBRA) {
            if (divide) hsombra = _mm512_mulhi_epu16(hsombra, magia);
            _mm512_storeu_si512(totsombra + i,
                                _mm512_add_epi32(_mm512_loadu_si512(totsombra + i), hsombra));
        }
    }
}

template <bool SOL, bool SOMBRA> static SumaMes8 eligesumames16(int32_t segmentos)
{
    switch (segmentos) {
    case 1: return sumames16<SOL, SOMBRA, 1>;
    case 2: return sumames16<SOL, SOMBRA, 2>;
    case 3: return sumames16<SOL, SOMBRA, 3>;
    default: return sumames16<SOL, SOMBRA, 0>;
    }
}

__attribute__((target("avx512f,avx512bw,avx512vpopcntdq"))) static void
sumamesavx512(const uint32_t* w, int32_t n, const MesUmbral* g, uint32_t capas, int32_t* totsol,
              int32_t* totsombra)
{
    if (!g->vector) return sumamesescalar(w, n, g, capas, totsol, totsombra);
    SumaMes8 f;
    if (capas == (PIDE_SOL | PIDE_SOMBRA))
        f = eligesumames16<true, true>(g->n);
    else if (capas == PIDE_SOL)
        f = eligesumames16<true, false>(g->n);
    else
        f = eligesumames16<false, true>(g->n);
    f(w, n, g, totsol, totsombra);
    int32_t hechos = n & ~15;
    sumamesescalar(w + hechos, n - hechos, g, capas, totsol + hechos, totsombra + hechos);
}
#endif

static SumaMes eligesumames()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vpopcntdq"))
        return sumamesavx512;
    if (__builtin_cpu_supports("avx2")) return sumamesavx2;
#endif
    return sumamesescalar;
}

// The marks of n pixels from their totals: the mean over the selected months is below the
// limit exactly when the total is below limit x months.
static void marcatramo(uint8_t* marcas, int32_t n, uint32_t capas, const int32_t* totsol,
                       const int32_t* totsombra, int32_t meses)
{
    const int32_t divisor = meses > 0 ? meses : 1;
    const int32_t topesol = int32_t(limhsoldia) * divisor,
                  topesombra = int32_t(limhsmbdia) * divisor;
    for (int32_t i = 0; i < n; i++) {
        uint8_t b = marcas[i];
        if (capas & PIDE_SOL) b = uint8_t(totsol[i] < topesol ? b | MARCA_SOL : b & ~MARCA_SOL);
        if (capas & PIDE_SOMBRA)
            b = uint8_t(totsombra[i] < topesombra ? b | MARCA_SOMBRA : b & ~MARCA_SOMBRA);
        marcas[i] = b;
    }
}

// A run of a row that uses one selection.
struct TramoFila {
    int32_t xa, xb;
    const SeleccionUmbral* sel;
};

// The runs of row y: the main calendar, and inside a defined area the area's calendar.
static int32_t tramosfila(int32_t y, int32_t x1, int32_t x2, const SeleccionUmbral* selecciones,
                          TramoFila* t)
{
    int32_t n = 0;
    if (pintarec != AREA_DEFINIDA || y < yarea1 || y > yarea2) {
        t[n++] = TramoFila{x1, x2, &selecciones[0]};
        return n;
    }
    int32_t a1 = xarea1 > x1 ? xarea1 : x1, a2 = xarea2 < x2 ? xarea2 : x2;
    const TramoFila todos[] = {{x1, a1 - 1 < x2 ? a1 - 1 : x2, &selecciones[0]},
                               {a1, a2, &selecciones[1]},
                               {a2 + 1 > x1 ? a2 + 1 : x1, x2, &selecciones[0]}};
    for (const TramoFila& r : todos)
        if (r.xb >= r.xa) t[n++] = r;
    return n;
}

// Rows read month after month before the next ones: each month's part is one long stream for
// the memory, and the band's totals stay in the cache.
enum : int32_t { FILAS_BANDA = 16, TRAMOS_FILA = 3 };

static void pasabanda(int32_t yb, int32_t filas, int32_t x1, int32_t x2,
                      const SeleccionUmbral* selecciones, uint32_t capas, uint8_t* marcas)
{
    static const SumaMes sumames = eligesumames();
    static thread_local int32_t totsol[FILAS_BANDA][ANCHO_MODELO],
        totsombra[FILAS_BANDA][ANCHO_MODELO];
    TramoFila tramos[FILAS_BANDA][TRAMOS_FILA];
    int32_t ntramos[FILAS_BANDA];
    const size_t ancho = sizeof(int32_t) * size_t(x2 - x1 + 1);
    for (int32_t j = 0; j < filas; j++) {
        ntramos[j] = tramosfila(yb + j, x1, x2, selecciones, tramos[j]);
        std::memset(&totsol[j][x1], 0, ancho);
        std::memset(&totsombra[j][x1], 0, ancho);
    }
    for (uint8_t m = 0; m < MESES; m++)
        for (int32_t j = 0; j < filas; j++)
            for (int32_t i = 0; i < ntramos[j]; i++) {
                const TramoFila& t = tramos[j][i];
                if (t.sel->mes[m].divisor != 0)
                    sumames(&mapahoras[m][yb + j][t.xa], t.xb - t.xa + 1, &t.sel->mes[m], capas,
                            &totsol[j][t.xa], &totsombra[j][t.xa]);
            }
    for (int32_t j = 0; j < filas; j++)
        for (int32_t i = 0; i < ntramos[j]; i++) {
            const TramoFila& t = tramos[j][i];
            marcatramo(marcas + (yb + j) * ANCHO_MODELO + t.xa, t.xb - t.xa + 1, capas,
                       &totsol[j][t.xa], &totsombra[j][t.xa], t.sel->meses);
        }
}

static int32_t recorta(int32_t v, int32_t tope) { return v < 0 ? 0 : (v > tope ? tope : v); }

void umbralesregion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t capas, uint8_t* marcas)
{
    capas &= PIDE_SOL | PIDE_SOMBRA;
    if (capas == 0) return;
    x1 = recorta(x1, ANCHO_MODELO - 1), x2 = recorta(x2, ANCHO_MODELO - 1);
    y1 = recorta(y1, ALTO_MODELO - 1), y2 = recorta(y2, ALTO_MODELO - 1);
    static SeleccionUmbral selecciones[2];
    preparaseleccion(0, &selecciones[0]);
    preparaseleccion(1, &selecciones[1]);
    for (int32_t yb = y1; yb <= y2; yb += FILAS_BANDA)
        pasabanda(yb, y2 - yb + 1 < FILAS_BANDA ? y2 - yb + 1 : FILAS_BANDA, x1, x2, selecciones,
                  capas, marcas);
}

CuotaUmbral cuentacuota(const uint8_t* marcas, uint8_t marca, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2)
{
    CuotaUmbral c = {0, 0};
    x1 = recorta(x1, ANCHO_MODELO - 1), x2 = recorta(x2, ANCHO_MODELO - 1);
    y1 = recorta(y1, ALTO_MODELO - 1), y2 = recorta(y2, ALTO_MODELO - 1);
    for (int32_t y = y1; y <= y2; y++) {
        const uint8_t* fondos = mapafondo[y];
        const uint8_t* fila = marcas + y * ANCHO_MODELO;
        for (int32_t x = x1; x <= x2; x++) {
            const int32_t modelo = fondos[x] == 0;
            c.modelo += modelo;
            c.marcados += modelo & ((fila[x] & marca) != 0);
        }
    }
    return c;
}

double porcentajecuota(CuotaUmbral c)
{
    return c.modelo > 0 ? 100.0 * double(c.marcados) / double(c.modelo) : 0.0;
}
