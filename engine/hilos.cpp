// Worker threads of the engine's parallel passes: started on first use, watching a moment for
// the next pass and then parked on a condition variable between passes, stopped and joined at
// exit.
#include "engine/hilos.h"

#include "platform/nucleos.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

static std::mutex unapasada;                 // one pass at a time
static std::mutex cerrojo;                   // guards everything below
static std::condition_variable avisopasada;  // a new pass, or the workers are to stop
static std::condition_variable avisofin;     // the last worker of the pass has finished
static std::thread trabajadores[HILOS_MAXIMO - 1];
static uint32_t ntrabajadores;            // workers started
static std::atomic<uint64_t> pasada;      // passes started so far, changed under cerrojo
static uint32_t pedidos;                  // workers that take part in the current pass
static std::atomic<uint32_t> pendientes;  // of them, not finished yet, changed under cerrojo
static TareaHilo tareapasada;
static void* datospasada;
static std::atomic<bool> cerrando;  // at exit

// The engine's passes come in runs (the maps' reset, then the decode, then the first region
// pass): a thread that has finished its part, or the caller waiting for the others, watches
// for the next step a moment before it sleeps, since waking a sleeping core costs about as much
// as a short pass gains.
enum : int32_t { ESPERA_ACTIVA_US = 200, VUELTAS_RELOJ = 64 };

bool esperaactiva(bool (*hecho)(const void*), const void* datos)
{
    const auto hasta =
        std::chrono::steady_clock::now() + std::chrono::microseconds(ESPERA_ACTIVA_US);
    for (;;) {
        for (int32_t i = 0; i < VUELTAS_RELOJ; i++) {
            if (hecho(datos)) return true;
#ifdef OMBRA_X86_64
            _mm_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= hasta) return hecho(datos);
    }
}

// A pass after the one *vista has run, or the workers are to stop.
static bool hayotrapasada(const void* vista)
{
    return cerrando.load() || pasada.load() != *static_cast<const uint64_t*>(vista);
}

static bool pasadaacabada(const void*) { return pendientes.load() == 0; }

// Worker yo (from 0) runs its part of every pass after the vista-th that asks for it.
static void trabaja(uint32_t yo, uint64_t vista)
{
    std::unique_lock<std::mutex> l(cerrojo);
    for (;;) {
        l.unlock();
        esperaactiva(hayotrapasada, &vista);
        l.lock();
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
            trabajadores[ntrabajadores] = std::thread(trabaja, ntrabajadores, pasada.load());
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
    if (esperaactiva(pasadaacabada, nullptr)) return;
    std::unique_lock<std::mutex> l(cerrojo);
    avisofin.wait(l, [] { return pendientes == 0; });
}

uint32_t hilosmaquina()
{
    const uint32_t n = nucleosdisponibles();
    return n < HILOS_MAXIMO ? n : HILOS_MAXIMO;
}
