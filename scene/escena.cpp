// The one load path of a scene, shared by the viewer's loader, the tests, the fuzz target and
// the benchmarks: pure computation, no window needed.
#include "scene/escena.h"

#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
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

// Length of the file, or -1 when it cannot be opened or measured (or does not fit 32 bits).
static int32_t midearchivo(const char* nombre)
{
    FILE* f = std::fopen(nombre, "rb");
    if (!f) return -1;
    long largo = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) largo = std::ftell(f);
    std::fclose(f);
    return (largo < 0 || largo > INT32_MAX) ? -1 : int32_t(largo);
}

static LecturaEscena descarta(LecturaEscena r)
{
    descartaescena();
    return r;
}

LecturaEscena leeescena(const char* nombre)
{
    descartaescena();
    int32_t largo = midearchivo(nombre);
    if (largo < 0) return ESCENA_NO_SE_MIDE;
    punt1 = static_cast<uint8_t*>(std::malloc(largo > 0 ? size_t(largo) : 1));
    if (!punt1) return ESCENA_SIN_MEMORIA;
    punt4 = reinterpret_cast<uint32_t*>(punt1);
    dimreg = largo;
    uint8_t r = vuelcareg(punt1, dimreg, nombre, TIPO_MAXIMO);
    if (r == 1) return descarta(ESCENA_NO_SE_ABRE);
    if (r != 0 || !compruebaestructura(punt1, dimreg)) return descarta(ESCENA_DANADA);
    return ESCENA_LEIDA;
}
