// Row combiners of the frame decoder: one scan row of every frame of a piece, expanded from its
// runs and combined into the row's shade hours, light sums and first light, with the widest
// vectors the processor has.
#include "engine/local.h"
#include "engine/vectores.h"

#include <atomic>
#include <cstring>
#include <mutex>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

// Frame k's values along scan row r from its runs; returns how many pixels of the row it gives.
static inline int32_t llenafilaportable(const Dia* dia, int32_t k, int32_t* cursor, int32_t r,
                                        uint8_t* fila)
{
    const int32_t a = r * ANCHO_MODELO;
    int32_t hasta = dia->validos[k] - a;
    if (hasta <= 0) return 0;
    if (hasta > ANCHO_MODELO) hasta = ANCHO_MODELO;
    int32_t i = 0;
    while (i < hasta) {
        const Tira t = dia->tiras[size_t(*cursor)];
        const int32_t fint = fintira(t) - a;
        int32_t fin = fint < hasta ? fint : hasta;
        std::memset(fila + i, valortira(t), size_t(fin - i));
        i = fin;
        if (fint <= hasta) (*cursor)++;
    }
    return hasta;
}

#ifdef OMBRA_X86_64
// The same with whole vector stores from each run's start: a store that runs past the run is
// overwritten by the next run, or lands past the row.
__attribute__((target("avx512f,avx512bw"))) static inline __attribute__((always_inline)) int32_t
llenafilaavx512(const Dia* dia, int32_t k, int32_t* cursor, int32_t r, uint8_t* fila)
{
    const int32_t a = r * ANCHO_MODELO;
    int32_t hasta = dia->validos[k] - a;
    if (hasta <= 0) return 0;
    if (hasta > ANCHO_MODELO) hasta = ANCHO_MODELO;
    const Tira* tiras = dia->tiras.data();
    int32_t c = *cursor, i = 0;
    // The loop goes on by a branch, not by the value of the run just read, so that the next runs
    // are read while this one is stored. Two stores always, which cover most runs: only the few
    // longer ones take a branch of their own.
    for (;; c++) {
        const Tira t = tiras[c];
        const int32_t fint = fintira(t) - a;
        const int32_t fin = fint < hasta ? fint : hasta;
        const __m512i v = _mm512_set1_epi8(char(valortira(t)));
        _mm512_storeu_si512(fila + i, v);
        _mm512_storeu_si512(fila + i + 64, v);
        if (__builtin_expect(fin > i + 128, 0))
            for (int32_t j = i + 128; j < fin; j += 64) _mm512_storeu_si512(fila + j, v);
        i = fin;
        if (fint >= hasta) {
            c += fint == hasta;
            break;
        }
    }
    *cursor = c;
    return hasta;
}
#endif

// Every frame's values along scan row r into f->valores, and how many pixels each gives; true
// when every frame gives the whole row. One call for all the frames of the row.
static bool llenafilasportable(const Dia* dia, int32_t* cursor, int32_t r, FilaDia* f,
                               int32_t* llenos)
{
    bool completa = true;
    for (int32_t k = 0; k < dia->cuadros; k++) {
        llenos[k] = llenafilaportable(dia, k, &cursor[k], r, f->valores[k]);
        completa = completa && llenos[k] == ANCHO_MODELO;
    }
    return completa;
}

#ifdef OMBRA_X86_64
__attribute__((target("avx512f,avx512bw"))) static bool
llenafilasavx512(const Dia* dia, int32_t* cursor, int32_t r, FilaDia* f, int32_t* llenos)
{
    bool completa = true;
    for (int32_t k = 0; k < dia->cuadros; k++) {
        llenos[k] = llenafilaavx512(dia, k, &cursor[k], r, f->valores[k]);
        completa = completa && llenos[k] == ANCHO_MODELO;
    }
    return completa;
}
#endif

