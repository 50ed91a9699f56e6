// Frame decoder: the run-length frames of the loaded scene into the hour map, the light sums
// and the background, on several threads.
#pragma once
#include <cstdint>

// The frames of the loaded scene decoded on up to hilos threads, each taking a piece (a few
// days of one month) at a time and, once none is left, rows of the pieces still running;
// decodificacuadros(1) decodes the pieces one after another on the calling thread, and any
// number of threads gives the same hour map, light sums, fondo, mapafondo and messages.
void decodificacuadros(uint32_t hilos);

// The most bytes of runs that the pieces being decoded hold at once: the viewer's peak memory
// on a large scene.
enum : int64_t { PRESUPUESTO_TIRAS = 18 * 1024 * 1024 };
// The threads that decodificacuadros(hilos) runs the loaded scene's frames on: no more than
// asked for, than the scene has pieces, or than the budget holds pieces of the scene's bytes a
// frame; at least one.
uint32_t hilosdecodificacion(uint32_t hilos);
