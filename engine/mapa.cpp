// Hour map: the decoder of the run-length frames of a scene, the background count of a stored
// map, the per-point shade and sun queries, and the whole-region pass of the model view with
// its monthly statistics.
#include "engine/mapa.h"

#include "engine/calendario.h"
#include "engine/local.h"
#include "scene/fichero.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

uint32_t mapahoras[12][600][800];  // shade hours and background flag
uint32_t* pmapahoras = &mapahoras[0][0][0];
int32_t mapapixel[600][800];  // light sum of every pixel
int32_t fondo;                // background pixels of the scene
int32_t hsolanual[4];         // selected daylight hours, per selection
int32_t areasombmes[12];      // shade hours of the last pass, per month
float estad[4][13][3];        // statistics blocks
float* pestad = &estad[0][0][0];

static_assert(sizeof mapahoras == TAM_MAPA_GUARDADO, "the stored hour map fills mapahoras");

enum : int32_t {
    LUZ_FONDO = 255,                // light value of a background pixel
    HORA_ULTIMA = 31,               // last hour with a bit; bit 31 is the background flag
    CUADROS_DIA = HORA_ULTIMA + 1,  // frames of hours 0 to 31
};
static const uint32_t MASCARA_HORAS = 0x00FFFFFFu;  // the 24 hour bits that are counted

static const char AVISO_FORMATO[] = "error de tipo de dato en archivo de regisgtro\n";

// ---- frame decoding -------------------------------------------------------------------------
//
// A day's frames are decoded together, one screen row at a time: each frame keeps a cursor on
// its runs, every frame adds its part of the row to small row tables (shade bits, light sum,
// first light 255), and the row goes into the hour map once per day. Months share nothing but
// the light sums, so they are decoded on several threads; which month saw a pixel's first light
// (the background rule) is settled after all months are done.

enum : uint8_t { CORRIDA_BIEN, CORRIDA_MALA, CORRIDA_FIN };

// What a month learnt about a pixel: no light yet, first light 255, first light another value.
enum : uint8_t { LUZ_NINGUNA, LUZ_PRIMERA_BLANCA, LUZ_PRIMERA_OTRA };

// One run as read from the file: CORRIDA_MALA is a format error whose value fills the rest of
// the frame, CORRIDA_FIN a run cut by the end of the file.
struct Corrida {
    int64_t siguiente;  // file offset after the value byte
    uint32_t largo;
    uint8_t valor;
    uint8_t estado;
};

static const uint8_t BYTES_LARGO[4] = {1, 1, 2, 3};  // length bytes by the top two bits
static const uint32_t BITS_LARGO = 0x3Fu;            // length bits of the first length byte
enum : int64_t {
    BYTES_CORRIDA_MAX = 4,     // three length bytes and the value
    LECTURA_DIA = 256 * 1024,  // first read of a day's frames
};

// The bytes of one day's frames as far as the decoder has read them: file offsets
// inicio up to fin; final once a read came back short (fin is then the end of the file).
struct Tramo {
    std::vector<uint8_t> bytes;
    int64_t inicio;
    int64_t fin;
    bool final;
};

static void empiezatramo(Tramo* t, int64_t inicio)
{
    t->inicio = t->fin = inicio;
    t->final = false;
}

// Reads on until the bytes [pos, pos + n) are held or the file has ended.
static void aseguratramo(Tramo* t, int64_t pos, int64_t n)
{
    while (!t->final && pos + n > t->fin) {
        int64_t tenidos = t->fin - t->inicio;
        int64_t pide = tenidos < LECTURA_DIA ? LECTURA_DIA : tenidos;
        if (t->bytes.size() < size_t(tenidos + pide)) t->bytes.resize(size_t(tenidos + pide));
        int64_t leidos = leedatos(t->fin, t->bytes.data() + tenidos, pide);
        if (leidos < 0) leidos = 0;
        t->fin += leidos;
        if (leidos < pide) t->final = true;
    }
}