// Adds one frame's values to the row tables: plain loops over bytes that the compiler turns
// into vector code.
static inline __attribute__((always_inline)) void sumacuadrocomun(FilaDia* __restrict f,
                                                                  const uint8_t* __restrict v,
                                                                  int32_t n, uint8_t bit,
                                                                  int32_t umbral)
{
    // A threshold below 0 puts nothing in shade; above 255 everything.
    const uint8_t u = umbral > LUZ_FONDO ? uint8_t(LUZ_FONDO) : uint8_t(umbral < 0 ? 0 : umbral);
    const uint8_t b = umbral < 0 ? 0 : bit;
    uint8_t* __restrict grupo = f->grupo;
    uint8_t* __restrict blanca = f->blanca;
    uint8_t* __restrict vista = f->vista;
    uint16_t* __restrict luz = f->luz;
    for (int32_t x = 0; x < n; x++) {
        const uint8_t c = v[x];
        grupo[x] |= uint8_t(c <= u ? b : 0);
        blanca[x] |= uint8_t(uint8_t(c == LUZ_FONDO) & uint8_t(vista[x] ^ 1u));
        vista[x] |= uint8_t(c != 0);
        luz[x] = uint16_t(luz[x] + c);
    }
}

static inline __attribute__((always_inline)) void cierragrupocomun(FilaDia* __restrict f,
                                                                   int32_t desplazamiento)
{
    for (int32_t x = 0; x < ANCHO_MODELO; x++) {
        f->sombradia[x] |= uint32_t(f->grupo[x]) << desplazamiento;
        f->grupo[x] = 0;
    }
}

// The current day's frame bits become its hours (hour 0 has no bit).
static inline __attribute__((always_inline)) void cierradiacomun(FilaDia* __restrict f,
                                                                 uint8_t hora)
{
    if (hora == 0)
        for (int32_t x = 0; x < ANCHO_MODELO; x++) f->sombra[x] |= f->sombradia[x] >> 1;
    else
        for (int32_t x = 0; x < ANCHO_MODELO; x++) f->sombra[x] |= f->sombradia[x] << (hora - 1);
    std::memset(f->sombradia, 0, sizeof f->sombradia);
}

typedef void (*SumaCuadro)(FilaDia*, const uint8_t*, int32_t, uint8_t, int32_t);
typedef void (*CierraGrupo)(FilaDia*, int32_t);
typedef void (*CierraDia)(FilaDia*, uint8_t);

static void sumacuadroportable(FilaDia* f, const uint8_t* v, int32_t n, uint8_t bit, int32_t umbral)
{
    sumacuadrocomun(f, v, n, bit, umbral);
}
static void cierragrupoportable(FilaDia* f, int32_t d) { cierragrupocomun(f, d); }
static void cierradiaportable(FilaDia* f, uint8_t h) { cierradiacomun(f, h); }

#ifdef OMBRA_X86_64
__attribute__((target("avx2"))) static void sumacuadroavx2(FilaDia* f, const uint8_t* v, int32_t n,
                                                           uint8_t bit, int32_t umbral)
{
    sumacuadrocomun(f, v, n, bit, umbral);
}
__attribute__((target("avx2"))) static void cierragrupoavx2(FilaDia* f, int32_t d)
{
    cierragrupocomun(f, d);
}
__attribute__((target("avx2"))) static void cierradiaavx2(FilaDia* f, uint8_t h)
{
    cierradiacomun(f, h);
}
#endif

