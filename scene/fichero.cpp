// Scene data file: the scene record and its fields, the read-and-validate of a file, the checks
// that a validated file holds what its head promises, and the copy of a stored hour map.
#include "scene/fichero.h"

#include "platform/lectura.h"

#include <cstdio>
#include <cstring>

int32_t anchobmp = ANCHO_MODELO;  // model picture width
int32_t altobmp = ALTO_MODELO;    // model picture height

uint32_t datosini[TAM_DATOSINI / 4];                           // the scene record
int32_t* puntdatosini = reinterpret_cast<int32_t*>(datosini);  // the record as int32
uint8_t* pdatiniu8 = reinterpret_cast<uint8_t*>(datosini);     // the record as bytes

uint8_t* punt1 = nullptr;   // the whole file of the current scene
uint32_t* punt4 = nullptr;  // punt1 as 32-bit values
int32_t dimreg = 0;
int32_t archivoescena = -1;  // bytes in punt1

enum : int32_t {
    BYTE_FIRMA = 0,   // last byte of the signature check
    BYTE_TAMANO = 7,  // last byte of the size field
    BYTE_TIPO = 8,    // the data type byte
    FALLO_FIRMA = 2,
    FALLO_TAMANO = 3,
    FALLO_TIPO = 4,
};

static int32_t leeint32(const uint8_t* bytes, int64_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

int32_t leecampo(int32_t offset) { return leeint32(pdatiniu8, offset); }

static bool fueradetabla(uint8_t mes, uint8_t dia) { return mes >= MESES || dia >= DIAS; }

static int32_t leetabla(int32_t tabla, uint8_t mes, uint8_t dia)
{
    if (fueradetabla(mes, dia)) return 0;
    return leecampo(tabla + 4 * (DIAS * mes + dia));
}

int32_t cuadrosdia(uint8_t mes, uint8_t dia) { return leetabla(OFS_CUADROSDIA, mes, dia); }
int32_t horaorto(uint8_t mes, uint8_t dia) { return leetabla(OFS_ORTO, mes, dia); }
int32_t horasluz(uint8_t mes, uint8_t dia) { return leetabla(OFS_LUZ, mes, dia); }
int32_t cuadrosmes(uint8_t mes) { return mes < MESES ? leecampo(OFS_CUADROSMES + 4 * mes) : 0; }
int32_t diareferencia() { return leecampo(OFS_DIAREF); }
const uint8_t* imagenmodelo() { return pdatiniu8 + OFS_IMAGEN; }

void copianombreescena(char* destino, int32_t capacidad)
{
    if (capacidad <= 0) return;
    const char* nombre = reinterpret_cast<const char*>(pdatiniu8 + OFS_NOMBRE);
    int32_t n = 0;
    while (n < LARGO_NOMBRE && n < capacidad - 1 && nombre[n] != 0) n++;
    std::memcpy(destino, nombre, size_t(n));
    destino[n] = 0;
}

uint8_t compruebacabeza(const uint8_t* bytes, int32_t leidos, int32_t esperado, int32_t tipomaximo,
                        int32_t* guardados)
{
    uint8_t r = 0;
    int32_t hasta = leidos < LARGO_CABEZA_CHEQUEO ? leidos : LARGO_CABEZA_CHEQUEO;
    if (leidos > BYTE_FIRMA && bytes[BYTE_FIRMA] != FIRMA_ESCENA) {
        r = FALLO_FIRMA;
        hasta = BYTE_FIRMA + 1;
    } else if (leidos > BYTE_TAMANO &&
               uint32_t(leeint32(bytes, OFS_TAMANO)) != uint32_t(esperado)) {
        r = FALLO_TAMANO;
        hasta = BYTE_TAMANO + 1;
    } else if (leidos > BYTE_TIPO && int32_t(bytes[BYTE_TIPO]) > tipomaximo) {
        r = FALLO_TIPO;
        hasta = BYTE_TIPO + 1;
    }
    if (guardados) *guardados = hasta;
    return r;
}

// Index entries of a file wholly in memory, and of the scene file being loaded.
typedef bool (*LeeEntrada)(const uint8_t* buffer, int64_t donde, uint32_t* valor);

static bool entradaenmemoria(const uint8_t* buffer, int64_t donde, uint32_t* valor)
{
    *valor = uint32_t(leeint32(buffer, donde));
    return true;
}

static bool entradaescena(const uint8_t* buffer, int64_t donde, uint32_t* valor)
{
    (void)buffer;
    uint8_t b[4];
    if (leedatos(donde, b, 4) != 4) return false;
    std::memcpy(valor, b, 4);
    return true;
}

// Every day with frames of a month with frames must find its index entry and its first frame
// inside the file.
static bool indicecabe(const uint8_t* buffer, int32_t largo, LeeEntrada leeentrada)
{
    int64_t total = 0;
    for (int32_t m = 0; m < MESES; m++) total += leeint32(buffer, OFS_CUADROSMES + 4 * m);
    if (total < 0 || OFS_DATOS + 4 * total > largo) return false;
    int64_t base = 0;
    for (int32_t m = 0; m < MESES; m++) {
        int32_t delmes = leeint32(buffer, OFS_CUADROSMES + 4 * m);
        if (delmes == 0) continue;
        int64_t entrada = base;
        for (int32_t d = 0; d < DIAS; d++) {
            int32_t c = leeint32(buffer, OFS_CUADROSDIA + 4 * (DIAS * m + d));
            if (c > 0) {
                int64_t donde = OFS_DATOS + 4 * entrada;
                uint32_t primero;
                if (entrada < 0 || donde + 4 > largo) return false;
                if (!leeentrada(buffer, donde, &primero) || primero >= uint32_t(largo))
                    return false;
            }
            entrada += c;
        }
        base += delmes;
    }
    return true;
}

static bool estructuracabe(const uint8_t* buffer, int32_t largo, LeeEntrada leeentrada)
{
    if (largo < OFS_DATOS) return false;
    int32_t tipo = leeint32(buffer, OFS_TIPO);
    if (tipo == TIPO_MAPA) return int64_t(largo) >= int64_t(OFS_DATOS) + TAM_MAPA_GUARDADO;
    if (tipo == TIPO_CUADROS) return indicecabe(buffer, largo, leeentrada);
    return true;
}

bool compruebaestructura(const uint8_t* buffer, int32_t largo)
{
    return estructuracabe(buffer, largo, entradaenmemoria);
}

bool compruebaescena(const uint8_t* cabeza, int32_t largo)
{
    return estructuracabe(cabeza, largo, entradaescena);
}

int64_t leedatos(int64_t pos, uint8_t* destino, int64_t cuantos)
{
    if (pos < 0 || pos >= dimreg || cuantos <= 0) return 0;
    int64_t n = dimreg - pos < cuantos ? dimreg - pos : cuantos;
    if (archivoescena >= 0) return leetrozo(archivoescena, pos, destino, n);
    if (!punt1) return 0;
    std::memcpy(destino, punt1 + pos, size_t(n));
    return n;
}