static Corrida leecorrida(const Tramo* t, int64_t pos)
{
    Corrida c = {pos, 0, 0, CORRIDA_FIN};
    if (pos < t->inicio || pos >= t->fin) return c;
    const uint8_t* b = t->bytes.data() + (pos - t->inicio);
    uint8_t primero = b[0];
    uint8_t clase = primero >> 6;
    int32_t bytes = BYTES_LARGO[clase];
    if (pos + bytes > t->fin) return c;
    uint32_t largo = primero & BITS_LARGO;
    for (int32_t i = 1; i < bytes; i++) largo = largo << 8 | b[i];
    if (pos + bytes >= t->fin) return c;
    c.valor = b[bytes];
    c.siguiente = pos + bytes + 1;
    c.largo = largo;
    c.estado = (clase == 0 || largo == 0) ? CORRIDA_MALA : CORRIDA_BIEN;
    return c;
}

// A run as the day decode uses it, in 32 bits: its value (low byte) up to the scan index in the
// upper bits (exclusive; 480,000 fits 24 bits).
typedef uint32_t Tira;
static Tira tira(int32_t fin, uint8_t valor) { return uint32_t(fin) << 8 | valor; }
static int32_t fintira(Tira t) { return int32_t(t >> 8); }
static uint8_t valortira(Tira t) { return uint8_t(t); }

// The runs of a day's frames, read once: frame k owns tiras[primera[k]] up to primera[k + 1],
// and gives values to its first validos[k] pixels (fewer when the file ends inside it).
struct Dia {
    int32_t cuadros;
    int32_t primera[CUADROS_DIA + 1];
    int32_t validos[CUADROS_DIA];
    std::vector<Tira> tiras;
    int32_t dias;                    // days together, up to 32 frames in all
    int32_t desde[CUADROS_DIA + 1];  // day j owns the frames desde[j] up to desde[j + 1]
    uint8_t hora[CUADROS_DIA];       // the hour of each day's first frame
};

// The runs from byte i of the held bytes while each one's four bytes are held and the run list
// has room, the same as leecorrida one by one; returns where it stopped.
static int64_t leecorridas(const Tramo* t, int64_t i, Dia* dia, int32_t* n, int32_t* cubiertos)
{
    const uint8_t* b = t->bytes.data();
    const int64_t ultimo = t->fin - t->inicio - BYTES_CORRIDA_MAX;
    Tira* tiras = dia->tiras.data();
    const int32_t cabe = int32_t(dia->tiras.size());
    int32_t k = *n, hechos = *cubiertos;
    while (hechos < PIXELES_MODELO && i <= ultimo && k < cabe) {
        // The next run's start from the first byte alone: the rest is off that chain.
        const uint32_t primero = b[i];
        const uint32_t bytes = (primero >> 6) + (primero < 64);
        const int64_t siguiente = i + 1 + bytes;
        const uint32_t w =
            primero << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | uint32_t(b[i + 3]);
        const uint32_t clase = w >> 30;
        const uint32_t largo = (w >> (32 - 8 * bytes)) & ((1u << (8 * bytes - 2)) - 1u);
        const uint8_t valor = uint8_t(w >> (24 - 8 * bytes));
        int32_t fin;
        if (clase == 0 || largo == 0) {
            std::printf("%s", AVISO_FORMATO);
            fin = PIXELES_MODELO;
        } else {
            fin = largo >= uint32_t(PIXELES_MODELO - hechos) ? PIXELES_MODELO
                                                             : hechos + int32_t(largo);
        }
        tiras[k++] = tira(fin, valor);
        hechos = fin;
        i = siguiente;
    }
    *n = k;
    *cubiertos = hechos;
    return i;
}

// Reads one frame's runs from pos into the day, reading the file on as needed, and returns
// where the next frame starts; *cortado when the file ends inside this frame. Format errors
// are reported here.
static int64_t leecuadro(Tramo* t, Dia* dia, int64_t pos, bool* cortado)
{
    int32_t k = dia->cuadros++;
    int32_t n = dia->primera[k];
    int32_t cubiertos = 0;
    while (cubiertos < PIXELES_MODELO) {
        aseguratramo(t, pos, BYTES_CORRIDA_MAX);
        if (pos >= t->inicio && pos + BYTES_CORRIDA_MAX <= t->fin) {
            if (size_t(n) == dia->tiras.size())
                dia->tiras.resize(dia->tiras.size() + dia->tiras.size() / 2 + 4096);
            pos = t->inicio + leecorridas(t, pos - t->inicio, dia, &n, &cubiertos);
            continue;
        }
        Corrida c = leecorrida(t, pos);
        if (c.estado == CORRIDA_FIN) {
            *cortado = true;
            pos = t->fin;
            break;
        }
        pos = c.siguiente;
        bool mala = c.estado == CORRIDA_MALA;
        if (mala) std::printf("%s", AVISO_FORMATO);
        int32_t fin = mala || c.largo >= uint32_t(PIXELES_MODELO - cubiertos)
                          ? PIXELES_MODELO
                          : cubiertos + int32_t(c.largo);
        if (size_t(n) == dia->tiras.size())
            dia->tiras.resize(dia->tiras.size() + dia->tiras.size() / 2 + 4096);
        dia->tiras[size_t(n++)] = tira(fin, c.valor);
        cubiertos = fin;
    }
    dia->validos[k] = cubiertos;
    dia->primera[k + 1] = n;
    return pos;
}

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

