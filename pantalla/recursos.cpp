// What every module draws and times with: the window and layer surfaces, the fonts, frame
// timing and the one fatal exit.
#include "pantalla/recursos.h"

#include "platform/ajustes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

SDL_Surface* pantalla;
SDL_Surface* bufferpant;
SDL_Surface* pantcalend1;
SDL_Surface* pantcalend2;
SDL_Surface* panthsoldia;
SDL_Surface* panthsmbdia;
SDL_Surface* imagbase;

TTF_Font* fuente;
TTF_Font* fuente24;
TTF_Font* fuente11;
TTF_Font* fuente9;

uint32_t coderror;
uint32_t ini_milisegundos, fin_milisegundos, frametime;
char cadtime[64];
char* pcadt = cadtime;
char path[LARGO_PATH];

static const uint32_t PERIODO_FRAMES = 33;  // ms per turn of a modal loop

void ResetTimeBase() { ini_milisegundos = SDL_GetTicks(); }

uint32_t CurrentTime()
{
    fin_milisegundos = SDL_GetTicks();
    return fin_milisegundos - ini_milisegundos;
}

void Espera_Frames()
{
    static uint32_t plazo;  // tick count of the next turn
    static bool puesto;     // the deadline has been set
    uint32_t ahora = SDL_GetTicks();
    if (!puesto) {
        plazo = ahora + PERIODO_FRAMES;
        puesto = true;
    }
    uint32_t falta = plazo - ahora;
    if (falta > PERIODO_FRAMES) {  // behind, or left idle since the last loop: start afresh
        plazo = ahora;
        falta = 0;
    }
    if (falta != 0) SDL_Delay(falta);
    plazo += PERIODO_FRAMES;
}

// The date text is ctime's; a fixed date is given in universal time, so that it reads the same
// on every machine.
static const char* textofecha()
{
    int64_t segundos = 0;
    if (leefechafija(&segundos) == FECHA_FIJADA) {
        std::time_t fijada = std::time_t(segundos);
        const std::tm* t = std::gmtime(&fijada);
        return t ? std::asctime(t) : nullptr;
    }
    std::time_t ahora = std::time(nullptr);
    return std::ctime(&ahora);
}

char* getdate(char* buffer)
{
    (void)buffer;
    const char* t = textofecha();
    std::snprintf(cadtime, sizeof cadtime, "%s", t ? t : "");
    for (char* c = cadtime; *c; c++)
        if (*c == ' ') *c = '_';
    return cadtime;
}

void salconerror(const char* formato, ...)
{
    if (formato) {
        va_list argumentos;
        va_start(argumentos, formato);
        std::vprintf(formato, argumentos);
        va_end(argumentos);
    }
    std::fflush(stdout);
    std::exit(1);
}
