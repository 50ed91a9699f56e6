// Frame decoder: the scene's days cut into pieces, each piece's rows combined and written into
// the hour map on several threads, and the background settled at the end.
#include "engine/cuadros.h"

#include "engine/calendario.h"
#include "engine/hilos.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "engine/vectores.h"
#include "scene/fichero.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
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
    int32_t luzmax;     // the most light a pixel of the piece sums: its frames at 255
    bool varios;        // other pieces run at the same time: the rows are shared
};

// A piece's row costs the threads mostly the bytes they take from one another: every piece
// writes every row of the map, and the last to write a row ran on another core. So on several
// threads a row's light sums go first into 16-bit partial sums, moved into the map's 32-bit sums
// only when the next piece could carry them past 16 bits; and the first-light keys, which seldom
// change after the first pieces, are read only where a summary of them says that the piece may
// change them.
enum : int32_t {
    LUZ_PARCIAL_MAX = 0xFFFF,
    PIXELES_BLOQUE = 32,  // pixels of a block of keys summed up together
    BLOQUES_FILA = ANCHO_MODELO / PIXELES_BLOQUE,
    BYTES_LINEA = 64,  // a cache line
};
static_assert(ANCHO_MODELO % PIXELES_BLOQUE == 0, "whole blocks of keys along a row");
static uint16_t luzparcial[ALTO_MODELO][ANCHO_MODELO];  // all zero between decodes

// What the threads share of a screen row besides the map, in lines of its own.
struct alignas(BYTES_LINEA) FilaComun {
    std::mutex cerrojo;  // while pieces run together
    // The most light that the row of luzparcial may hold; read without the lock only to ask
    // for the map's row ahead.
    std::atomic<int32_t> luzpendiente;
    // For each block of keys: the pixels that have no key yet, and the highest key of the
    // others. A piece whose key is not below that and that lights none of those pixels leaves
    // the block as it is.
    uint32_t sinclave[BLOQUES_FILA];
    uint16_t cotaclave[BLOQUES_FILA];
};
static FilaComun filascomunes[ALTO_MODELO];

// The row's partial light sums into the map's.
static inline __attribute__((always_inline)) void vuelcaluzcomun(int32_t y)
{
    int32_t* __restrict luz = &mapapixel[y][0];
    uint16_t* __restrict parcial = &luzparcial[y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x++) {
        luz[x] += parcial[x];
        parcial[x] = 0;
    }
}

// Room in the row's partial sums for the piece's light, moving them into the map first if not.
static inline bool cabeluz(int32_t y, const Destino* d)
{
    std::atomic<int32_t>& pendiente = filascomunes[y].luzpendiente;
    const int32_t antes = pendiente.load(std::memory_order_relaxed);
    const bool cabe = antes + d->luzmax <= LUZ_PARCIAL_MAX;
    pendiente.store((cabe ? antes : 0) + d->luzmax, std::memory_order_relaxed);
    return cabe;
}