#ifdef OMBRA_X86_64
// A whole row of every frame in one pass, 32 pixels at a time: the sums stay in registers
// over the frames instead of going through the row tables once per frame. Gives sombra, luz,
// vista and blanca as the per-frame path does.
__attribute__((target("avx2"))) static void combinafilaavx2(FilaDia* f, const GrupoCuadros* grupos,
                                                            int32_t ngrupos, int32_t umbral)
{
    const uint8_t u = umbral > LUZ_FONDO ? uint8_t(LUZ_FONDO) : uint8_t(umbral < 0 ? 0 : umbral);
    const __m256i limite = _mm256_set1_epi8(char(u));
    const __m256i blanco = _mm256_set1_epi8(char(LUZ_FONDO));
    const __m256i cero = _mm256_setzero_si256();
    const __m256i uno = _mm256_set1_epi8(1);
    const __m256i conbit = umbral < 0 ? cero : _mm256_set1_epi8(char(0xFF));
    for (int32_t x = 0; x < ANCHO_MODELO; x += 32) {
        __m256i s0 = cero, s1 = cero, s2 = cero, s3 = cero;
        __m256i l0 = cero, l1 = cero;
        __m256i oscuro = _mm256_set1_epi8(char(0xFF));  // no frame has brought light yet
        __m256i bl = cero;
        for (int32_t g = 0; g < ngrupos; g++) {
            __m256i grupo = cero;
            const int32_t primero = grupos[g].primero;
            for (int32_t i = 0; i < grupos[g].cuantos; i++) {
                const __m256i v = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(&f->valores[primero + i][x]));
                const __m256i sombra = _mm256_cmpeq_epi8(_mm256_min_epu8(v, limite), v);
                grupo = _mm256_or_si256(grupo,
                                        _mm256_and_si256(sombra, _mm256_set1_epi8(char(1u << i))));
                bl = _mm256_or_si256(bl, _mm256_and_si256(_mm256_cmpeq_epi8(v, blanco), oscuro));
                oscuro = _mm256_and_si256(oscuro, _mm256_cmpeq_epi8(v, cero));
                l0 = _mm256_add_epi16(l0, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
                l1 = _mm256_add_epi16(l1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
            }
            grupo = _mm256_and_si256(grupo, conbit);
            const __m128i bajo = _mm256_castsi256_si128(grupo);
            const __m128i alto = _mm256_extracti128_si256(grupo, 1);
            __m256i g0 = _mm256_cvtepu8_epi32(bajo);
            __m256i g1 = _mm256_cvtepu8_epi32(_mm_srli_si128(bajo, 8));
            __m256i g2 = _mm256_cvtepu8_epi32(alto);
            __m256i g3 = _mm256_cvtepu8_epi32(_mm_srli_si128(alto, 8));
            const int32_t d = grupos[g].desplazamiento;
            if (d < 0) {
                g0 = _mm256_srli_epi32(g0, 1);
                g1 = _mm256_srli_epi32(g1, 1);
                g2 = _mm256_srli_epi32(g2, 1);
                g3 = _mm256_srli_epi32(g3, 1);
            } else {
                const __m128i n = _mm_cvtsi32_si128(d);
                g0 = _mm256_sll_epi32(g0, n);
                g1 = _mm256_sll_epi32(g1, n);
                g2 = _mm256_sll_epi32(g2, n);
                g3 = _mm256_sll_epi32(g3, n);
            }
            s0 = _mm256_or_si256(s0, g0);
            s1 = _mm256_or_si256(s1, g1);
            s2 = _mm256_or_si256(s2, g2);
            s3 = _mm256_or_si256(s3, g3);
        }
        __m256i* ps = reinterpret_cast<__m256i*>(&f->sombra[x]);
        _mm256_storeu_si256(ps, s0);
        _mm256_storeu_si256(ps + 1, s1);
        _mm256_storeu_si256(ps + 2, s2);
        _mm256_storeu_si256(ps + 3, s3);
        __m256i* pl = reinterpret_cast<__m256i*>(&f->luz[x]);
        _mm256_storeu_si256(pl, l0);
        _mm256_storeu_si256(pl + 1, l1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&f->vista[x]),
                            _mm256_andnot_si256(oscuro, uno));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&f->blanca[x]), _mm256_and_si256(bl, uno));
    }
}
#endif

