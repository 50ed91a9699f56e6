// Progress of long work on stderr, only when stderr is a terminal and the work has already
// taken a second: "ombralumina-escena: edificios 45 %", rewritten in place.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "tools/escena/escena.h"

static const double ESPERA_AVANCE = 1.0;  // seconds of work before progress is shown

using Reloj = std::chrono::steady_clock;

static char tarea[64];            // what is being done
static Reloj::time_point inicio;  // when it began
static int32_t ultimo = -1;       // last percentage written, -1 none yet
static bool escrito;              // a progress line is open on stderr

void muestraavance(const char* que, double fraccion)
{
    if (std::strncmp(tarea, que, sizeof(tarea)) != 0) {
        acabaavance();
        std::snprintf(tarea, sizeof(tarea), "%s", que);
        inicio = Reloj::now();
        ultimo = -1;
    }
    static const bool terminal = isatty(STDERR_FILENO) != 0;
    if (!terminal) return;
    std::chrono::duration<double> pasado = Reloj::now() - inicio;
    int32_t ciento = static_cast<int32_t>(fraccion * 100);
    if (pasado.count() < ESPERA_AVANCE || ciento == ultimo) return;
    ultimo = ciento;
    std::fprintf(stderr, "\rombralumina-escena: %s %3d %%", tarea, ciento);
    escrito = true;
}

void acabaavance()
{
    if (escrito) std::fputc('\n', stderr);
    escrito = false;
    tarea[0] = 0;
}
