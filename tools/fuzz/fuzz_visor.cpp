// Whole-load fuzz target (libFuzzer): the bytes become a scene file on disk that the viewer
// takes as it takes a chosen one: the file check and its size bound, the read and the head
// checks, the structure check, the record, the hour map, and the first screen drawn on the
// dummy video driver (model picture, view pass, colour scale, charts, hour bars, calendars,
// sliders). A refused file shows its notice box, closed by a release queued on its close box.
//
// Input: the file without its model picture (rehace.h). Byte 1, which the viewer never reads,
// chooses the size field: bit 0 clear sets it to the file's length, bit 0 set keeps the
// input's own, so the size check is fuzzed too.
#include "app/carga.h"
#include "app/inicio.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "platform/ajustes.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "scene/fichero.h"
#include "tools/fuzz/rehace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

enum : uint8_t { BYTE_CONTROL = 1, GUARDA_TAMANO = 1 };

static char archivo[LARGO_NOMBRE_ARCH];  // the scene file of the current input

static void abrefuentes()
{
    TTF_Font** fuentes[] = {&fuente, &fuente24, &fuente11, &fuente9};
    const int puntos[] = {10, 24, 11, 9};
    for (int i = 0; i < 4; i++) {
        *fuentes[i] = Carga_TTF(ajuste_fuente, puntos[i]);
        if (!*fuentes[i]) std::abort();
    }
}

static void pulsacierre()
{
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = Uint16(POS_CIERRE.x);
    e.button.y = Uint16(POS_CIERRE.y);
    SDL_PushEvent(&e);
}

static void vaciacola()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
}

static bool escribearchivo(const uint8_t* f, int32_t dim)
{
    FILE* s = std::fopen(archivo, "wb");
    if (!s) return false;
    bool bien = std::fwrite(f, 1, size_t(dim), s) == size_t(dim);
    return std::fclose(s) == 0 && bien;
}

// The viewer's start-up up to the waiting state, on the dummy driver; the decoder's format
// notices go to /dev/null, libFuzzer reports on stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(archivo, sizeof archivo, "%s/fuzz_visor.%d.olu", tmp && *tmp ? tmp : "/tmp",
                  int(getpid()));
    leeajustes();
    Inicia_SDL("fuzz_visor");
    apuntagraficos();
    ppalrgb = palrgb;
    setpalrgb(paleta_general, palrgb, 256);
    abrefuentes();
    creacapas();
    pestad = &estad[0][0][0];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    bool guarda = largo > BYTE_CONTROL && (datos[BYTE_CONTROL] & GUARDA_TAMANO) != 0;
    int32_t dim = 0;
    uint8_t* f = rehacefichero(datos, largo, guarda, &dim);
    if (!f) return 0;
    bool escrito = escribearchivo(f, dim);
    std::free(f);
    if (!escrito) std::abort();
    reiniciainterfaz();
    reiniciamotor();
    reiniciacapas();
    std::snprintf(nombre_arch_reg, sizeof nombre_arch_reg, "%s", archivo);
    vaciacola();
    pulsacierre();
    cargaelegida();
    vaciacola();
    std::free(punt1);
    punt1 = nullptr;
    punt4 = nullptr;
    dimreg = 0;
    return 0;
}