#ifdef OMBRA_X86_64
ABRE_VECTORES_ANCHOS
// What a run of value v gives frame k: its shade bit k and light bit 32 + k in cambiovalor[k][v],
// its white bit 32 + k and v in cambiovalorluz[k][v], for the threshold umbralcambios. A table
// for every frame saves each run its shifts.
static uint64_t cambiovalor[CUADROS_PIEZA][256];
static uint64_t cambiovalorluz[CUADROS_PIEZA][256];
static std::atomic<int64_t> umbralcambios{INT64_MIN};  // none yet
static std::mutex cerrojocambios;                      // while one thread makes them

// Frame k's runs along the largo pixels from scan index a on as changes at their starts: what its
// shade, light and white bits and its light add to the row from there, less what the run before
// added. Runs of one frame never overlap and the frames' bits are apart, so the running sum along
// the rows gives each pixel's bits exactly, and a light sum that fits its 16 bits.
static inline __attribute__((always_inline)) void
marcacambios(const Dia* dia, int32_t k, int32_t* cursor, int32_t a, int32_t largo, FilaDia* f)
{
    const Tira* t = dia->tiras.data() + *cursor;
    const uint64_t* valor = cambiovalor[k];
    const uint64_t* valorluz = cambiovalorluz[k];
    uint64_t* cambio = f->cambio;
    uint64_t* cambioluz = f->cambioluz;
    uint64_t antes = 0, luzantes = 0;
    int64_t i = 0;
    // The band's last run is the only branch that goes the other way, once a frame. Two runs a
    // turn, each taking away what the one before gave, so that no value is copied for the next;
    // a run's value is read as its own byte (the low one, on this processor), so that its word
    // is not copied to take both parts.
    for (;; t += 2) {
        const int64_t fin0 = int64_t(fintira(t[0])) - a;
        const uint8_t v0 = *reinterpret_cast<const uint8_t*>(t);
        const uint64_t m0 = valor[v0], l0 = valorluz[v0];
        antes -= m0;
        luzantes -= l0;
        cambio[i] -= antes;
        cambioluz[i] -= luzantes;
        if (fin0 >= largo) {
            *cursor = int32_t(t - dia->tiras.data()) + (fin0 == largo);
            return;
        }
        const int64_t fin1 = int64_t(fintira(t[1])) - a;
        const uint8_t v1 = *reinterpret_cast<const uint8_t*>(t + 1);
        const uint64_t m1 = valor[v1], l1 = valorluz[v1];
        const uint64_t cambio1 = m0 - m1, luz1 = l0 - l1;
        cambio[fin0] -= cambio1;
        cambioluz[fin0] -= luz1;
        if (fin1 >= largo) {
            *cursor = int32_t(t + 1 - dia->tiras.data()) + (fin1 == largo);
            return;
        }
        antes = m1;
        luzantes = l1;
        i = fin1;
    }
}

// The changes each value brings every frame for the threshold umbral, made once for every thread:
// the threads of a decode share its threshold, and decodes never overlap, as they fill the one
// hour map. A threshold below 0 puts nothing in shade, above 255 everything.
static void preparacambios(int32_t umbral)
{
    if (umbralcambios.load(std::memory_order_acquire) == umbral) return;
    std::lock_guard<std::mutex> cerrojo(cerrojocambios);
    if (umbralcambios.load(std::memory_order_relaxed) == umbral) return;
    const int32_t u = umbral > LUZ_FONDO ? LUZ_FONDO : umbral;
    const uint64_t alto = uint64_t(1) << 32;
    for (int32_t k = 0; k < CUADROS_PIEZA; k++)
        for (int32_t v = 0; v <= LUZ_FONDO; v++) {
            cambiovalor[k][v] = ((v <= u ? 1u : 0u) | (v != 0 ? alto : 0)) << k;
            cambiovalorluz[k][v] = (v == LUZ_FONDO ? alto : 0) << k | uint64_t(v);
        }
    umbralcambios.store(umbral, std::memory_order_release);
}