// The day's frames are hours hora, hora + 1, ...; hours past 31 have no bit to set, so the day
// stops there. A frame cut by the end of the file adds what it reached and ends the day. The
// day joins the others already read; *dia has room for its frames.
static void leedia(Tramo* t, Dia* dia, int64_t entrada, int32_t cuadros, uint8_t hora)
{
    int64_t donde = OFS_DATOS + 4 * entrada;
    uint8_t indice[4];
    if (entrada < 0 || hora > HORA_ULTIMA || leedatos(donde, indice, 4) != 4) return;
    uint32_t primero;
    std::memcpy(&primero, indice, sizeof primero);
    const int32_t hasta = dia->cuadros + cuadros;
    empiezatramo(t, primero);
    if (dia->cuadros == 0) dia->primera[0] = 0;
    dia->desde[dia->dias] = dia->cuadros;
    dia->hora[dia->dias] = hora;
    int64_t pos = primero;
    bool cortado = false;
    while (dia->cuadros < hasta && !cortado) pos = leecuadro(t, dia, pos, &cortado);
    dia->desde[++dia->dias] = dia->cuadros;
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

static void marcafila(const uint32_t* __restrict w, int32_t n, uint32_t* __restrict marcas)
{
    for (int32_t i = 0; i < n; i++) marcas[i] |= w[i];
}

void fondodefila(int32_t y, uint8_t* fondos)
{
    uint32_t marcas[ANCHO_MODELO];
    std::memset(marcas, 0, sizeof marcas);
    for (int32_t m = 0; m < MESES; m++) marcafila(&mapahoras[m][y][0], ANCHO_MODELO, marcas);
    for (int32_t x = 0; x < ANCHO_MODELO; x++) fondos[x] = (marcas[x] & BIT_FONDO) != 0;
}

int32_t cuentafondo()
{
    uint32_t marcas[ANCHO_MODELO];
    int32_t n = 0;
    for (int32_t y = 0; y < ALTO_MODELO; y++) {
        std::memset(marcas, 0, sizeof marcas);
        for (int32_t m = 0; m < MESES; m++) marcafila(&mapahoras[m][y][0], ANCHO_MODELO, marcas);
        for (int32_t x = 0; x < ANCHO_MODELO; x++) n += (marcas[x] & BIT_FONDO) != 0;
    }
    fondo = n;
    return n;
}

void iniciamapas()
{
    std::memset(mapahoras, 0, sizeof mapahoras);
    iniciasumasluz();
}

void iniciasumasluz()
{
    std::memset(mapapixel, 0, sizeof mapapixel);
    fondo = 0;
}

// ---- per-point queries ----------------------------------------------------------------------

uint8_t masktodig(int32_t mask)
{
    return uint8_t(__builtin_popcount(uint32_t(mask) & MASCARA_HORAS));
}

int32_t maxmin(int32_t a, int32_t b, uint8_t modo)
{
    if (modo == 0) return b < a ? b : a;
    return b > a ? b : a;
}

int32_t horassombpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s)
{
    if (onscrmeses[s][mes] == 0) return 0;
    uint32_t w = mapahoras[mes][y][x];
    int32_t total = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint8_t primero = tramosdias[mes][k];
        total += masktodig(int32_t(w & maskhoras[s] & maskanual[mes][primero])) *
                 multdiastramo[s][mes][k];
    }
    areasombmes[mes] += total;
    return total;
}

