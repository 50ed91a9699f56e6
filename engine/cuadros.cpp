// Frame decoder: the scene's days cut into pieces, each piece's rows combined and written into
// the hour map on several threads, and the background settled at the end.
#include "engine/cuadros.h"

#include "engine/calendario.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "engine/vectores.h"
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
// time: each frame keeps a cursor on its runs, the frames of the row are combined into row
// tables (shade bits, light sum, first light 255, engine/filas), and the row goes into the hour
// map once per piece. Pieces share rows of the map and the light sums, so the threads that decode
// them take a row's lock to write it; which piece saw a pixel's first light (the background rule)
// is settled after all of them are done.

enum : int32_t { FILAS_SALTO = 229 };  // rows between the first rows of consecutive pieces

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
        // Without light, vista - 1 sets every bit: CLAVE_NINGUNA. Branch-free, so in vectors.
        uint16_t nueva = uint16_t(clave | (1 - f->blanca[x]) | uint16_t(f->vista[x] - 1));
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

// On one thread the pieces run in order, so the first piece of a month finds its rows of the
// map as the reset left them.
static bool mesvacio(const Destino* d)
{
    return !d->varios && (d->clave >> 1 & ((1u << BITS_ORDEN) - 1u)) == 0;
}

ABRE_VECTORES_ANCHOS
// The piece's shade hours into its month's row of the map. A row the month has not had yet is
// streamed to memory: it is read again only once every piece is done, and passing it by the
// caches leaves them to the rows still being summed. Otherwise a block that the piece leaves
// as it was is not written back: the later pieces of a month seldom bring a new hour, and the
// threads share the memory's bandwidth.
__attribute__((target("avx512f,avx512bw"))) static inline void
guardasombraavx512(const FilaDia* f, int32_t y, const Destino* d)
{
    uint32_t* w = &mapahoras[d->mes][y][0];
    if (mesvacio(d)) {
        for (int32_t x = 0; x < ANCHO_MODELO; x += 16)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(w + x),
                                _mm512_loadu_si512(&f->sombra[x]));
        return;
    }
    for (int32_t x = 0; x < ANCHO_MODELO; x += 16) {
        const __m512i antes = _mm512_loadu_si512(w + x);
        const __m512i ahora = _mm512_or_si512(antes, _mm512_loadu_si512(&f->sombra[x]));
        if (_mm512_cmpneq_epi32_mask(ahora, antes) != 0) _mm512_storeu_si512(w + x, ahora);
    }
}

// The same as guardafilacomun with the wide vectors; a block of the keys that the piece leaves
// as it was is not written back either, as later pieces seldom bring an earlier first light.
__attribute__((target("avx512f,avx512bw"))) static void
guardafilaavx512(const FilaDia* f, int32_t y, const Destino* d)
{
    static_assert(ANCHO_MODELO % 32 == 0, "whole vectors along a row");
    std::unique_lock<std::mutex> cerrojo(cerrojosfila[y], std::defer_lock);
    if (d->varios) cerrojo.lock();
    guardasombraavx512(f, y, d);
    int32_t* luz = &mapapixel[y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x += 16) {
        const __m512i l =
            _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->luz[x])));
        _mm512_storeu_si512(luz + x, _mm512_add_epi32(_mm512_loadu_si512(luz + x), l));
    }
    uint16_t* primera = d->primera + y * ANCHO_MODELO;
    const __m512i clave = _mm512_set1_epi16(int16_t(d->clave)), uno = _mm512_set1_epi16(1);
    for (int32_t x = 0; x < ANCHO_MODELO; x += 32) {
        const __m512i vista = _mm512_cvtepu8_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->vista[x])));
        const __m512i blanca = _mm512_cvtepu8_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->blanca[x])));
        // As guardafilacomun: without light, vista - 1 sets every bit.
        const __m512i nueva = _mm512_or_si512(_mm512_or_si512(clave, _mm512_sub_epi16(uno, blanca)),
                                              _mm512_sub_epi16(vista, uno));
        const __m512i antes = _mm512_loadu_si512(primera + x);
        const __m512i menor = _mm512_min_epu16(antes, nueva);
        if (_mm512_cmpneq_epu16_mask(menor, antes) != 0) _mm512_storeu_si512(primera + x, menor);
    }
}
CIERRA_VECTORES_ANCHOS
#endif

typedef void (*GuardaFila)(const FilaDia*, int32_t, const Destino*);

static GuardaFila eligeguardafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return guardafilaavx512;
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

// Every row of the piece's frames into the map, from row primera round to the row before it
// (pieces that run together start on different rows, so they seldom wait for one another).
static void decodificafilas(Dia* dia, int32_t umbral, const Destino* d, int32_t primera, FilaDia* f)
{
    static const GuardaFila guardafila = eligeguardafila();
    int32_t cursor[CUADROS_PIEZA];
    for (int32_t k = 0; k < dia->cuadros; k++) cursor[k] = cursorfila(dia, k, primera);
    GrupoCuadros grupos[CUADROS_PIEZA];
    const int32_t ngrupos = agrupacuadros(dia, grupos);
    for (int32_t i = 0; i < ALTO_MODELO; i++) {
        const int32_t r = (primera + i) % ALTO_MODELO;
        if (r == 0 && i != 0)
            for (int32_t k = 0; k < dia->cuadros; k++) cursor[k] = dia->primera[k];
        combinafila(dia, grupos, ngrupos, cursor, r, umbral, f);
        guardafila(f, ALTO_MODELO - 1 - r, d);
    }
#ifdef OMBRA_X86_64
    _mm_sfence();  // the streamed rows are in memory before anyone reads the map
#endif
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