// Each lane's sum with the lanes before it over the sixteen lanes of a and b taken as one run of
// lanes (a first): log steps of shifts by whole lanes, b taking the lanes of a that its shift
// brings in, then a's sums added to b's eight-lane sums, which needs no shift.
__attribute__((target("avx512f,avx512bw"))) static inline __attribute__((always_inline)) void
prefijosuma16(__m512i* a, __m512i* b)
{
    const __m512i z = _mm512_setzero_si512();
    __m512i x = *a, y = *b;
    y = _mm512_add_epi64(y, _mm512_alignr_epi64(y, x, 7));
    x = _mm512_add_epi64(x, _mm512_alignr_epi64(x, z, 7));
    y = _mm512_add_epi64(y, _mm512_alignr_epi64(y, x, 6));
    x = _mm512_add_epi64(x, _mm512_alignr_epi64(x, z, 6));
    y = _mm512_add_epi64(y, _mm512_alignr_epi64(y, x, 4));
    x = _mm512_add_epi64(x, _mm512_alignr_epi64(x, z, 4));
    *a = x;
    *b = _mm512_add_epi64(y, x);
}

// The runs' edges of the filas rows from r on, as marcabanda gives them.
__attribute__((target("avx512f,avx512bw"))) static void
marcabordesavx512(const Dia* dia, int32_t* cursor, int32_t r, int32_t filas, int32_t umbral,
                  FilaDia* f)
{
    if (!f->cambioslimpios) {
        std::memset(f->cambio, 0, sizeof f->cambio);
        std::memset(f->cambioluz, 0, sizeof f->cambioluz);
        f->cambioslimpios = true;
    }
    preparacambios(umbral);
    const int32_t a = r * ANCHO_MODELO, largo = filas * ANCHO_MODELO;
    for (int32_t k = 0; k < dia->cuadros; k++) marcacambios(dia, k, &cursor[k], a, largo, f);
    f->arrastre[0] = f->arrastre[1] = 0;
}