// The piece's row into the map: shade bits moved to their hours, light sums, first light.
static inline __attribute__((always_inline)) void guardafilacomun(const FilaDia* __restrict f,
                                                                  int32_t y, const Destino* d)
{
    FilaComun* fc = &filascomunes[y];
    std::unique_lock<std::mutex> cerrojo(fc->cerrojo, std::defer_lock);
    if (d->varios) cerrojo.lock();
    uint32_t* __restrict w = &mapahoras[d->mes][y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x++) w[x] |= f->sombra[x];
    if (!d->varios) {
        // One thread wrote the map's row last itself: straight into it.
        int32_t* __restrict luz = &mapapixel[y][0];
        for (int32_t x = 0; x < ANCHO_MODELO; x++) luz[x] += f->luz[x];
    } else {
        if (!cabeluz(y, d)) vuelcaluzcomun(y);
        uint16_t* __restrict parcial = &luzparcial[y][0];
        for (int32_t x = 0; x < ANCHO_MODELO; x++) parcial[x] = uint16_t(parcial[x] + f->luz[x]);
    }
    uint16_t* __restrict primera = d->primera + y * ANCHO_MODELO;
    const uint16_t clave = d->clave;
    for (int32_t b = 0; b < BLOQUES_FILA; b++) {
        const int32_t x0 = b * PIXELES_BLOQUE;
        uint32_t vistos = 0;
        for (int32_t i = 0; i < PIXELES_BLOQUE; i++) vistos |= uint32_t(f->vista[x0 + i]) << i;
        if (clave >= fc->cotaclave[b] && (vistos & fc->sinclave[b]) == 0) continue;
        uint32_t sin = 0;
        uint16_t cota = 0;
        for (int32_t i = 0; i < PIXELES_BLOQUE; i++) {
            const int32_t x = x0 + i;
            // Without light, vista - 1 sets every bit: CLAVE_NINGUNA.
            const uint16_t nueva = uint16_t(clave | (1 - f->blanca[x]) | uint16_t(f->vista[x] - 1));
            const uint16_t menor = nueva < primera[x] ? nueva : primera[x];
            primera[x] = menor;
            if (menor == CLAVE_NINGUNA)
                sin |= uint32_t(1) << i;
            else if (menor > cota)
                cota = menor;
        }
        fc->sinclave[b] = sin;
        fc->cotaclave[b] = cota;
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
// caches leaves them to the rows still being summed. Otherwise a block where the piece has no
// shade is not read, and one that the piece leaves as it was is not written back: the later
// pieces of a month seldom bring a new hour.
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
        const __m512i sombra = _mm512_loadu_si512(&f->sombra[x]);
        if (_mm512_test_epi32_mask(sombra, sombra) == 0) continue;
        const __m512i antes = _mm512_loadu_si512(w + x);
        const __m512i ahora = _mm512_or_si512(antes, sombra);
        if (_mm512_cmpneq_epi32_mask(ahora, antes) != 0) _mm512_storeu_si512(w + x, ahora);
    }
}

// The piece's light sums of the row: on one thread straight into the map, whose row this
// thread wrote last, otherwise into the partial sums.
__attribute__((target("avx512f,avx512bw"))) static inline void
guardaluzavx512(const FilaDia* f, int32_t y, const Destino* d)
{
    if (!d->varios) {
        int32_t* luz = &mapapixel[y][0];
        for (int32_t x = 0; x < ANCHO_MODELO; x += 16) {
            const __m512i l = _mm512_cvtepu16_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->luz[x])));
            _mm512_storeu_si512(luz + x, _mm512_add_epi32(_mm512_loadu_si512(luz + x), l));
        }
        return;
    }
    if (!cabeluz(y, d)) vuelcaluzcomun(y);  // in wide vectors here too, inlined
    uint16_t* parcial = &luzparcial[y][0];
    for (int32_t x = 0; x < ANCHO_MODELO; x += 32)
        _mm512_storeu_si512(parcial + x, _mm512_add_epi16(_mm512_loadu_si512(parcial + x),
                                                          _mm512_loadu_si512(&f->luz[x])));
}

// The highest of the 32 keys of k, those of sin left out (0 if all are).
__attribute__((target("avx512f,avx512bw"))) static inline uint16_t cotabloque(__m512i k,
                                                                              __mmask32 sin)
{
    const __m512i m = _mm512_maskz_mov_epi16(~sin, k);
    const __m256i h = _mm256_max_epu16(_mm512_castsi512_si256(m), _mm512_extracti64x4_epi64(m, 1));
    const __m128i q = _mm_max_epu16(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    // The lowest of the complements is the complement of the highest.
    const __m128i todos = _mm_set1_epi16(-1);
    return uint16_t(~_mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(q, todos)), 0));
}