// Daylight of the reference day: the hours the frames describe.
uint32_t maskreferencia(uint8_t mes)
{
    uint8_t r = uint8_t(uint32_t(diareferencia()) - 1u);
    return r < DIAS ? maskanual[mes][r] : 0u;
}

int32_t horassolpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s)
{
    if (onscrmeses[s][mes] == 0) return 0;
    uint32_t w = mapahoras[mes][y][x];
    uint32_t referencia = maskreferencia(mes);
    int32_t total = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint32_t luz = maskanual[mes][tramosdias[mes][k]];
        uint32_t sol = ((luz ^ w) & ~BIT_FONDO) & maskhoras[s] & luz & referencia;
        total += masktodig(int32_t(sol)) * multdiastramo[s][mes][k];
    }
    return total;
}

static bool seleccionado(int32_t bits, uint8_t i, const uint8_t* tabla)
{
    return bits == 0 ? tabla[i] != 0 : (uint32_t(bits) >> i & 1u) != 0;
}

int32_t horasintervalo(uint8_t s, int32_t bitsmes, int32_t bitsdia)
{
    int32_t total = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        if (!seleccionado(bitsmes, m, onscrmeses[s])) continue;
        for (uint8_t d = 0; d < diasdelmes(m); d++)
            if (seleccionado(bitsdia, d, onscrdias[s]))
                total += masktodig(int32_t(maskhoras[s] & maskanual[m][d]));
    }
    return total;
}

// ---- whole-region pass ----------------------------------------------------------------------

enum : int32_t {
    NIBBLES_HORAS = 6,    // the 24 hour bits as six 4-bit groups
    DIAS_TABLA_MAX = 63,  // 4 hours x 63 days still fit a byte of the nibble tables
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
#endif

// The fastest form the processor runs: vector shuffles, then the popcnt instruction, then
// plain code.
static SumaFila eligesumafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return sumafilaavx2;
    if (__builtin_cpu_supports("popcnt")) return sumafilapopcnt;
#endif
    return sumafilaportable;
}

int32_t sumaregion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t s, int32_t* totales)
{
    static const SumaFila sumafila = eligesumafila();
    if (x2 < x1 || y2 < y1) return 0;
    const int32_t ancho = x2 - x1 + 1;
    Segmentos meses[MESES];
    for (uint8_t m = 0; m < MESES; m++) {
        meses[m].n = 0;
        if (onscrmeses[s][m]) preparasegmentos(m, s, &meses[m]);
    }
    int64_t pormes[MESES] = {};
    uint32_t marcas[ANCHO_MODELO];
    int32_t fondoregion = 0;
    for (int32_t y = y1; y <= y2; y++) {
        int32_t* tot = totales + int64_t(y - y1) * ancho;
        std::memset(tot, 0, sizeof(int32_t) * size_t(ancho));
        std::memset(marcas, 0, sizeof(uint32_t) * size_t(ancho));
        for (uint8_t m = 0; m < MESES; m++) {
            const uint32_t* w = &mapahoras[m][y][x1];
            if (meses[m].n == 0)
                marcafila(w, ancho, marcas);
            else
                pormes[m] += sumafila(w, ancho, &meses[m], tot, marcas);
        }
        for (int32_t i = 0; i < ancho; i++)
            fondoregion += tot[i] == 0 && (marcas[i] & BIT_FONDO) != 0;
    }
    bool sombra = false;
    for (uint8_t m = 0; m < MESES; m++) {
        areasombmes[m] += int32_t(pormes[m]);
        sombra = sombra || pormes[m] != 0;
    }
    // Shade in a selection without daylight hours (a broken scene): the tones divide by it.
    if (sombra && hsolanual[s] == 0) hsolanual[s] = 1;
    return fondoregion;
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

void llenamapahoras()
{
    int32_t tipo = leecampo(OFS_TIPO);
    if (tipo == TIPO_CUADROS) {
        actualizamapas();
    } else if (tipo == TIPO_MAPA) {
        // Straight from the file into the map, which has the stored map's layout; what a short
        // file lacks is empty.
        uint8_t* destino = reinterpret_cast<uint8_t*>(pmapahoras);
        int64_t leidos = leedatos(OFS_DATOS, destino, TAM_MAPA_GUARDADO);
        if (leidos < 0) leidos = 0;
        std::memset(destino + leidos, 0, size_t(TAM_MAPA_GUARDADO - leidos));
        cuentafondo();
    }
}
