// Frame runs: reads a day's frames from the scene file, piece by piece as far as they reach,
// into the list of runs that the row decoder walks; format errors are reported here.
#include "engine/calendario.h"
#include "engine/local.h"
#include "engine/vectores.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

static const char AVISO_FORMATO[] = "error de tipo de dato en archivo de regisgtro\n";

enum : uint8_t { CORRIDA_BIEN, CORRIDA_MALA, CORRIDA_FIN };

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
    BYTES_CORRIDA_MAX = 4,                               // three length bytes and the value
    LECTURA_DIA = 256 * 1024,                            // first read of a day's frames
    VENTANA = 64,                                        // bytes of a wide vector
    NIVELES_SALTO = 5,                                   // steps of 1, 2, 4, 8 and 16 runs
    CORRIDAS_GRUPO = 16,                                 // runs a step of the vector reader
    ALCANCE_GRUPO = CORRIDAS_GRUPO * BYTES_CORRIDA_MAX,  // bytes a step's runs may take
    TROZO_SALTOS = 16 * 1024,                            // bytes whose steps are found at once
    // Each level of steps reads one window past the one after it.
    LARGO_NIVEL = TROZO_SALTOS + (NIVELES_SALTO + 1) * VENTANA,
    HOLGURA = (NIVELES_SALTO + 2) * VENTANA,  // bytes past the held ones that the windows read
};

static void empiezatramo(Tramo* t, int64_t inicio)
{
    t->inicio = t->fin = inicio;
    t->saltosdesde = t->saltoshasta = 0;
    t->final = false;
}

