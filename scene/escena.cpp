// The one load path of a scene, shared by the viewer's loader, the tests, the fuzz target and
// the benchmarks: pure computation, no window needed.
#include "scene/escena.h"

#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "scene/fichero.h"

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
