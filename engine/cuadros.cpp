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

// The frames of a few days of one month (a piece) are decoded together, one screen row at a
// time: each frame keeps a cursor on its runs, every frame adds its part of the row to small row
// tables (shade bits, light sum, first light 255), and the row goes into the hour map once per
// piece. Pieces share rows of the map and the light sums, so the threads that decode them take
// a row's lock to write it; which piece saw a pixel's first light (the background rule) is
// settled after all of them are done.

enum : int32_t { FILAS_SALTO = 229 };  // rows between the first rows of consecutive pieces

// The row tables of one piece. luz fits 16 bits: at most 64 frames of 255.
struct FilaDia {
    uint8_t valores[CUADROS_PIEZA][ANCHO_MODELO];  // each frame's light along the row
    uint32_t sombra[ANCHO_MODELO];                 // shade hours of the days so far
    uint32_t sombradia[ANCHO_MODELO];              // bit k: frame k of the current day is in shade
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

// What the pixels of a piece learnt about their first light, as one key per pixel: the lower
// key is the earlier light, so the smallest key over all pieces decides the background rule.
// The key of a piece is its month and its place within the month, doubled; plus 1 when the
// first light of the piece was not 255.
enum : uint16_t { CLAVE_NINGUNA = 0xFFFF, BITS_ORDEN = 5 };  // up to 31 pieces a month
static uint16_t clavepieza(uint8_t mes, uint8_t orden)
{
    return uint16_t((uint32_t(mes) << BITS_ORDEN | orden) << 1);
}
static uint8_t mesdeclave(uint16_t clave) { return uint8_t(clave >> (BITS_ORDEN + 1)); }

// Where a piece puts its rows.
struct Destino {
    uint8_t mes;
    uint16_t clave;
    uint16_t* primera;  // first-light key of every pixel (screen row-major)
    bool varios;        // other pieces run at the same time: the rows are shared
};

static std::mutex cerrojosfila[ALTO_MODELO];  // a screen row, while pieces run together

// The piece's row into the map: shade bits moved to their hours, light sums, first light.
static inline __attribute__((always_inline)) void guardafilacomun(const FilaDia* __restrict f,
                                                                  int32_t y, const Destino* d)
{
    std::unique_lock<std::mutex> cerrojo(cerrojosfila[y], std::defer_lock);
    if (d->varios) cerrojo.lock();
    uint32_t* __restrict w = &mapahoras[d->mes][y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x++) w[x] |= f->sombra[x];
    int32_t* __restrict luz = &mapapixel[y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x++) luz[x] += f->luz[x];
    uint16_t* __restrict primera = d->primera + y * ANCHO_MODELO;
    const uint16_t clave = d->clave;
    for (int32_t x = 0; x < ANCHO_MODELO; x++) {
        uint16_t nueva =
            f->vista[x] ? uint16_t(clave | (1 - f->blanca[x])) : uint16_t(CLAVE_NINGUNA);
        primera[x] = nueva < primera[x] ? nueva : primera[x];
    }
}

static void guardafilaportable(const FilaDia* f, int32_t y, const Destino* d)
{
    guardafilacomun(f, y, d);
}

#ifdef OMBRA_X86_64
__attribute__((target("avx2"))) static void guardafilaavx2(const FilaDia* f, int32_t y,
                                                           const Destino* d)
{
    guardafilacomun(f, y, d);
}
#endif

typedef void (*GuardaFila)(const FilaDia*, int32_t, const Destino*);

static GuardaFila eligeguardafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return guardafilaavx2;
#endif
    return guardafilaportable;
}

// The cursor of frame k at the start of scan row r: its first run that ends past the row start.
static int32_t cursorfila(const Dia* dia, int32_t k, int32_t r)
{
    const Tira* desde = dia->tiras.data() + dia->primera[k];
    const Tira* hasta = dia->tiras.data() + dia->primera[k + 1];
    const int32_t a = r * ANCHO_MODELO;
    const Tira* t =
        std::upper_bound(desde, hasta, a, [](int32_t v, Tira x) { return v < fintira(x); });
    return int32_t(t - dia->tiras.data());
}