// Reads on until the bytes [pos, pos + n) are held or the file has ended. What lies before pos
// has been read into runs, so it makes room instead of the buffer growing with the day.
static void aseguratramo(Tramo* t, int64_t pos, int64_t n)
{
    if (!t->final && pos + n > t->fin && pos > t->inicio && pos <= t->fin) {
        std::memmove(t->bytes.data(), t->bytes.data() + (pos - t->inicio), size_t(t->fin - pos));
        t->inicio = pos;
        t->saltosdesde = t->saltoshasta = 0;
    }
    while (!t->final && pos + n > t->fin) {
        int64_t tenidos = t->fin - t->inicio;
        int64_t pide = tenidos < LECTURA_DIA ? LECTURA_DIA : tenidos;
        if (t->bytes.size() < size_t(tenidos + pide + HOLGURA))
            t->bytes.resize(size_t(tenidos + pide + HOLGURA));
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

// One run from its four bytes as a big-endian word (bytes: its length bytes): where it ends
// after hechos pixels, and its value; a format error ends the frame and prints its message.
static inline int32_t fincorrida(uint32_t w, uint32_t bytes, int32_t hechos, uint8_t* valor)
{
    const uint32_t clase = w >> 30;
    const uint32_t largo = (w >> (32 - 8 * bytes)) & ((1u << (8 * bytes - 2)) - 1u);
    *valor = uint8_t(w >> (24 - 8 * bytes));
    if (clase == 0 || largo == 0) {
        std::printf("%s", AVISO_FORMATO);
        return PIXELES_MODELO;
    }
    return largo >= uint32_t(PIXELES_MODELO - hechos) ? PIXELES_MODELO : hechos + int32_t(largo);
}

static uint32_t bytesdelargo(uint32_t primero) { return (primero >> 6) + (primero < 64); }

#ifdef OMBRA_X86_64
ABRE_VECTORES_ANCHOS
#define VECTORES_CORRIDAS __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// From each of 64 bytes taken as a run's first byte to the next run's: the length bytes and the
// value.
VECTORES_CORRIDAS static inline __m512i pasosventana(const uint8_t* p)
{
    const __m512i uno = _mm512_set1_epi8(1), dos = _mm512_set1_epi8(2);
    const __m512i v = _mm512_loadu_si512(p);
    const __m512i r = _mm512_mask_add_epi8(dos, _mm512_movepi8_mask(v), dos, uno);
    return _mm512_mask_add_epi8(r, _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(char(0xC0))), r, uno);
}

// A window of steps doubled: from where each step lands, its step again. Steps of up to eight
// runs land within the next window.
VECTORES_CORRIDAS static inline __m512i doblasaltos(__m512i a, __m512i siguiente)
{
    const __m512i orden = _mm512_set_epi8(
        63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
        40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
        17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm512_add_epi8(a, _mm512_permutex2var_epi8(a, _mm512_add_epi8(orden, a), siguiente));
}

// The steps of the n bytes from b on, level after level into s (LARGO_NIVEL bytes a level);
// a level needs the one below it one window further.
VECTORES_CORRIDAS static void calculasaltos(const uint8_t* b, uint8_t* s, int64_t n)
{
    const int64_t ventanas = (n + VENTANA - 1) / VENTANA + NIVELES_SALTO - 1;
    for (int64_t w = 0; w < ventanas; w++)
        _mm512_storeu_si512(s + w * VENTANA, pasosventana(b + w * VENTANA));
    for (int64_t nivel = 1; nivel < NIVELES_SALTO; nivel++) {
        const uint8_t* antes = s + (nivel - 1) * LARGO_NIVEL;
        uint8_t* ahora = s + nivel * LARGO_NIVEL;
        for (int64_t w = 0; w < ventanas - nivel; w++)
            _mm512_storeu_si512(ahora + w * VENTANA,
                                doblasaltos(_mm512_loadu_si512(antes + w * VENTANA),
                                            _mm512_loadu_si512(antes + (w + 1) * VENTANA)));
    }
}

// Sixteen runs a step while none of them is wrong or ends the frame, from the steps worked out
// ahead: where each run starts from the steps of 1, 2, 4 and 8 runs, its four bytes gathered
// as one word, the ends as running sums; the next step starts 16 runs on, so the steps do not
// wait on one another's bytes. What it leaves is read run by run.
VECTORES_CORRIDAS static int64_t leegrupos(const Tramo* t, int64_t i, Tira* tiras, int32_t cabe,
                                           int32_t* n, int32_t* cubiertos)
{
    static const uint64_t niveles[NIVELES_SALTO - 1] = {0xAAAAu, 0xCCCCu, 0xF0F0u, 0xFF00u};
    const __m512i cero = _mm512_setzero_si512();
    // Byte 4k + m of a word is byte 3 - m of run k: the words are big-endian.
    const __m512i abanico =
        _mm512_set_epi8(15, 15, 15, 15, 14, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12, 12, 11, 11, 11,
                        11, 10, 10, 10, 10, 9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5,
                        5, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    const __m512i bytesorden = _mm512_set1_epi32(0x00010203);
    // By the top two bits: how far the value lies below the word's top byte.
    const __m512i desplaza = _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 16, 16);
    const __m512i sinclase = _mm512_set1_epi32(0x3FFFFFFF), bajo = _mm512_set1_epi32(0xFF);
    const __m512i conclase = _mm512_set1_epi32(0x40000000);
    if (i < t->saltosdesde || i >= t->saltoshasta) return i;
    // The step's bytes and steps reached by pointers that move on together, each by one
    // addition from the step read, so that from one step to the next only that read waits.
    const uint8_t* b = t->bytes.data() + i;
    const uint8_t* s = t->saltos.data() + (i - t->saltosdesde);
    const uint8_t* const finsaltos = t->saltos.data() + (t->saltoshasta - t->saltosdesde);
    int32_t k = *n, hechos = *cubiertos;
    while (s < finsaltos && k + CORRIDAS_GRUPO <= cabe) {
        __m512i donde = cero;  // byte k: where run k starts
        for (int32_t nivel = 0; nivel < NIVELES_SALTO - 1; nivel++)
            donde = _mm512_mask_add_epi8(
                donde, niveles[nivel], donde,
                _mm512_permutexvar_epi8(donde, _mm512_loadu_si512(s + nivel * LARGO_NIVEL)));
        const __m512i indices =
            _mm512_add_epi8(_mm512_permutexvar_epi8(abanico, donde), bytesorden);
        const __m512i w = _mm512_permutexvar_epi8(indices, _mm512_loadu_si512(b));
        const __m512i x =
            _mm512_srlv_epi32(_mm512_and_si512(w, sinclase),
                              _mm512_permutexvar_epi32(_mm512_srli_epi32(w, 30), desplaza));
        const __m512i largo = _mm512_srli_epi32(x, 8);
        const __mmask16 malas =
            _mm512_cmplt_epu32_mask(w, conclase) | _mm512_cmpeq_epi32_mask(largo, cero);
        __m512i fin = _mm512_add_epi32(largo, _mm512_alignr_epi32(largo, cero, 15));
        fin = _mm512_add_epi32(fin, _mm512_alignr_epi32(fin, cero, 14));
        fin = _mm512_add_epi32(fin, _mm512_alignr_epi32(fin, cero, 12));
        fin = _mm512_add_epi32(fin, _mm512_alignr_epi32(fin, cero, 8));
        const int32_t total = _mm_extract_epi32(_mm512_extracti32x4_epi32(fin, 3), 3);
        if (malas != 0 || total >= PIXELES_MODELO - hechos) break;
        fin = _mm512_add_epi32(fin, _mm512_set1_epi32(hechos));
        _mm512_storeu_si512(tiras + k,
                            _mm512_or_si512(_mm512_slli_epi32(fin, 8), _mm512_and_si512(x, bajo)));
        hechos += total;
        k += CORRIDAS_GRUPO;
        const uint8_t paso = s[(NIVELES_SALTO - 1) * LARGO_NIVEL];
        s += paso;
        b += paso;
    }
    *n = k;
    *cubiertos = hechos;
    return int64_t(b - t->bytes.data());
}
#undef VECTORES_CORRIDAS
CIERRA_VECTORES_ANCHOS

// The vector reader, where the processor has its byte permutations: the steps worked out for a
// piece of the held bytes at a time, from where the reader stands.
static int64_t leecorridasagrupos(Tramo* t, int64_t i, Tira* tiras, int32_t cabe, int32_t* n,
                                  int32_t* cubiertos)
{
    static const bool puede = __builtin_cpu_supports("avx512f") &&
                              __builtin_cpu_supports("avx512bw") &&
                              __builtin_cpu_supports("avx512vbmi");
    if (!puede) return i;
    for (;;) {
        i = leegrupos(t, i, tiras, cabe, n, cubiertos);
        if (*cubiertos >= PIXELES_MODELO || *n + CORRIDAS_GRUPO > cabe) return i;
        if (i >= t->saltosdesde && i < t->saltoshasta)
            return i;  // the runs ahead are for one by one
        const int64_t quedan = t->fin - t->inicio - ALCANCE_GRUPO - i;
        if (quedan <= 0) return i;
        const int64_t trozo = quedan < TROZO_SALTOS ? quedan : TROZO_SALTOS;
        if (t->saltos.size() < size_t(NIVELES_SALTO * LARGO_NIVEL))
            t->saltos.resize(size_t(NIVELES_SALTO * LARGO_NIVEL));
        calculasaltos(t->bytes.data() + i, t->saltos.data(), trozo);
        t->saltosdesde = i;
        t->saltoshasta = i + trozo;
    }
}
#else
static int64_t leecorridasagrupos(Tramo*, int64_t i, Tira*, int32_t, int32_t*, int32_t*)
{
    return i;
}
#endif

// Two runs a step from eight bytes read at once: the second run's start comes from those bytes,
// so the chain from one run's start to the next is half as long. Stops at a frame's end.
static int64_t leecorridasdedos(const uint8_t* b, int64_t i, int64_t ultimo, Tira* tiras,
                                int32_t cabe, int32_t* n, int32_t* cubiertos)
{
    int32_t k = *n, hechos = *cubiertos;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (hechos < PIXELES_MODELO && i + 2 * BYTES_CORRIDA_MAX <= ultimo + BYTES_CORRIDA_MAX &&
           k + 2 <= cabe) {
        uint64_t ocho;
        std::memcpy(&ocho, b + i, sizeof ocho);
        const uint32_t n1 = bytesdelargo(uint32_t(ocho) & 0xFFu);
        const uint64_t resto = ocho >> (8 * (n1 + 1));
        const uint32_t n2 = bytesdelargo(uint32_t(resto) & 0xFFu);
        uint8_t valor;
        hechos = fincorrida(__builtin_bswap32(uint32_t(ocho)), n1, hechos, &valor);
        tiras[k++] = tira(hechos, valor);
        i += n1 + 1;
        if (hechos >= PIXELES_MODELO) break;
        hechos = fincorrida(__builtin_bswap32(uint32_t(resto)), n2, hechos, &valor);
        tiras[k++] = tira(hechos, valor);
        i += n2 + 1;
    }
#endif
    *n = k;
    *cubiertos = hechos;
    return i;
}

// The runs from byte i of the held bytes while each one's four bytes are held and the run list
// has room, the same as leecorrida one by one; returns where it stopped.
static int64_t leecorridas(Tramo* t, int64_t i, Dia* dia, int32_t* n, int32_t* cubiertos)
{
    const uint8_t* b = t->bytes.data();
    const int64_t ultimo = t->fin - t->inicio - BYTES_CORRIDA_MAX;
    Tira* tiras = dia->tiras.data();
    const int32_t cabe = int32_t(dia->tiras.size());
    i = leecorridasagrupos(t, i, tiras, cabe, n, cubiertos);
    i = leecorridasdedos(b, i, ultimo, tiras, cabe, n, cubiertos);
    int32_t k = *n, hechos = *cubiertos;
    while (hechos < PIXELES_MODELO && i <= ultimo && k < cabe) {
        // The next run's start from the first byte alone: the rest is off that chain.
        const uint32_t primero = b[i];
        const uint32_t bytes = bytesdelargo(primero);
        const uint32_t w =
            primero << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | uint32_t(b[i + 3]);
        uint8_t valor;
        hechos = fincorrida(w, bytes, hechos, &valor);
        tiras[k++] = tira(hechos, valor);
        i += 1 + bytes;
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

bool leeentrada(int64_t e, uint32_t* desplazamiento)
{
    uint8_t b[BYTES_ENTRADA];
    if (e < 0 || leedatos(OFS_DATOS + BYTES_ENTRADA * e, b, BYTES_ENTRADA) != BYTES_ENTRADA)
        return false;
    *desplazamiento = valorentrada(b);
    return true;
}

void leedia(Tramo* t, Dia* dia, int64_t entrada, int32_t cuadros, uint8_t hora)
{
    uint32_t primero;
    if (hora > HORA_ULTIMA || !leeentrada(entrada, &primero)) return;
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
