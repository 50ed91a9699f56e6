// One frame decoded on its own from the frame index: found by counting the frames stored
// before its day, then its runs read in scan order (bottom row first) into screen rows.
#include "engine/cuadrosuelto.h"

#include "engine/local.h"
#include "scene/fichero.h"

#include <cstring>
#include <vector>

enum : uint32_t { BITS_LARGO = 0x3Fu, LECTURA_CUADRO = 64 * 1024 };

// Number of the index entry of the day's first frame.
static int64_t primeraentrada(uint8_t mes, uint8_t dia)
{
    int64_t n = 0;
    for (uint8_t m = 0; m < mes; m++) n += cuadrosmes(m);
    for (uint8_t d = 0; d < dia; d++) n += cuadrosdia(mes, d);
    return n;
}

// The bytes from pos on, read in pieces as the runs need them.
struct Lector {
    std::vector<uint8_t> bytes;
    int64_t inicio, fin;
};

static bool asegura(Lector* l, int64_t pos, int64_t n)
{
    if (pos >= l->inicio && pos + n <= l->fin) return true;
    l->bytes.resize(LECTURA_CUADRO);
    int64_t leidos = leedatos(pos, l->bytes.data(), LECTURA_CUADRO);
    l->inicio = pos;
    l->fin = pos + (leidos > 0 ? leidos : 0);
    return pos + n <= l->fin;
}

// One run at pos: its length and value; false at the end of the file or on a bad length.
static bool leerun(Lector* l, int64_t* pos, uint32_t* largo, uint8_t* valor)
{
    if (!asegura(l, *pos, 1)) return false;
    uint8_t primero = l->bytes[size_t(*pos - l->inicio)];
    int32_t bytes = primero >> 6 == 3 ? 3 : primero >> 6 == 2 ? 2 : 1;
    if ((primero >> 6) == 0 || !asegura(l, *pos, bytes + 1)) return false;
    const uint8_t* b = l->bytes.data() + (*pos - l->inicio);
    uint32_t n = primero & BITS_LARGO;
    for (int32_t i = 1; i < bytes; i++) n = n << 8 | b[i];
    *valor = b[bytes];
    *largo = n;
    *pos += bytes + 1;
    return n != 0;
}

bool decodificacuadro(uint8_t mes, uint8_t dia, int32_t hora, uint8_t* luz)
{
    if (mes >= MESES || dia >= DIAS) return false;
    int32_t k = hora - horaorto(mes, dia);
    if (k < 0 || k >= cuadrosdia(mes, dia)) return false;
    uint32_t origen;
    if (!leeentrada(primeraentrada(mes, dia) + k, &origen)) return false;
    Lector l = {{}, 0, 0};
    int64_t pos = origen;
    int32_t hechos = 0;
    while (hechos < PIXELES_MODELO) {
        uint32_t largo;
        uint8_t valor;
        if (!leerun(&l, &pos, &largo, &valor)) return false;
        int32_t fin =
            largo >= uint32_t(PIXELES_MODELO - hechos) ? PIXELES_MODELO : hechos + int32_t(largo);
        for (int32_t i = hechos; i < fin; i++) {
            int32_t fila = ALTO_MODELO - 1 - i / ANCHO_MODELO;  // the scan starts at the bottom
            luz[fila * ANCHO_MODELO + i % ANCHO_MODELO] = valor;
        }
        hechos = fin;
    }
    return true;
}

bool luzensombra(uint8_t luz) { return int32_t(luz) <= leecampo(OFS_UMBRAL); }
