// Shared pieces of the benchmarks: the baseline read of the hour map, best-of timing and
// the scenes from the scene maker, loaded as the viewer loads them.
#include "base.h"

#include "app/inicio.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/calendario.h"
#include "engine/escena.h"
#include "engine/mapa.h"
#include "platform/lectura.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

double segundosdesde(Reloj::time_point t0)
{
    return std::chrono::duration<double>(Reloj::now() - t0).count();
}

// The baseline: one summing read of the 23,040,000 bytes of the hour map.
double leemapa()
{
    Reloj::time_point t0 = Reloj::now();
    uint64_t suma = 0;
    const uint32_t* p = pmapahoras;
    for (int32_t i = 0; i < MESES * PIXELES_MODELO; i++) suma += p[i];
    benchmark::DoNotOptimize(suma);
    return segundosdesde(t0);
}

void anota(Marcas* m, double trabajo)
{
    m->trabajo = std::min(m->trabajo, trabajo);
    m->base = std::min(m->base, leemapa());
}

double cociente(const Marcas& m) { return m.trabajo / m.base; }

// A scene from the scene maker, made once per run in the temporary folder (a file left by an
// earlier run may come from an older scene maker).
std::string escena(const char* nombre, const char* opciones)
{
    static std::vector<std::string> hechas;
    std::string ruta = std::string(P_tmpdir) + "/ombra_bench_" + nombre + ".olu";
    if (std::find(hechas.begin(), hechas.end(), ruta) != hechas.end()) return ruta;
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena " + opciones +
                        " " + ruta + " > /dev/null";
    if (std::system(orden.c_str()) != 0) return std::string();
    hechas.push_back(ruta);
    return ruta;
}

static int32_t abierta = -1;  // the scene file open for the decoding benchmarks

// The loader's path through the hour map, reading from the open file: the checks of the head
// and the frame index, then the scene; false if the file is not a scene.
bool leeescena(const std::string& ruta)
{
    int64_t largo = 0;
    int32_t archivo = abrelectura(ruta.c_str(), &largo);
    if (archivo < 0 || largo < OFS_DATOS || largo > INT32_MAX) {
        cierralectura(archivo);
        return false;
    }
    std::vector<uint8_t> cabeza(OFS_DATOS);
    int64_t leidos = leetrozo(archivo, 0, cabeza.data(), OFS_DATOS);
    archivoescena = archivo;
    dimreg = int32_t(largo);
    bool buena =
        compruebacabeza(cabeza.data(), int32_t(leidos), dimreg, TIPO_MAXIMO, nullptr) == 0 &&
        compruebaescena(cabeza.data(), dimreg);
    archivoescena = -1;
    if (buena) cargaescenaarchivo(archivo, dimreg);
    cierralectura(archivo);
    return buena;
}

bool abreescena(const std::string& ruta)
{
    cierraescena();
    if (!leeescena(ruta)) return false;
    int64_t largo = 0;
    abierta = abrelectura(ruta.c_str(), &largo);
    archivoescena = abierta;
    dimreg = int32_t(largo);
    return abierta >= 0;
}

void cierraescena()
{
    cierralectura(abierta);
    abierta = archivoescena = -1;
}

// Every day of every month selected in the main calendar: several day segments a month.
int32_t seleccionatodo()
{
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    for (uint8_t d = 0; d < DIAS; d++) {
        onscrdias[0][d] = 1;
        numdiasportramo(d, 1, 0);
    }
    onscrdiastomask(0);
    int32_t tramos = 0;
    for (uint8_t m = 0; m < MESES; m++) tramos += tramosmeses[m];
    return tramos;
}

static const char* const FUENTE_BANCO =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// The window and layers as start-up makes them, once per run.
bool abrepantalla()
{
    if (pantalla) return true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) < 0 || TTF_Init() < 0) return false;
    pantalla = SDL_SetVideoMode(ANCHO_PANTALLA, ALTO_PANTALLA, BPP_PANTALLA, SDL_SWSURFACE);
    ponpantalla(pantalla, nullptr);
    fuente = TTF_OpenFont(FUENTE_BANCO, 10);
    fuente9 = TTF_OpenFont(FUENTE_BANCO, 9);
    fuente11 = TTF_OpenFont(FUENTE_BANCO, 11);
    fuente24 = TTF_OpenFont(FUENTE_BANCO, 24);
    creacapas();
    apuntagraficos();
    setpalrgb(paleta_general, palrgb, 256);
    return pantalla && fuente && fuente9 && fuente11 && fuente24 && pantcalend1;
}

bool sinespera;

extern "C" void __wrap_SDL_Delay(uint32_t ms)
{
    if (!sinespera) __real_SDL_Delay(ms);
}
