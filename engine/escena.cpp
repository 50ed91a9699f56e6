// The one load path of a scene, shared by the viewer's loader, the tests, the fuzz target and
// the benchmarks: pure computation, no window needed.
#include "engine/escena.h"

#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "platform/lectura.h"
#include "scene/fichero.h"

#include <cstdlib>
#include <cstring>

// The scene record, the calendar and the hour map, all read through leedatos. A stored map
// overwrites the whole hour map, so emptying it first would only write it twice.
static void llenaescena()
{
    std::memset(datosini, 0, sizeof datosini);
    leedatos(0, reinterpret_cast<uint8_t*>(datosini), TAM_DATOSINI);
    if (leecampo(OFS_TIPO) == TIPO_MAPA)
        reiniciamotorsinhoras();
    else
        reiniciamotor();
    iniciaseleccion();
    llenamapahoras();
}

void cargaescena(uint8_t* datos, int32_t largo)
{
    archivoescena = -1;
    punt1 = datos;
    punt4 = reinterpret_cast<uint32_t*>(datos);
    dimreg = largo;
    llenaescena();
}

void cargaescenaarchivo(int32_t archivo, int32_t largo)
{
    archivoescena = archivo;
    punt1 = nullptr;
    punt4 = nullptr;
    dimreg = largo;
    llenaescena();
    archivoescena = -1;
}

// The checks of a file: the three of its first bytes, then that it holds what its head
// promises. Only the head is read whole; the frame index is read entry by entry.
static LecturaEscena compruebacontenido(int32_t archivo, int32_t largo)
{
    uint8_t* cabeza = static_cast<uint8_t*>(std::calloc(OFS_DATOS, 1));
    if (!cabeza) return ESCENA_SIN_MEMORIA;
    int64_t leidos = leetrozo(archivo, 0, cabeza, OFS_DATOS);
    uint8_t r = compruebacabeza(cabeza, int32_t(leidos), largo, TIPO_MAXIMO, nullptr);
    archivoescena = archivo;
    dimreg = largo;
    bool buena = r == 0 && compruebaescena(cabeza, largo);
    archivoescena = -1;
    std::free(cabeza);
    return buena ? ESCENA_ABIERTA : ESCENA_DANADA;
}

LecturaEscena abrearchivoescena(const char* nombre, int32_t* abierto)
{
    *abierto = -1;
    int64_t medido = -1;
    int32_t archivo = abrelectura(nombre, &medido);
    if (archivo < 0) return ESCENA_NO_SE_ABRE;
    LecturaEscena r =
        medido > LARGO_MAXIMO_ESCENA ? ESCENA_DANADA : compruebacontenido(archivo, int32_t(medido));
    if (r != ESCENA_ABIERTA) {
        cierralectura(archivo);
        return r;
    }
    *abierto = archivo;
    dimreg = int32_t(medido);
    return ESCENA_ABIERTA;
}