// Row j of a band of every frame from its runs' edges: the changes of each pixel's frame bits
// and light, summed along the rows, give every pixel's shade, light and white frame masks and
// its light sum; the shade hours, vista and blanca follow from the masks as the expanding
// combiners give them. The row's changes are left zeroed for the next band.
// DIAS is the piece's number of days where it is one of the few that pieces mostly have, so that
// each day's constants stay in registers; 0 for any number.
template <int32_t DIAS>
__attribute__((target("avx512f,avx512bw"))) static void
combinabordesavx512(const Dia* dia, int32_t fila, FilaDia* f)
{
    uint64_t* cambio = f->cambio + fila * ANCHO_MODELO;
    uint64_t* cambioluz = f->cambioluz + fila * ANCHO_MODELO;
    // Each day's frames of the piece-wide mask and how far they turn to reach their hours (hour 0
    // has no bit). No bit turns past hour 31, so a rotation moves them as a shift would.
    const int32_t dias = DIAS > 0 ? DIAS : dia->dias;
    __m512i propios[CUADROS_PIEZA], giro[CUADROS_PIEZA];
    for (int32_t j = 0; j < dias; j++) {
        const int32_t n = dia->desde[j + 1] - dia->desde[j];
        const int32_t hora = dia->hora[j];
        const int32_t primero = dia->desde[j] + (hora == 0 ? 1 : 0);
        const uint64_t bits = ((uint64_t(1) << n) - 1) >> (hora == 0);
        propios[j] = _mm512_set1_epi32(int32_t(uint32_t(bits << primero)));
        giro[j] = _mm512_set1_epi32(((hora == 0 ? 0 : hora - 1) - primero) & 31);
    }
    const __m512i pares =
        _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    // The light sums, the low 16 bits of each lane of l0 then of l1.
    const __m512i cuartos = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 56,
                                             52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0);
    const __m512i impares =
        _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
    const __m512i ultimo = _mm512_set1_epi64(7);
    const __m512i z = _mm512_setzero_si512();
    const __m512i uno = _mm512_set1_epi8(1);
    __m512i arrastre = _mm512_set1_epi64(int64_t(f->arrastre[0]));
    __m512i arrastreluz = _mm512_set1_epi64(int64_t(f->arrastre[1]));
    static_assert(ANCHO_MODELO % 16 == 0, "the row is whole blocks of 16 pixels");
    for (int32_t x = 0; x < ANCHO_MODELO; x += 16) {
        __m512i c0 = _mm512_loadu_si512(&cambio[x]);
        __m512i c1 = _mm512_loadu_si512(&cambio[x + 8]);
        __m512i l0 = _mm512_loadu_si512(&cambioluz[x]);
        __m512i l1 = _mm512_loadu_si512(&cambioluz[x + 8]);
        _mm512_storeu_si512(&cambio[x], z);
        _mm512_storeu_si512(&cambio[x + 8], z);
        _mm512_storeu_si512(&cambioluz[x], z);
        _mm512_storeu_si512(&cambioluz[x + 8], z);
        // The block's own sums are found before what the row brings to it is added, so that
        // from one block to the next the row's sum waits on one addition only.
        prefijosuma16(&c0, &c1);
        prefijosuma16(&l0, &l1);
        const __m512i t = _mm512_permutexvar_epi64(ultimo, c1);
        const __m512i u = _mm512_permutexvar_epi64(ultimo, l1);
        c0 = _mm512_add_epi64(c0, arrastre);
        c1 = _mm512_add_epi64(c1, arrastre);
        arrastre = _mm512_add_epi64(arrastre, t);
        l0 = _mm512_add_epi64(l0, arrastreluz);
        l1 = _mm512_add_epi64(l1, arrastreluz);
        arrastreluz = _mm512_add_epi64(arrastreluz, u);
        const __m512i sombra = _mm512_permutex2var_epi32(c0, pares, c1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&f->luz[x]),
                            _mm512_castsi512_si256(_mm512_permutex2var_epi16(l0, cuartos, l1)));
        __m512i horas = z;
        for (int32_t j = 0; j < dias; j++)
            horas = _mm512_or_si512(
                horas, _mm512_rolv_epi32(_mm512_and_si512(sombra, propios[j]), giro[j]));
        _mm512_storeu_si512(&f->sombra[x], horas);
        const __m512i vistos = _mm512_permutex2var_epi32(c0, impares, c1);
        const __m512i blancos = _mm512_permutex2var_epi32(l0, impares, l1);
        // The first frame with light is the lowest bit of the light mask.
        const __m512i primera = _mm512_and_si512(vistos, _mm512_sub_epi32(z, vistos));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&f->vista[x]),
                         _mm512_castsi512_si128(
                             _mm512_maskz_mov_epi8(_mm512_test_epi32_mask(vistos, vistos), uno)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&f->blanca[x]),
                         _mm512_castsi512_si128(
                             _mm512_maskz_mov_epi8(_mm512_test_epi32_mask(primera, blancos), uno)));
    }
    f->arrastre[0] = uint64_t(_mm_cvtsi128_si64(_mm512_castsi512_si128(arrastre)));
    f->arrastre[1] = uint64_t(_mm_cvtsi128_si64(_mm512_castsi512_si128(arrastreluz)));
}
CIERRA_VECTORES_ANCHOS
#endif

typedef void (*CombinaFila)(FilaDia*, const GrupoCuadros*, int32_t, int32_t);
typedef bool (*LlenaFila)(const Dia*, int32_t*, int32_t, FilaDia*, int32_t*);

struct Combinadores {
    LlenaFila llena;
    SumaCuadro suma;
    CierraGrupo cierra;
    CierraDia cierradia;
    CombinaFila fila;  // every frame of a full row at once, where the processor has it
};

// The widest vectors the processor runs, then the narrower ones, then plain code.
static Combinadores eligecombinadores()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        // Full rows are combined from the runs' edges (combinabordesavx512), the others here
        // frame by frame.
        return Combinadores{llenafilasavx512, sumacuadroavx2, cierragrupoavx2, cierradiaavx2,
                            nullptr};
    if (__builtin_cpu_supports("avx2"))
        return Combinadores{llenafilasportable, sumacuadroavx2, cierragrupoavx2, cierradiaavx2,
                            combinafilaavx2};
