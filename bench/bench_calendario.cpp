// Calendar click benchmarks: the main loop's frame in which a month, a day or an hour arrow is
// clicked, its 30 ms wait left out. The panel or bar is redrawn within that frame; the
// recolouring that follows is the whole-scene pass of bench_vista. Each figure is also a
// ratio to one plain read of the hour map measured in the same run.
#include "base.h"

#include "app/bucle.h"
#include "engine/mapa.h"
#include "pantalla/estado.h"

#include <SDL.h>

static bool preparaclics()
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (!abrepantalla() || ruta.empty() || !leeescena(ruta)) return false;
    llenamapahoras();
    seleccionatodo();
    sinespera = true;
    return true;
}

static void empujaclic(int32_t x, int32_t y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Uint16(x);
    e.motion.y = Uint16(y);
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    SDL_PushEvent(&e);
}

// Frames with one click each, alternating between two targets so that every click changes
// the selection; the deferred recolouring is cancelled between frames.
static void cuadrosconclic(benchmark::State& state, const int32_t (&dos)[2][2])
{
    if (!preparaclics()) {
        state.SkipWithError("no screen or no scene: build ombralumina-escena");
        return;
    }
    Marcas marcas;
    int32_t i = 0, sinefecto = 0;
    for (auto _ : state) {
        empujaclic(dos[i][0], dos[i][1]);
        i ^= 1;
        Reloj::time_point t0 = Reloj::now();
        cuadroprincipal();
        anota(&marcas, segundosdesde(t0));
        sinefecto += tiempo1 + tiempo2 == 0;
        tiempo1 = tiempo2 = tiempo3 = tiempo4 = 0;
        espera = 0;
    }
    sinespera = false;
    if (sinefecto > 0) state.SkipWithError("a click did not reach the calendar");
    state.counters["baselines"] = cociente(marcas);
    state.counters["ms"] = marcas.trabajo * 1e3;
    state.counters["cuadro_ms"] = MS_POR_CUADRO;
}

static void BM_cuadroclicmes(benchmark::State& state)
{
    static const int32_t mayo[2][2] = {{34, 660}, {34, 660}};  // out, then in again
    cuadrosconclic(state, mayo);
}
BENCHMARK(BM_cuadroclicmes)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_cuadroclicdia(benchmark::State& state)
{
    static const int32_t dia3[2][2] = {{98, 690}, {98, 690}};
    cuadrosconclic(state, dia3);
}
BENCHMARK(BM_cuadroclicdia)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_cuadroclicflecha(benchmark::State& state)
{
    static const int32_t inicio[2][2] = {{12, 728}, {4, 728}};  // first hour later, then earlier
    cuadrosconclic(state, inicio);
}
BENCHMARK(BM_cuadroclicflecha)->Unit(benchmark::kMicrosecond)->UseRealTime();
