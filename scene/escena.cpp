// The one load path of a scene, shared by the viewer's loader, the tests, the fuzz target and
// the benchmarks: pure computation, no window needed.
#include "scene/escena.h"

#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "scene/fichero.h"

#include <cstring>

void cargaescena(uint8_t* datos, int32_t largo)
{
    punt1 = datos;
    punt4 = reinterpret_cast<uint32_t*>(datos);
    dimreg = largo;
    reiniciamotor();
    std::memcpy(datosini, punt1, TAM_DATOSINI);
    iniciaseleccion();
    llenamapahoras();
}