// The same as guardafilacomun with the wide vectors; a block of the keys that the piece leaves
// as it was is not written back either, as later pieces seldom bring an earlier first light.
__attribute__((target("avx512f,avx512bw"))) static void
guardafilaavx512(const FilaDia* f, int32_t y, const Destino* d)
{
    static_assert(PIXELES_BLOQUE == 32, "a block of keys is one vector");
    FilaComun* fc = &filascomunes[y];
    std::unique_lock<std::mutex> cerrojo(fc->cerrojo, std::defer_lock);
    if (d->varios) cerrojo.lock();
    guardasombraavx512(f, y, d);
    guardaluzavx512(f, y, d);
    uint16_t* primera = d->primera + y * ANCHO_MODELO;
    const __m512i clave = _mm512_set1_epi16(int16_t(d->clave)), uno = _mm512_set1_epi16(1);
    const __m512i ninguna = _mm512_set1_epi16(int16_t(CLAVE_NINGUNA));
    for (int32_t b = 0; b < BLOQUES_FILA; b++) {
        const int32_t x = b * PIXELES_BLOQUE;
        const __m512i vista = _mm512_cvtepu8_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->vista[x])));
        const __mmask32 vistos = _mm512_test_epi16_mask(vista, vista);
        if (d->clave >= fc->cotaclave[b] && (vistos & fc->sinclave[b]) == 0) continue;
        const __m512i blanca = _mm512_cvtepu8_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->blanca[x])));
        // As guardafilacomun: without light, vista - 1 sets every bit.
        const __m512i nueva = _mm512_or_si512(_mm512_or_si512(clave, _mm512_sub_epi16(uno, blanca)),
                                              _mm512_sub_epi16(vista, uno));
        const __m512i antes = _mm512_loadu_si512(primera + x);
        const __m512i menor = _mm512_min_epu16(antes, nueva);
        if (_mm512_cmpneq_epu16_mask(menor, antes) != 0) _mm512_storeu_si512(primera + x, menor);
        const __mmask32 sin = _mm512_cmpeq_epi16_mask(menor, ninguna);
        fc->sinclave[b] = sin;
        fc->cotaclave[b] = cotabloque(menor, sin);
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

// What row y of a piece shares with every other piece, asked of the memory for writing while the
// row is combined: another core wrote it last, and the wait would fall on guardafila. The month's
// row is not asked for: the month's pieces run on one or two threads (lotes), so it is mostly
// still in this core's caches.
static void pidedestino(int32_t y, const Destino* d)
{
    const FilaComun* fc = &filascomunes[y];
    for (int32_t o = 0; o < int32_t(sizeof(FilaComun)); o += BYTES_LINEA)
        __builtin_prefetch(reinterpret_cast<const char*>(fc) + o, 1, 3);
    const char* parcial = reinterpret_cast<const char*>(&luzparcial[y][0]);
    for (int32_t o = 0; o < ANCHO_MODELO * int32_t(sizeof(uint16_t)); o += BYTES_LINEA)
        __builtin_prefetch(parcial + o, 1, 3);
    if (fc->luzpendiente.load(std::memory_order_relaxed) + d->luzmax > LUZ_PARCIAL_MAX) {
        const char* luz = reinterpret_cast<const char*>(&mapapixel[y][0]);
        for (int32_t o = 0; o < ANCHO_MODELO * int32_t(sizeof(int32_t)); o += BYTES_LINEA)
            __builtin_prefetch(luz + o, 1, 3);
    }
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
    int32_t cuadros;
};

// Every day with frames of the scene, month after month, cut into pieces; the threads take the
// pieces by their place in this order (their turn).
struct Reparto {
    int32_t ndias;
    int32_t npiezas;
    int64_t entradas;  // entries of the frame index
    int64_t tirasmax;  // the most runs of a piece
    DiaPieza dias[MESES * DIAS];
    Pieza piezas[MESES * DIAS];
};

static void anadedia(Reparto* w, uint8_t mes, DiaPieza dia)
{
    Pieza* ultima = w->npiezas > 0 ? &w->piezas[w->npiezas - 1] : nullptr;
    if (!ultima || ultima->mes != mes || ultima->cuadros + dia.cuadros > CUADROS_PIEZA) {
        uint8_t orden = ultima && ultima->mes == mes ? uint8_t(ultima->orden + 1) : 0;
        w->piezas[w->npiezas++] = Pieza{mes, orden, w->ndias, 0, 0};
    }
    w->dias[w->ndias++] = dia;
    w->piezas[w->npiezas - 1].dias++;
    w->piezas[w->npiezas - 1].cuadros += dia.cuadros;
}

// The months with frames in order, each day's frames from its index entry: a day's frames are
// the hours from its first daylight hour, and hours past 31 have no bit to set.
static void reparte(Reparto* w)
{
    w->ndias = w->npiezas = 0;
    int64_t base = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        int32_t delmes = cuadrosmes(m);
        int64_t entrada = base;
        for (uint8_t d = 0; d < DIAS && delmes != 0; d++) {
            int32_t c = cuadrosdia(m, d);
            uint8_t hora = uint8_t(horaorto(m, d));
            if (c > 0 && hora <= HORA_ULTIMA) {
                int32_t n = c < HORA_ULTIMA + 1 - hora ? c : HORA_ULTIMA + 1 - hora;
                anadedia(w, m, DiaPieza{entrada, n, hora});
            }
            entrada += c;
        }
        base += delmes;
    }
    w->entradas = base;
}

