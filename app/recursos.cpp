// What every module draws and times with: the window and layer surfaces, the fonts, frame
// timing, the error boxes and the one fatal exit.
#include "app/recursos.h"

#include "app/layout.h"
#include "assets/artwork.h"
#include "messages/mensajes.h"
#include "platform/ajustes.h"
#include "render/primitivas.h"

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

// What each error code shows: a catalogue box with its strips, or (code 1) the font notice.
struct Error {
    uint8_t codigo;
    uint8_t mensaje;  // catalogue entry
    uint8_t bandas;   // middle strips of the frame
};
static const Error ERRORES[] = {{ERROR_MEMORIA, 9, 1}, {ERROR_ABRIR, 11, 1}, {ERROR_DANADO, 12, 4}};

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

static const Error* buscaerror(uint8_t codigo)
{
    for (const Error& e : ERRORES)
        if (e.codigo == codigo) return &e;
    return nullptr;
}

// Draws what an error code shows; the close box only for a notice that can be dismissed.
static void muestraerror(uint8_t codigo, uint8_t modo)
{
    if (codigo == ERROR_FUENTE) {
        vuelcagrafico(pantalla, 0, 0, ERRORFONT_ANCHO, ERRORFONT_ALTO, ERRORFONT_ANCHO, errorfont);
        return;
    }
    const Error* e = buscaerror(codigo);
    if (!e) return;
    uint8_t cierre = (modo == MODO_AVISO && codigo != ERROR_MEMORIA) ? 1 : 0;
    mensaje(pantalla, pfmen, pbot_exit, e->mensaje, POS_MENSAJE_CAJA.x, POS_MENSAJE_CAJA.y,
            e->bandas, cierre, ppalrgb, fuente11);
}

void onerrorexit(uint8_t codigo, uint8_t modo)
{
    muestraerror(codigo, modo);
    muestrapantalla();
    bool fin = false;
    while (!fin) {
        SDL_Event e;
        while (!fin && SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                modo = MODO_FATAL;
                fin = true;
            } else if (modo == MODO_AVISO && e.type == SDL_MOUSEBUTTONUP &&
                       e.button.button == SDL_BUTTON_LEFT &&
                       HIT_CIERRE.contiene(e.button.x, e.button.y)) {
                vuelcagrafico(pantalla, POS_CIERRE.x, POS_CIERRE.y, BOTEXIT_ANCHO, BOTEXIT_ANCHO,
                              BOTEXIT_ANCHO, pbot_exit);
                fin = true;
            }
        }
        if (!fin) SDL_Delay(10);
    }
    if (modo == MODO_AVISO) return;
    salconerror("\nSalida forzada id:%d\n", codigo);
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
