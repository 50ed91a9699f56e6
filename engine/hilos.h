// Worker threads kept from one parallel pass of the engine to the next: starting fresh threads
// for every pass costs more than a short pass gains from them.
#pragma once
#include <cstdint>

enum : uint32_t { HILOS_MAXIMO = 64 };  // threads of a pass, the caller included

// One thread's share of a pass: hilo is 0 on the caller, 1 up to the pass's threads
// less one on the workers, for what a thread keeps from one pass to the next.
typedef void (*TareaHilo)(void* datos, uint32_t hilo);

// Runs tarea(datos, hilo) on the calling thread and on up to hilos - 1 workers at the same time,
// and returns once every one has finished. The task shares its work out itself (an atomic
// counter), so that a pass with fewer workers (none could be started) still does all of it.
// Passes from several threads run one after another; a task does not start a pass itself, and
// a forked child has none of the workers.
void ejecutaenhilos(uint32_t hilos, TareaHilo tarea, void* datos);

// Watches hecho(datos) for a moment, some hundred microseconds, and returns it: a thread about
// to sleep on a condition that is soon met saves the wake-up, which costs about as much as a
// short pass gains.
bool esperaactiva(bool (*hecho)(const void*), const void* datos);

// The cores the program may run on, at least 1 and at most HILOS_MAXIMO: a pinned program's
// workers would otherwise wait for one another's turns on its few cores.
uint32_t hilosmaquina();