// What one thread keeps while it decodes: the bytes and runs of a piece and its row tables,
// kept from one decode to the next so that their buffers are grown once.
struct Taller {
    Tramo tramo;
    Dia dia;
    FilaDia fila;
};

static std::unique_ptr<Taller> talleres[HILOS_MAXIMO];  // one per thread of a pass
static uint16_t claves[PIXELES_MODELO];                 // first-light key of every pixel

// A piece's pass over the rows goes a few rows at a time: once no piece is left to start, the
// threads that have finished theirs take rows of the pieces still running, and all end close
// together.
enum : int32_t {
    FILAS_TROZO = FILAS_BORDES,
    TROZOS_PIEZA = (ALTO_MODELO + FILAS_TROZO - 1) / FILAS_TROZO,
};

// A piece being decoded, as every thread that takes its rows sees it.
struct Curso {
    const Dia* dia;  // its owner's, left as it is until every row is written
    GrupoCuadros grupos[CUADROS_PIEZA];
    int32_t ngrupos;
    int32_t umbral;
    Destino destino;
    int32_t inicio;                  // the first row of its pass
    std::atomic<int32_t> siguiente;  // the next few rows to take
    std::atomic<int32_t> hechos;     // of them, written
};

// The few rows k of the piece's pass into the map. cursor holds each frame's run at the start
// of the pass's row k * FILAS_TROZO when seguido (the rows before were this thread's).
static void decodificatrozo(const Curso* c, int32_t k, bool seguido, int32_t* cursor, FilaDia* f)
{
    static const GuardaFila guardafila = eligeguardafila();
    const Dia* dia = c->dia;
    const int32_t desde = k * FILAS_TROZO;
    const int32_t hasta = std::min<int32_t>(desde + FILAS_TROZO, ALTO_MODELO);
    if (!seguido)
        for (int32_t j = 0; j < dia->cuadros; j++)
            cursor[j] = cursorfila(dia, j, (c->inicio + desde) % ALTO_MODELO);
    const int32_t r0 = (c->inicio + desde) % ALTO_MODELO;
    if (r0 == 0 && desde != 0)
        for (int32_t j = 0; j < dia->cuadros; j++) cursor[j] = dia->primera[j];
    // Rows that do not wrap past the last one are marked together: each frame's runs are walked
    // once for all of them.
    const int32_t filas = hasta - desde;
    if (r0 + filas <= ALTO_MODELO && marcabanda(dia, cursor, r0, filas, c->umbral, f)) {
        for (int32_t j = 0; j < filas; j++) {
            const int32_t y = ALTO_MODELO - 1 - (r0 + j);
            if (c->destino.varios) pidedestino(y, &c->destino);
            combinabanda(dia, j, f);
            guardafila(f, y, &c->destino);
        }
        return;
    }
    for (int32_t i = desde; i < hasta; i++) {
        const int32_t r = (c->inicio + i) % ALTO_MODELO;
        if (r == 0 && i != desde)
            for (int32_t j = 0; j < dia->cuadros; j++) cursor[j] = dia->primera[j];
        if (c->destino.varios) pidedestino(ALTO_MODELO - 1 - r, &c->destino);
        combinafila(dia, c->grupos, c->ngrupos, cursor, r, c->umbral, f);
        guardafila(f, ALTO_MODELO - 1 - r, &c->destino);
    }
}

// What the threads of a decode share: they take the pieces of their lotes, then the rows of the
// ones still running, wait for the last one to be finished, then settle the background a band
// of rows at a time.
struct Decodificacion {
    const Reparto* w;
    int32_t umbral;
    bool varios;
    uint32_t hilos;
    std::atomic<uint64_t> lotes[HILOS_MAXIMO];  // each thread's turns still to take (lote)
    std::atomic<int32_t> hechas;                // pieces finished
    std::atomic<int32_t> banda;                 // the next band of the background rule
    std::atomic<int32_t> fondo;                 // background pixels settled
    std::mutex cerrojo;
    std::condition_variable acabadas;            // every piece is finished
    std::atomic<int32_t> encurso[HILOS_MAXIMO];  // each thread's piece (its turn), or -1
    Curso cursos[MESES * DIAS];                  // by turn
};

