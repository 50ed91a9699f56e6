// The one load path of a scene, shared by the viewer's loader, the tests, the fuzz target and
// the benchmarks: pure computation, no window needed.
#include "scene/escena.h"

#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "platform/archivo.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstdlib>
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

void descartaescena()
{
    std::free(punt1);
    punt1 = nullptr;
    punt4 = nullptr;
    dimreg = 0;
}

static LecturaEscena descarta(LecturaEscena r)
{
    descartaescena();
    return r;
}

LecturaEscena leeescena(const char* nombre)
{
    descartaescena();
    // A readable regular file (a FIFO, a device or a directory is never opened for reading)
    // no longer than a scene can be, checked before anything is allocated for it.
    int64_t medido = midearchivo(nombre);
    if (medido < 0) return ESCENA_NO_SE_MIDE;
    if (medido > LARGO_MAXIMO_ESCENA) return ESCENA_DANADA;
    int32_t largo = int32_t(medido);
    punt1 = static_cast<uint8_t*>(std::malloc(largo > 0 ? size_t(largo) : 1));
    if (!punt1) return ESCENA_SIN_MEMORIA;
    punt4 = reinterpret_cast<uint32_t*>(punt1);
    dimreg = largo;
    uint8_t r = vuelcareg(punt1, dimreg, nombre, TIPO_MAXIMO);
    if (r == 1) return descarta(ESCENA_NO_SE_ABRE);
    if (r != 0 || !compruebaestructura(punt1, dimreg)) return descarta(ESCENA_DANADA);
    return ESCENA_LEIDA;
}