// The shade bits of each group of up to eight frames of one day, as the row combiners take
// them.
static int32_t agrupacuadros(const Dia* dia, GrupoCuadros* grupos)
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
static void combinaparcial(const Dia* dia, const int32_t* llenos, int32_t umbral, FilaDia* f)
{
    static const Combinadores combina = eligecombinadores();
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

// Every row of the piece's frames into the map, from row primera round to the row before it
// (pieces that run together start on different rows, so they seldom wait for one another).
static void decodificafilas(Dia* dia, int32_t umbral, const Destino* d, int32_t primera, FilaDia* f)
{
    static const Combinadores combina = eligecombinadores();
    static const GuardaFila guardafila = eligeguardafila();
    int32_t cursor[CUADROS_PIEZA];
    for (int32_t k = 0; k < dia->cuadros; k++) cursor[k] = cursorfila(dia, k, primera);
    GrupoCuadros grupos[CUADROS_PIEZA];
    const int32_t ngrupos = agrupacuadros(dia, grupos);
    int32_t llenos[CUADROS_PIEZA];
    for (int32_t i = 0; i < ALTO_MODELO; i++) {
        const int32_t r = (primera + i) % ALTO_MODELO;
        if (r == 0 && i != 0)
            for (int32_t k = 0; k < dia->cuadros; k++) cursor[k] = dia->primera[k];
        bool completa = true;
        for (int32_t k = 0; k < dia->cuadros; k++) {
            llenos[k] = llenafila(dia, k, &cursor[k], r, f->valores[k]);
            completa = completa && llenos[k] == ANCHO_MODELO;
        }
        if (completa && combina.fila)
            combina.fila(f, grupos, ngrupos, umbral);
        else
            combinaparcial(dia, llenos, umbral, f);
        guardafila(f, ALTO_MODELO - 1 - r, d);
    }
    dia->cuadros = 0;
    dia->dias = 0;
}

// One day of a piece: its frames from index entry entrada on, for the hours from hora.
struct DiaPieza {
    int64_t entrada;
    int32_t cuadros;
    uint8_t hora;
};

// Consecutive days of one month, up to CUADROS_PIEZA frames in all, decoded in one pass over
// the rows: the unit of work of the threads.
struct Pieza {
    uint8_t mes;
    uint8_t orden;  // place within the month
    int32_t primerdia;
    int32_t dias;
};

// Every day with frames of the scene, month after month, cut into pieces.
struct Reparto {
    int32_t ndias;
    int32_t npiezas;
    DiaPieza dias[MESES * DIAS];
    Pieza piezas[MESES * DIAS];
};

static void anadedia(Reparto* w, uint8_t mes, int32_t* cuadrospieza, DiaPieza dia)
{
    Pieza* ultima = w->npiezas > 0 ? &w->piezas[w->npiezas - 1] : nullptr;
    if (!ultima || ultima->mes != mes || *cuadrospieza + dia.cuadros > CUADROS_PIEZA) {
        uint8_t orden = ultima && ultima->mes == mes ? uint8_t(ultima->orden + 1) : 0;
        w->piezas[w->npiezas++] = Pieza{mes, orden, w->ndias, 0};
        *cuadrospieza = 0;
    }
    w->dias[w->ndias++] = dia;
    w->piezas[w->npiezas - 1].dias++;
    *cuadrospieza += dia.cuadros;
}

// The months with frames in order, each day's frames from its index entry: a day's frames are
// the hours from its first daylight hour, and hours past 31 have no bit to set.
static void reparte(Reparto* w)
{
    w->ndias = w->npiezas = 0;
    int64_t base = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        int32_t delmes = cuadrosmes(m), cuadrospieza = 0;
        int64_t entrada = base;
        for (uint8_t d = 0; d < DIAS && delmes != 0; d++) {
            int32_t c = cuadrosdia(m, d);
            uint8_t hora = uint8_t(horaorto(m, d));
            if (c > 0 && hora <= HORA_ULTIMA) {
                int32_t n = c < HORA_ULTIMA + 1 - hora ? c : HORA_ULTIMA + 1 - hora;
                anadedia(w, m, &cuadrospieza, DiaPieza{entrada, n, hora});
            }
            entrada += c;
        }
        base += delmes;
    }
}

// What one thread keeps while it decodes: the bytes and runs of a piece and its row tables.
struct Taller {
    Tramo tramo;
    Dia dia;
    FilaDia fila;
};

static void decodificapieza(Taller* t, const Reparto* w, int32_t i, int32_t umbral,
                            uint16_t* primera, bool varios)
{
    const Pieza& p = w->piezas[i];
    t->dia.cuadros = t->dia.dias = 0;
    for (int32_t j = p.primerdia; j < p.primerdia + p.dias; j++)
        leedia(&t->tramo, &t->dia, w->dias[j].entrada, w->dias[j].cuadros, w->dias[j].hora);
    if (t->dia.cuadros == 0) return;
    const Destino d = {p.mes, clavepieza(p.mes, p.orden), primera, varios};
    const int32_t inicio = varios ? int32_t((int64_t(i) * FILAS_SALTO) % ALTO_MODELO) : 0;
    decodificafilas(&t->dia, umbral, &d, inicio, &t->fila);
}

// A pixel is background in the month of its first light, if that light was 255.
static void ponfondo(const uint16_t* primera)
{
    int32_t n = 0;
    uint8_t* marcas = &mapafondo[0][0];
    for (int32_t p = 0; p < PIXELES_MODELO; p++) {
        const uint16_t c = primera[p];
        if (c == CLAVE_NINGUNA || (c & 1u) != 0) continue;
        (&mapahoras[mesdeclave(c)][0][0])[p] |= BIT_FONDO;
        marcas[p] = 1;
        n++;
    }
    fondo += n;
}

void decodificacuadros(uint32_t hilos)
{
    std::unique_ptr<Reparto> w(new Reparto);
    reparte(w.get());
    if (w->npiezas == 0) return;
    const int32_t umbral = leecampo(OFS_UMBRAL);
    std::vector<uint16_t> primera(PIXELES_MODELO, CLAVE_NINGUNA);
    const bool varios = hilos > 1 && w->npiezas > 1;
    std::atomic<int32_t> siguiente(0);
    auto trabaja = [&]() {
        std::unique_ptr<Taller> taller(new Taller);
        for (int32_t i = siguiente++; i < w->npiezas; i = siguiente++)
            decodificapieza(taller.get(), w.get(), i, umbral, primera.data(), varios);
    };
    std::vector<std::thread> ayudantes;
    uint32_t extra = varios ? std::min<uint32_t>(hilos, uint32_t(w->npiezas)) - 1 : 0;
    for (uint32_t i = 0; i < extra; i++) {
        try {
            ayudantes.emplace_back(trabaja);
        } catch (const std::system_error&) {
            break;  // fewer threads: the ones running take the rest
        }
    }
    trabaja();
    for (std::thread& h : ayudantes) h.join();
    ponfondo(primera.data());
}

void actualizamapas()
{
    uint32_t nucleos = std::thread::hardware_concurrency();
    decodificacuadros(nucleos == 0 ? 1 : nucleos);
}