// Each thread takes the pieces of its own stretch of the turns (its lote), month after month, so
// that the hour rows of a month stay in the caches of the one or two threads that decode it; one
// thread has them all in one lote, and a month's first piece finds its rows as the reset left them.
// A thread whose lote is done takes the last piece of the lote with most left. A lote holds its
// next turn in the upper half and its end in the lower, so that its owner and the others share it
// without a lock.
static uint64_t lote(uint32_t desde, uint32_t hasta) { return uint64_t(desde) << 32 | hasta; }

// A piece of lote l into *turno, its first or (alfinal) its last; false if none is left.
static bool tomadelote(std::atomic<uint64_t>* l, bool alfinal, int32_t* turno)
{
    uint64_t v = l->load();
    for (;;) {
        const uint32_t desde = uint32_t(v >> 32), hasta = uint32_t(v);
        if (desde >= hasta) return false;
        const uint64_t resto = alfinal ? lote(desde, hasta - 1) : lote(desde + 1, hasta);
        if (l->compare_exchange_weak(v, resto)) {
            *turno = int32_t(alfinal ? hasta - 1 : desde);
            return true;
        }
    }
}

// The next piece for thread hilo, or -1 once every lote is done.
static int32_t tomapieza(Decodificacion* d, uint32_t hilo)
{
    int32_t turno;
    if (tomadelote(&d->lotes[hilo], false, &turno)) return turno;
    for (;;) {
        std::atomic<uint64_t>* mayor = nullptr;
        uint32_t quedan = 0;
        for (uint32_t h = 0; h < d->hilos; h++) {
            const uint64_t v = d->lotes[h].load();
            const uint32_t desde = uint32_t(v >> 32), hasta = uint32_t(v);
            if (hasta > desde && hasta - desde > quedan) {
                mayor = &d->lotes[h];
                quedan = hasta - desde;
            }
        }
        if (!mayor) return -1;
        if (tomadelote(mayor, true, &turno)) return turno;
    }
}

// The turns cut into one lote a thread, with about as many frames each.
static void partelotes(Decodificacion* d)
{
    const Reparto* w = d->w;
    int64_t total = 0;
    for (int32_t i = 0; i < w->npiezas; i++) total += w->piezas[i].cuadros;
    int64_t hechos = 0;
    int32_t i = 0;
    for (uint32_t h = 0; h < d->hilos; h++) {
        const int32_t desde = i;
        const int64_t hasta = total * int64_t(h + 1) / int64_t(d->hilos);
        // A piece goes to the lote that holds its larger half; the last lote's end is the total,
        // so it takes every piece left.
        while (i < w->npiezas && hechos + w->piezas[i].cuadros / 2 < hasta)
            hechos += w->piezas[i++].cuadros;
        d->lotes[h] = lote(uint32_t(desde), uint32_t(i));
    }
}

static void acabapieza(Decodificacion* d)
{
    if (++d->hechas == d->w->npiezas) {
        std::lock_guard<std::mutex> l(d->cerrojo);
        d->acabadas.notify_all();
    }
}

// Rows of the piece until none is left to take.
static void tomatrozos(Decodificacion* d, Curso* c, FilaDia* f)
{
    int32_t cursor[CUADROS_PIEZA];
    int32_t anterior = -2;
    for (int32_t k = c->siguiente++; k < TROZOS_PIEZA; k = c->siguiente++) {
        decodificatrozo(c, k, k == anterior + 1, cursor, f);
        anterior = k;
        if (++c->hechos == TROZOS_PIEZA) acabapieza(d);
    }
}

enum : int64_t {
    BYTES_TIRA = 2,                                  // the fewest bytes a run takes: length, value
    ENTRADAS_LEIDAS = MESES * DIAS * CUADROS_PIEZA,  // index entries read at once
};
static uint8_t indice[ENTRADAS_LEIDAS * BYTES_ENTRADA];  // the frame index in one read, if it fits

// The file offset that the frame index gives frame e, or the end of the file past the index.
static int64_t desplazamientocuadro(int64_t e, const Reparto* w, bool leido)
{
    if (e >= w->entradas) return dimreg;
    if (leido) return valorentrada(indice + BYTES_ENTRADA * e);
    uint32_t v;
    return leeentrada(e, &v) ? int64_t(v) : dimreg;
}

