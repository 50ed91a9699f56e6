// Shared pieces of the benchmarks: the baseline read of the hour map, best-of timing and
// the scenes from the scene maker, loaded as the viewer loads them.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

typedef std::chrono::steady_clock Reloj;

// Best times of the work and of the baseline, each iteration measuring both, so that the
// ratio compares runs under the same conditions of the machine.
struct Marcas {
    double trabajo = 1e9;
    double base = 1e9;
};

double segundosdesde(Reloj::time_point t0);
double leemapa();                       // the baseline: one summing read of the hour map
void anota(Marcas* m, double trabajo);  // records the work and a baseline measured beside it
double cociente(const Marcas& m);       // work in baselines
std::string escena(const char* nombre, const char* opciones);  // a scene file, made once per run
bool leeescena(const std::string& ruta);  // the loader's path through the hour map
// The scene loaded and its file left open, for the decoder to read again; and closed.
bool abreescena(const std::string& ruta);
void cierraescena();
int32_t seleccionatodo();  // every day selected: several segments a month
bool abrepantalla();       // the window and layers on the dummy driver, once

// The frame function pads every frame to 30 ms with SDL_Delay; the benchmark program is linked
// with that call wrapped, so that a frame benchmark can leave the wait out and time the work.
extern bool sinespera;
extern "C" void __real_SDL_Delay(uint32_t ms);  // SDL's own, reached through the wrap
extern "C" void __wrap_SDL_Delay(uint32_t ms);  // what the frame function calls instead
