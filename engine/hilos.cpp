// Worker threads of the engine's parallel passes: started on first use, parked on a condition
// variable between passes, stopped and joined at exit.
#include "engine/hilos.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

static std::mutex unapasada;                 // one pass at a time
static std::mutex cerrojo;                   // guards everything below
static std::condition_variable avisopasada;  // a new pass, or the workers are to stop
static std::condition_variable avisofin;     // the last worker of the pass has finished
static std::thread trabajadores[HILOS_MAXIMO - 1];
static uint32_t ntrabajadores;  // workers started
static uint64_t pasada;         // passes started so far
static uint32_t pedidos;        // workers that take part in the current pass
static uint32_t pendientes;     // of them, not finished yet
static TareaHilo tareapasada;
static void* datospasada;
static bool cerrando;  // at exit

// Worker yo (from 0) runs its part of every pass after the vista-th that asks for it.
static void trabaja(uint32_t yo, uint64_t vista)
{
    std::unique_lock<std::mutex> l(cerrojo);
    for (;;) {
        avisopasada.wait(l, [vista] { return cerrando || pasada != vista; });
        if (cerrando) return;
        vista = pasada;
        if (yo >= pedidos) continue;
        const TareaHilo tarea = tareapasada;
        void* datos = datospasada;
        l.unlock();
        tarea(datos, yo + 1);
        l.lock();
        if (--pendientes == 0) avisofin.notify_one();
    }
}

static void paratrabajadores()
{
    {
        std::lock_guard<std::mutex> l(cerrojo);
        cerrando = true;
    }
    avisopasada.notify_all();
    for (uint32_t i = 0; i < ntrabajadores; i++) trabajadores[i].join();
    ntrabajadores = 0;
}

// Up to cuantos workers running; under cerrojo, before the pass is published.
static void arrancatrabajadores(uint32_t cuantos)
{
    if (ntrabajadores == 0 && cuantos > 0) std::atexit(paratrabajadores);
    while (ntrabajadores < cuantos) {
        try {
            trabajadores[ntrabajadores] = std::thread(trabaja, ntrabajadores, pasada);
        } catch (const std::system_error&) {
            return;  // fewer workers: the pass's task shares out all of its work anyway
        }
        ntrabajadores++;
    }
}

void ejecutaenhilos(uint32_t hilos, TareaHilo tarea, void* datos)
{
    std::lock_guard<std::mutex> una(unapasada);
    uint32_t ayudantes = hilos < 2 ? 0 : (hilos < HILOS_MAXIMO ? hilos : HILOS_MAXIMO) - 1;
    if (ayudantes > 0) {
        std::lock_guard<std::mutex> l(cerrojo);
        arrancatrabajadores(ayudantes);
        if (ayudantes > ntrabajadores) ayudantes = ntrabajadores;
        tareapasada = tarea;
        datospasada = datos;
        pedidos = pendientes = ayudantes;
        pasada++;
    }
    if (ayudantes > 0) avisopasada.notify_all();
    tarea(datos, 0);
    if (ayudantes == 0) return;
    std::unique_lock<std::mutex> l(cerrojo);
    avisofin.wait(l, [] { return pendientes == 0; });
}

uint32_t hilosmaquina()
{
    const uint32_t n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}