// The most runs a piece's days can hold by the bytes the frame index gives them (never more
// than its frames can have), the most of any piece: each thread makes its run list once at
// that size instead of growing it along the read, which copies it and leaves up to half of it
// unused. Only a guess on a broken index: the read grows the list when it must.
static void midepiezas(Reparto* w)
{
    const int64_t largo = BYTES_ENTRADA * w->entradas;
    const bool leido =
        w->entradas <= ENTRADAS_LEIDAS && leedatos(OFS_DATOS, indice, largo) == largo;
    w->tirasmax = 0;
    for (int32_t i = 0; i < w->npiezas; i++) {
        const Pieza& p = w->piezas[i];
        int64_t bytes = 0;
        for (int32_t j = p.primerdia; j < p.primerdia + p.dias; j++) {
            const DiaPieza& dia = w->dias[j];
            const int64_t desde = desplazamientocuadro(dia.entrada, w, leido);
            const int64_t hasta = desplazamientocuadro(dia.entrada + dia.cuadros, w, leido);
            bytes += std::max<int64_t>(0, std::min<int64_t>(hasta, dimreg) - desde);
        }
        const int64_t tiras = bytes / BYTES_TIRA;
        w->tirasmax = std::max<int64_t>(
            w->tirasmax, std::min<int64_t>(tiras, int64_t(p.cuadros) * PIXELES_MODELO));
    }
}

// The piece of turn turno; pieces that run together start on different rows.
static void decodificapieza(Decodificacion* d, Taller* t, int32_t turno, uint32_t hilo)
{
    const Reparto* w = d->w;
    const Pieza& p = w->piezas[turno];
    const size_t tiras = size_t(w->tirasmax);
    if (t->dia.tiras.size() < tiras) {
        t->dia.tiras.clear();  // nothing to keep: the list is made at its size, not doubled
        t->dia.tiras.resize(tiras);
    }
    t->dia.cuadros = t->dia.dias = 0;
    for (int32_t j = p.primerdia; j < p.primerdia + p.dias; j++)
        leedia(&t->tramo, &t->dia, w->dias[j].entrada, w->dias[j].cuadros, w->dias[j].hora);
    if (t->dia.cuadros == 0) {
        acabapieza(d);
        return;
    }
    Curso* c = &d->cursos[turno];
    c->dia = &t->dia;
    c->ngrupos = agrupacuadros(&t->dia, c->grupos);
    c->umbral = d->umbral;
    c->destino = Destino{p.mes, clavepieza(p.mes, p.orden), claves,
                         t->dia.cuadros * int32_t(LUZ_FONDO), d->varios};
    c->inicio = d->varios ? int32_t((int64_t(turno) * FILAS_SALTO) % ALTO_MODELO) : 0;
    c->siguiente = c->hechos = 0;
    // Other threads take rows of the piece only once no piece is left to start, so this
    // thread's day is not read again before they are done with it.
    d->encurso[hilo] = turno;
    tomatrozos(d, c, &t->fila);
    d->encurso[hilo] = -1;
}

// The running piece with most rows left to take, or none.
static Curso* piezaabierta(Decodificacion* d)
{
    Curso* mejor = nullptr;
    int32_t quedan = 0;
    for (uint32_t h = 0; h < d->hilos; h++) {
        const int32_t turno = d->encurso[h].load();
        if (turno < 0) continue;
        Curso* c = &d->cursos[turno];
        const int32_t n = TROZOS_PIEZA - c->siguiente.load();
        if (n > quedan) {
            mejor = c;
            quedan = n;
        }
    }
    return mejor;
}

enum : int32_t { FILAS_FONDO = 8 };  // rows of the background rule a thread takes at a time

// The rows from y on with their light sums whole in the map, and their partial sums back to zero.
static void cierraluz(int32_t y, int32_t filas)
{
    for (int32_t i = y; i < y + filas; i++) {
        if (filascomunes[i].luzpendiente.load(std::memory_order_relaxed) == 0) continue;
        vuelcaluzcomun(i);
        filascomunes[i].luzpendiente.store(0, std::memory_order_relaxed);
    }
}

