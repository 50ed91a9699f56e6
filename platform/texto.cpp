// Windows-1252 <-> UTF-8. The code page equals Unicode except in 0x80-0x9F, which one table
// gives; its five unassigned bytes map to the C1 controls so that a round trip keeps them.
#include "platform/texto.h"

#include <cstring>

enum : uint32_t {
    PRIMERO_TABLA = 0x80,  // first byte the table covers
    LARGO_TABLA = 32,      // 0x80-0x9F
    FIN_ASCII = 0x80,
    FIN_DOS_BYTES = 0x800,
    FIN_TRES_BYTES = 0x10000,
    FIN_UNICODE = 0x110000,
    INICIO_SUSTITUTOS = 0xD800,
    FIN_SUSTITUTOS = 0xE000,
    FIN_LATIN1 = 0x100,
};

static const uint16_t CP1252_ALTOS[LARGO_TABLA] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80-0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88-0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90-0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98-0x9F
};
static_assert(sizeof(CP1252_ALTOS) / sizeof(CP1252_ALTOS[0]) == LARGO_TABLA, "0x80-0x9F");

static const char SUSTITUTO = '?';

static uint32_t unicode1252(uint8_t b)
{
    bool tabla = b >= PRIMERO_TABLA && b < PRIMERO_TABLA + LARGO_TABLA;
    return tabla ? CP1252_ALTOS[b - PRIMERO_TABLA] : b;
}

// Byte of the code page for a code point, or SUSTITUTO.
static char byte1252(uint32_t c)
{
    for (uint32_t i = 0; i < LARGO_TABLA; i++)
        if (CP1252_ALTOS[i] == c) return char(PRIMERO_TABLA + i);
    bool directo = c < PRIMERO_TABLA || (c >= PRIMERO_TABLA + LARGO_TABLA && c < FIN_LATIN1);
    return directo ? char(c) : SUSTITUTO;
}

// Writes the UTF-8 form of c into s; returns its length.
static int32_t codificautf8(uint32_t c, uint8_t* s)
{
    if (c < FIN_ASCII) {
        s[0] = uint8_t(c);
        return 1;
    }
    if (c < FIN_DOS_BYTES) {
        s[0] = uint8_t(0xC0 | (c >> 6));
        s[1] = uint8_t(0x80 | (c & 0x3F));
        return 2;
    }
    s[0] = uint8_t(0xE0 | (c >> 12));
    s[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    s[2] = uint8_t(0x80 | (c & 0x3F));
    return 3;
}

bool pasaautf8(char* destino, int32_t capacidad, const char* origen)
{
    if (capacidad <= 0) return false;
    int32_t n = 0;
    for (const char* p = origen; *p; p++) {
        uint8_t bytes[4];
        int32_t largo = codificautf8(unicode1252(uint8_t(*p)), bytes);
        if (n + largo >= capacidad) {
            destino[n] = 0;
            return false;
        }
        std::memcpy(destino + n, bytes, size_t(largo));
        n += largo;
    }
    destino[n] = 0;
    return true;
}

// Bytes of the sequence that a lead byte starts; 0 for a byte that cannot start one.
static int32_t largosecuencia(uint8_t b)
{
    static const struct {
        uint8_t tope;   // lead bytes below this one...
        int32_t largo;  // ...start a sequence of this length
    } PRIMEROS[] = {{0x80, 1}, {0xC0, 0}, {0xE0, 2}, {0xF0, 3}, {0xF8, 4}};
    for (const auto& p : PRIMEROS)
        if (b < p.tope) return p.largo;
    return 0;
}

// Decodes one UTF-8 character at s. Returns the bytes it takes (at least 1) and sets c, or
// sets valido to false for a malformed, overlong or surrogate sequence (then 1 byte is eaten).
static int32_t decodificautf8(const uint8_t* s, uint32_t* c, bool* valido)
{
    static const uint32_t MINIMO[4] = {0, FIN_ASCII, FIN_DOS_BYTES, FIN_TRES_BYTES};
    int32_t largo = largosecuencia(s[0]);
    *valido = false;
    if (largo == 0) return 1;
    uint32_t v = largo == 1 ? s[0] : s[0] & (0x7Fu >> largo);
    for (int32_t i = 1; i < largo; i++) {
        if ((s[i] & 0xC0) != 0x80) return 1;
        v = (v << 6) | (s[i] & 0x3F);
    }
    bool sustituto = v >= INICIO_SUSTITUTOS && v < FIN_SUSTITUTOS;
    if (v < MINIMO[largo - 1] || v >= FIN_UNICODE || sustituto) return 1;
    *c = v;
    *valido = true;
    return largo;
}

bool pasaa1252(char* destino, int32_t capacidad, const char* origen)
{
    if (capacidad <= 0) return false;
    int32_t n = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(origen);
    while (*p) {
        if (n + 1 >= capacidad) {
            destino[n] = 0;
            return false;
        }
        uint32_t c = 0;
        bool valido = false;
        p += decodificautf8(p, &c, &valido);
        destino[n++] = valido ? byte1252(c) : SUSTITUTO;
    }
    destino[n] = 0;
    return true;
}
