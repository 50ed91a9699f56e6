// Frame decoder: a day's runs walked row by row, the frames of a row combined into the shade
// bits, light sums and first light of its pixels, the months decoded on several threads and the
// background settled at the end.
#include "engine/cuadros.h"

#include "engine/calendario.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

// ---- frame decoding -------------------------------------------------------------------------
//
// A day's frames are decoded together, one screen row at a time: each frame keeps a cursor on
// its runs, every frame adds its part of the row to small row tables (shade bits, light sum,
// first light 255), and the row goes into the hour map once per day. Months share nothing but
// the light sums, so they are decoded on several threads; which month saw a pixel's first light
// (the background rule) is settled after all months are done.

// What a month learnt about a pixel: no light yet, first light 255, first light another value.
enum : uint8_t { LUZ_NINGUNA, LUZ_PRIMERA_BLANCA, LUZ_PRIMERA_OTRA };

// The row tables of one day. luz fits 16 bits: at most 32 frames of 255.
struct FilaDia {
    uint8_t valores[CUADROS_DIA][ANCHO_MODELO];  // each frame's light along the row
    uint32_t sombra[ANCHO_MODELO];               // shade hours of the days so far
    uint32_t sombradia[ANCHO_MODELO];            // bit k: frame k of the current day is in shade
    uint16_t luz[ANCHO_MODELO];
    uint8_t grupo[ANCHO_MODELO];   // shade bits of the current eight frames
    uint8_t vista[ANCHO_MODELO];   // some frame has brought light
    uint8_t blanca[ANCHO_MODELO];  // the first light was 255
};

// Frame k's values along scan row r from its runs; returns how many pixels of the row it gives.
static int32_t llenafila(const Dia* dia, int32_t k, int32_t* cursor, int32_t r, uint8_t* fila)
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

// The shade bits of a group of up to eight frames of one day: bit i of the byte for frame
// primero + i, moved to the hours by desplazamiento (-1: the day starts at hour 0, whose frame
// has no bit).
struct GrupoCuadros {
    int32_t primero;
    int32_t cuantos;
    int32_t desplazamiento;
};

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

typedef void (*CombinaFila)(FilaDia*, const GrupoCuadros*, int32_t, int32_t);

struct Combinadores {
    SumaCuadro suma;
    CierraGrupo cierra;
    CierraDia cierradia;
    CombinaFila fila;  // every frame of a full row at once, where the processor has it
};

static Combinadores eligecombinadores()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return Combinadores{sumacuadroavx2, cierragrupoavx2, cierradiaavx2, combinafilaavx2};
#endif
    return Combinadores{sumacuadroportable, cierragrupoportable, cierradiaportable, nullptr};
}

// What a month decodes beside its part of the hour map.
struct Mes {
    uint8_t* luzprimera;  // LUZ_* of every pixel (screen row-major)
    bool varios;          // other months run at the same time: the light sums are shared
};

static std::mutex
    cerrojosfila[ALTO_MODELO];  // light sums of a screen row, while months run together

// The day's row into the month: shade bits moved to their hours, first light, light sums.
static inline __attribute__((always_inline)) void
guardafilacomun(const FilaDia* __restrict f, uint8_t mes, int32_t y, const Mes* m)
{
    uint32_t* __restrict w = &mapahoras[mes][y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x++) w[x] |= f->sombra[x];
    uint8_t* __restrict primera = m->luzprimera + y * ANCHO_MODELO;
    for (int32_t x = 0; x < ANCHO_MODELO; x++) {
        uint8_t nueva = uint8_t(f->vista[x] * (LUZ_PRIMERA_OTRA - f->blanca[x]));
        primera[x] = primera[x] != LUZ_NINGUNA ? primera[x] : nueva;
    }
    std::unique_lock<std::mutex> cerrojo(cerrojosfila[y], std::defer_lock);
    if (m->varios) cerrojo.lock();
    int32_t* __restrict luz = &mapapixel[y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x++) luz[x] += f->luz[x];
}

static void guardafilaportable(const FilaDia* f, uint8_t mes, int32_t y, const Mes* m)
{
    guardafilacomun(f, mes, y, m);
}

#ifdef OMBRA_X86_64
__attribute__((target("avx2"))) static void guardafilaavx2(const FilaDia* f, uint8_t mes, int32_t y,
                                                           const Mes* m)
{
    guardafilacomun(f, mes, y, m);
}
#endif

typedef void (*GuardaFila)(const FilaDia*, uint8_t, int32_t, const Mes*);

static GuardaFila eligeguardafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return guardafilaavx2;
#endif
    return guardafilaportable;
}

