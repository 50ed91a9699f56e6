// Frame runs: reads a day's frames from the scene file, piece by piece as far as they reach,
// into the list of runs that the row decoder walks; format errors are reported here.
#include "engine/calendario.h"
#include "engine/local.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>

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
    BYTES_CORRIDA_MAX = 4,     // three length bytes and the value
    LECTURA_DIA = 256 * 1024,  // first read of a day's frames
};

static void empiezatramo(Tramo* t, int64_t inicio)
{
    t->inicio = t->fin = inicio;
    t->final = false;
}

// Reads on until the bytes [pos, pos + n) are held or the file has ended. What lies before pos
// has been read into runs, so it makes room instead of the buffer growing with the day.
static void aseguratramo(Tramo* t, int64_t pos, int64_t n)
{
    if (!t->final && pos + n > t->fin && pos > t->inicio && pos <= t->fin) {
        std::memmove(t->bytes.data(), t->bytes.data() + (pos - t->inicio), size_t(t->fin - pos));
        t->inicio = pos;
    }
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
static int64_t leecorridas(const Tramo* t, int64_t i, Dia* dia, int32_t* n, int32_t* cubiertos)
{
    const uint8_t* b = t->bytes.data();
    const int64_t ultimo = t->fin - t->inicio - BYTES_CORRIDA_MAX;
    Tira* tiras = dia->tiras.data();
    const int32_t cabe = int32_t(dia->tiras.size());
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

void leedia(Tramo* t, Dia* dia, int64_t entrada, int32_t cuadros, uint8_t hora)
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