// Nothing known of the keys of any row: every pixel without one.
static void abreclaves()
{
    std::fill(claves, claves + PIXELES_MODELO, uint16_t(CLAVE_NINGUNA));
    for (FilaComun& fc : filascomunes) {
        std::fill(fc.sinclave, fc.sinclave + BLOQUES_FILA, ~uint32_t(0));
        std::fill(fc.cotaclave, fc.cotaclave + BLOQUES_FILA, uint16_t(0));
    }
}

// A pixel is background in the month of its first light, if that light was 255: the rows from
// y on; returns how many.
static int32_t ponfondo(int32_t y, int32_t filas)
{
    int32_t n = 0;
    uint8_t* marcas = &mapafondo[0][0];
    for (int32_t p = y * ANCHO_MODELO; p < (y + filas) * ANCHO_MODELO; p++) {
        const uint16_t c = claves[p];
        if (c == CLAVE_NINGUNA || (c & 1u) != 0) continue;
        (&mapahoras[mesdeclave(c)][0][0])[p] |= BIT_FONDO;
        marcas[p] = 1;
        n++;
    }
    return n;
}

static bool piezasacabadas(const void* datos)
{
    const Decodificacion* d = static_cast<const Decodificacion*>(datos);
    return d->hechas.load() == d->w->npiezas;
}

// The last rows of the pieces are written within moments of one another.
static void esperapiezas(Decodificacion* d)
{
    if (esperaactiva(piezasacabadas, d)) return;
    std::unique_lock<std::mutex> l(d->cerrojo);
    d->acabadas.wait(l, [d] { return d->hechas.load() == d->w->npiezas; });
}

static void decodificaparte(void* datos, uint32_t hilo)
{
    Decodificacion* d = static_cast<Decodificacion*>(datos);
    if (!talleres[hilo]) talleres[hilo].reset(new Taller());
    Taller* t = talleres[hilo].get();
    for (int32_t i = tomapieza(d, hilo); i >= 0; i = tomapieza(d, hilo))
        decodificapieza(d, t, i, hilo);
    for (Curso* c = piezaabierta(d); c; c = piezaabierta(d)) tomatrozos(d, c, &t->fila);
#ifdef OMBRA_X86_64
    _mm_sfence();  // the rows streamed on one thread are in memory before anyone reads the map
#endif
    esperapiezas(d);
    int32_t n = 0;
    for (int32_t y = d->banda++ * FILAS_FONDO; y < ALTO_MODELO; y = d->banda++ * FILAS_FONDO) {
        const int32_t filas = std::min<int32_t>(FILAS_FONDO, ALTO_MODELO - y);
        cierraluz(y, filas);
        n += ponfondo(y, filas);
    }
    d->fondo += n;
}

// Each decoding thread holds the runs of its piece, and the threads end together: the threads
// of a decode are as many as the budget holds the runs of the scene's largest piece. A scene of
// every day has about 1 MB of runs a piece: seventeen threads, and fifteen keep the viewer
// under 90 MB.
static uint32_t cuentahilos(const Reparto* w, uint32_t hilos)
{
    if (hilos < 2 || w->npiezas < 2) return 1;
    const int64_t pieza = std::max<int64_t>(1, w->tirasmax * int64_t(sizeof(Tira)));
    const int64_t caben = PRESUPUESTO_TIRAS / pieza;
    return uint32_t(std::max<int64_t>(1, std::min<int64_t>({hilos, w->npiezas, caben})));
}

uint32_t hilosdecodificacion(uint32_t hilos)
{
    std::unique_ptr<Reparto> w(new Reparto);
    reparte(w.get());
    midepiezas(w.get());
    return cuentahilos(w.get(), hilos);
}

void decodificacuadros(uint32_t hilos)
{
    std::unique_ptr<Reparto> w(new Reparto);
    reparte(w.get());
    if (w->npiezas == 0) return;
    midepiezas(w.get());
    abreclaves();
    std::unique_ptr<Decodificacion> d(new Decodificacion);
    d->w = w.get();
    d->umbral = leecampo(OFS_UMBRAL);
    d->hilos = cuentahilos(w.get(), hilos);
    d->varios = d->hilos > 1;
    d->hechas = d->banda = d->fondo = 0;
    partelotes(d.get());
    for (uint32_t h = 0; h < HILOS_MAXIMO; h++) d->encurso[h] = -1;
    ejecutaenhilos(d->hilos, decodificaparte, d.get());
    fondo += d->fondo;
}

void actualizamapas() { decodificacuadros(hilosmaquina()); }