static void decodificafilas(Dia* dia, uint8_t mes, int32_t umbral, const Mes* m, FilaDia* f)
{
    static const Combinadores combina = eligecombinadores();
    static const GuardaFila guardafila = eligeguardafila();
    int32_t cursor[CUADROS_DIA];
    for (int32_t k = 0; k < dia->cuadros; k++) cursor[k] = dia->primera[k];
    GrupoCuadros grupos[CUADROS_DIA];
    int32_t ngrupos = 0;
    for (int32_t j = 0; j < dia->dias; j++)
        for (int32_t k = dia->desde[j]; k < dia->desde[j + 1]; k += 8) {
            const int32_t i = k - dia->desde[j];
            const int32_t resto = dia->desde[j + 1] - k;
            grupos[ngrupos++] = GrupoCuadros{k, resto < 8 ? resto : 8, dia->hora[j] - 1 + i};
        }
    int32_t llenos[CUADROS_DIA];
    for (int32_t r = 0; r < ALTO_MODELO; r++) {
        bool completa = true;
        for (int32_t k = 0; k < dia->cuadros; k++) {
            llenos[k] = llenafila(dia, k, &cursor[k], r, f->valores[k]);
            completa = completa && llenos[k] == ANCHO_MODELO;
        }
        if (completa && combina.fila) {
            combina.fila(f, grupos, ngrupos, umbral);
            guardafila(f, mes, ALTO_MODELO - 1 - r, m);
            continue;
        }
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
        guardafila(f, mes, ALTO_MODELO - 1 - r, m);
    }
    dia->cuadros = 0;
    dia->dias = 0;
}

// What one thread keeps while it decodes: the bytes and runs of a day and its row tables.
struct Taller {
    Tramo tramo;
    Dia dia;
    FilaDia fila;
};

// The month's days in order, as many together as fit 32 frames; each group goes into the
// hour map in one pass over the rows.
static void decodificames(Taller* w, uint8_t mes, int64_t base, int32_t umbral, const Mes* m)
{
    int64_t entrada = base;
    w->dia.cuadros = w->dia.dias = 0;
    for (uint8_t d = 0; d < DIAS; d++) {
        int32_t c = cuadrosdia(mes, d);
        uint8_t hora = uint8_t(horaorto(mes, d));
        if (c > 0 && hora <= HORA_ULTIMA) {
            int32_t n = c < HORA_ULTIMA + 1 - hora ? c : HORA_ULTIMA + 1 - hora;
            if (w->dia.cuadros + n > CUADROS_DIA)
                decodificafilas(&w->dia, mes, umbral, m, &w->fila);
            leedia(&w->tramo, &w->dia, entrada, n, hora);
        }
        entrada += c;
    }
    if (w->dia.cuadros > 0) decodificafilas(&w->dia, mes, umbral, m, &w->fila);
}

// A pixel is background in the first month that brought light to it, if that light was 255.
static void ponfondo(const uint8_t* luzprimera)
{
    int32_t n = 0;
    for (int32_t p = 0; p < PIXELES_MODELO; p++)
        for (int32_t mes = 0; mes < MESES; mes++) {
            uint8_t e = luzprimera[size_t(mes) * PIXELES_MODELO + size_t(p)];
            if (e == LUZ_NINGUNA) continue;
            if (e == LUZ_PRIMERA_BLANCA) {
                (&mapahoras[mes][0][0])[p] |= BIT_FONDO;
                n++;
            }
            break;
        }
    fondo += n;
}

// Months with frames, the largest first, with the index entry of each one's first day.
struct Trabajo {
    int32_t n;
    uint8_t mes[MESES];
    int64_t base[MESES];
};

static Trabajo listameses()
{
    Trabajo w = {0, {}, {}};
    int64_t base = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        int32_t delmes = cuadrosmes(m);
        if (delmes != 0) {
            w.mes[w.n] = m;
            w.base[w.n++] = base;
        }
        base += delmes;
    }
    for (int32_t i = 1; i < w.n; i++)
        for (int32_t j = i; j > 0 && cuadrosmes(w.mes[j]) > cuadrosmes(w.mes[j - 1]); j--) {
            std::swap(w.mes[j], w.mes[j - 1]);
            std::swap(w.base[j], w.base[j - 1]);
        }
    return w;
}

void decodificacuadros(uint32_t hilos)
{
    const Trabajo w = listameses();
    if (w.n == 0) return;
    const int32_t umbral = leecampo(OFS_UMBRAL);
    std::vector<uint8_t> luzprimera(size_t(MESES) * PIXELES_MODELO, LUZ_NINGUNA);
    Mes meses[MESES];
    const bool varios = hilos > 1 && w.n > 1;
    for (uint8_t m = 0; m < MESES; m++)
        meses[m] = Mes{luzprimera.data() + size_t(m) * PIXELES_MODELO, varios};
    std::atomic<int32_t> siguiente(0);
    auto trabaja = [&]() {
        std::unique_ptr<Taller> taller(new Taller);
        for (int32_t i = siguiente++; i < w.n; i = siguiente++)
            decodificames(taller.get(), w.mes[i], w.base[i], umbral, &meses[w.mes[i]]);
    };
    std::vector<std::thread> ayudantes;
    uint32_t extra = varios ? std::min<uint32_t>(hilos, uint32_t(w.n)) - 1 : 0;
    for (uint32_t i = 0; i < extra; i++) {
        try {
            ayudantes.emplace_back(trabaja);
        } catch (const std::system_error&) {
            break;  // fewer threads: the ones running take the rest
        }
    }
    trabaja();
    for (std::thread& h : ayudantes) h.join();
    ponfondo(luzprimera.data());
}

void actualizamapas()
{
    uint32_t nucleos = std::thread::hardware_concurrency();
    decodificacuadros(nucleos == 0 ? 1 : nucleos);
}