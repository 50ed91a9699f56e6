// Loader fuzz target (libFuzzer): the bytes become a scene file that goes the loader's way
// (head checks, structure check, record, initial selection, hour map) and then through the
// engine's queries, with the sanitizers watching every read of the file and of the tables.
//
// Input: the file without its model picture (rehace.h); its size field is always set, the size
// check has tests of its own and the whole-load target.
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/escena.h"
#include "engine/mapa.h"
#include "engine/region.h"
#include "scene/fichero.h"
#include "tools/fuzz/rehace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static std::vector<int32_t>* totales = nullptr;

// The engine's readers of the loaded scene: a view pass of the scene and of an area, calendar
// clicks, the point readout and the marked points.
static void consultaescena(const uint8_t* datos, size_t largo)
{
    uint8_t semilla = largo > 0 ? datos[largo - 1] : 0;
    std::memset(areasombmes, 0, sizeof areasombmes);
    hsolanual[0] = horasintervalo(0, 0, 0);
    sumaregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, 0, totales->data());
    estadisticasvista(0, 3, ANCHO_MODELO, ALTO_MODELO, fondo);

    pintarec = AREA_DEFINIDA;
    xarea1 = 100, yarea1 = 50, xarea2 = 300, yarea2 = 210;
    uint8_t dia = uint8_t(semilla % DIAS), mes = uint8_t(semilla % MESES);
    if (checkcalend(0, dia, onscrdias[1][dia] ^ 1, 1) == 0) {
        onscrdias[1][dia] ^= 1;
        numdiasportramo(dia, onscrdias[1][dia], 1);
        onscrdiastomask(1);
    }
    if (checkcalend(mes, 0, onscrmeses[1][mes] ^ 1, 1) == 0) onscrmeses[1][mes] ^= 1;
    acotahoras(1);
    std::memset(areasombmes, 0, sizeof areasombmes);
    hsolanual[1] = horasintervalo(1, 0, 0);
    int32_t fondoarea = sumaregion(xarea1, yarea1, xarea2, yarea2, 1, totales->data());
    estadisticasvista(1, 2, xarea2 - xarea1 + 1, yarea2 - yarea1 + 1, fondoarea);

    estadpunto(150, 100, 1);
    estadpunto(799, 599, 0);
    xyclip[0][0] = 150, xyclip[0][1] = 100;
    xyclip[1][0] = 0, xyclip[1][1] = 599;
    clips = 2;
    gporclip();
    quitaclip(buscaclip(151, 101));
}

// The decoder's format-error notice would flood the run: libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    if (!totales) totales = new std::vector<int32_t>(PIXELES_MODELO);
    int32_t dim = 0;
    uint8_t* f = rehacefichero(datos, largo, false, &dim);
    if (!f) return 0;
    if (compruebacabeza(f, dim, dim, TIPO_MAXIMO, nullptr) == 0 && compruebaestructura(f, dim)) {
        cargaescena(f, dim);
        consultaescena(datos, largo);
    }
    std::free(f);
    punt1 = nullptr;
    punt4 = nullptr;
    dimreg = 0;
    return 0;
}