#endif
    return Combinadores{llenafilasportable, sumacuadroportable, cierragrupoportable,
                        cierradiaportable, nullptr};
}

// The shade bits of each group of up to eight frames of one day, as the row combiners take
// them.
int32_t agrupacuadros(const Dia* dia, GrupoCuadros* grupos)
{
    int32_t n = 0;
    for (int32_t j = 0; j < dia->dias; j++)
        for (int32_t k = dia->desde[j]; k < dia->desde[j + 1]; k += 8) {
            const int32_t i = k - dia->desde[j];
            const int32_t resto = dia->desde[j + 1] - k;
            grupos[n++] = GrupoCuadros{k, resto < 8 ? resto : 8, dia->hora[j] - 1 + i};
        }
    return n;
}

// A row of which some frame gives only part (the file ended inside it): frame by frame.
static void combinaparcial(const Combinadores& combina, const Dia* dia, const int32_t* llenos,
                           int32_t umbral, FilaDia* f)
{
    std::memset(f->sombra, 0, sizeof f->sombra);
    std::memset(f->sombradia, 0, sizeof f->sombradia);
    std::memset(f->luz, 0, sizeof f->luz);
    std::memset(f->grupo, 0, sizeof f->grupo);
    std::memset(f->vista, 0, sizeof f->vista);
    std::memset(f->blanca, 0, sizeof f->blanca);
    for (int32_t j = 0; j < dia->dias; j++) {
        const int32_t primero = dia->desde[j], fin = dia->desde[j + 1];
        for (int32_t k = primero; k < fin; k++) {
            const int32_t i = k - primero;  // frame of the day
            const int32_t n = llenos[k];
            if (n > 0) combina.suma(f, f->valores[k], n, uint8_t(1u << (i & 7)), umbral);
            if ((i & 7) == 7 || k == fin - 1) combina.cierra(f, i & ~7);
        }
        combina.cierradia(f, dia->hora[j]);
    }
}

// Every frame of the piece gives the whole of scan row r.
static bool filacompleta(const Dia* dia, int32_t r)
{
    const int32_t fin = (r + 1) * ANCHO_MODELO;
    for (int32_t k = 0; k < dia->cuadros; k++)
        if (dia->validos[k] < fin) return false;
    return true;
}

static const Combinadores elegidos = eligecombinadores();

bool marcabanda(const Dia* dia, int32_t* cursor, int32_t r, int32_t filas, int32_t umbral,
                FilaDia* f)
{
#ifdef OMBRA_X86_64
    if (elegidos.llena != llenafilasavx512 || !filacompleta(dia, r + filas - 1)) return false;
    marcabordesavx512(dia, cursor, r, filas, umbral, f);
    return true;
#else
    return false;
#endif
}

void combinabanda(const Dia* dia, int32_t j, FilaDia* f)
{
#ifdef OMBRA_X86_64
    switch (dia->dias) {
    case 1: combinabordesavx512<1>(dia, j, f); break;
    case 2: combinabordesavx512<2>(dia, j, f); break;
    case 3: combinabordesavx512<3>(dia, j, f); break;
    default: combinabordesavx512<0>(dia, j, f); break;
    }
#endif
}

void combinafila(const Dia* dia, const GrupoCuadros* grupos, int32_t ngrupos, int32_t* cursor,
                 int32_t r, int32_t umbral, FilaDia* f)
{
#ifdef OMBRA_X86_64
    if (marcabanda(dia, cursor, r, 1, umbral, f)) {
        combinabanda(dia, 0, f);
        return;
    }
#endif
    int32_t llenos[CUADROS_PIEZA];
    const bool completa = elegidos.llena(dia, cursor, r, f, llenos);
    if (completa && elegidos.fila)
        elegidos.fila(f, grupos, ngrupos, umbral);
    else
        combinaparcial(elegidos, dia, llenos, umbral, f);
}
