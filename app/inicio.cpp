// Start-up and shutdown: opens the libraries and the window, the layers and fonts, resets
// every owner's scene state, runs the loading and the main loop, and closes everything.
#include "app/inicio.h"

#include "app/argumentos.h"
#include "app/bucle.h"
#include "app/carga.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "messages/errores.h"
#include "messages/mensajes.h"
#include "panels/botonera.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "platform/ajustes.h"
#include "platform/servidorx.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

static const char* const TITULO = "Ombralumina Visor";
static const uint32_t FLAGS_VIDEO = SDL_HWSURFACE | SDL_RESIZABLE | SDL_HWPALETTE | SDL_DOUBLEBUF;
static const int BPP_XRGB = 32;  // a display with a byte per colour and one spare

// The off-screen layers, in the order they are created.
struct Capa {
    SDL_Surface** superficie;
    int32_t ancho, alto;
    bool clave;         // magenta colour key
    const char* fallo;  // status-line text if it cannot be created
};
static const Capa CAPAS[] = {
    {&bufferpant, ANCHO_PANTALLA, ALTO_PANTALLA, false, "ERROR al crear buffer de pantalla"},
    {&pantcalend1, ANCHO_PANTALLA, ALTO_PANTALLA, false, "ERROR al crear pantalla de calendario"},
    {&pantcalend2, ANCHO_MODELO, ALTO_MODELO, false, "ERROR al crear superfie pantcalend2"},
    {&panthsoldia, ANCHO_MODELO, ALTO_MODELO, true,
     "ERROR al crear superfie mascara horas sol dia"},
    {&panthsmbdia, ANCHO_MODELO, ALTO_MODELO, true,
     "ERROR al crear superfie mascara horas sombra dia"},
    {&imagbase, ANCHO_MODELO, ALTO_MODELO, true, "ERROR al crear superfie de fondo"},
};

// The four fonts, all from the one font file.
struct Fuente {
    TTF_Font** fuente;
    int puntos;
};
static const Fuente FUENTES[] = {{&fuente, 10}, {&fuente24, 24}, {&fuente11, 11}, {&fuente9, 9}};

// The video library's graphical drivers, in its own order of preference. Left to itself it
// would end, without a display, in a driver that draws the window as text in the terminal.
static const char* const VIDEO_GRAFICO[] = {"x11", "dga", "fbcon", "directfb", "svgalib"};
static const char* const SIN_PANTALLA = "No hay pantalla gráfica: defina DISPLAY\n";
static const char* const PANTALLA_MUDA = "No se pudo abrir la pantalla gráfica %s: %s\n";
// An X server that is starting or resetting answers a moment later.
static const uint32_t ESPERA_PANTALLA_MS = 1500;
enum : int32_t { LARGO_MOTIVO = 512 };

static bool iniciagrafico()
{
    for (const char* d : VIDEO_GRAFICO)
        if (SDL_VideoInit(d, 0) == 0) return true;
    return false;
}

// A driver the user chose is taken as it is; otherwise only a graphical one, tried once more
// after a short wait when DISPLAY names a display that does not answer.
static bool iniciavideo()
{
    if (ajuste_video[0]) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (iniciagrafico()) return true;
    const char* pedida = pantallapedida();
    if (!pedida) {
        std::fputs(SIN_PANTALLA, stderr);
        salconerror(nullptr);
    }
    SDL_Delay(ESPERA_PANTALLA_MS);
    if (iniciagrafico()) return true;
    char motivo[LARGO_MOTIVO];
    motivopantalla(pedida, motivo, LARGO_MOTIVO);
    std::fprintf(stderr, PANTALLA_MUDA, pedida, motivo);
    salconerror(nullptr);
}

// A display of 32 bits with a byte per colour shows the 24-bit screen's pixels unchanged, and
// sending drawn rectangles to it is a plain copy: the window takes that depth and pantalla is a
// 24-bit surface of its own. Any other display gets a 24-bit window that the video library
// converts, as pantalla itself.
static bool pantallapropia(const SDL_PixelFormat* f)
{
    return f && f->BitsPerPixel == BPP_XRGB && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u &&
           f->Bmask == 0xFFu;
}

static bool pantallaaparte;  // pantalla is a surface of its own, not the window's

static void abreventana()
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info && pantallapropia(info->vfmt)) {
        SDL_Surface* ventana =
            SDL_SetVideoMode(ANCHO_PANTALLA, ALTO_PANTALLA, BPP_XRGB, FLAGS_VIDEO);
        if (ventana && pantallapropia(ventana->format))
            pantalla = SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_PANTALLA, ALTO_PANTALLA,
                                            BPP_PANTALLA, 0, 0, 0, 0);
        if (pantalla) {
            pantallaaparte = true;
            ponpantalla(pantalla, ventana);
            return;
        }
    }
    pantalla = SDL_SetVideoMode(ANCHO_PANTALLA, ALTO_PANTALLA, BPP_PANTALLA, FLAGS_VIDEO);
    if (!pantalla) salconerror("No se pudo iniciar el modo de pantalla: %s\n", SDL_GetError());
    ponpantalla(pantalla, nullptr);
}

void Inicia_SDL(const char* titulo)
{
    std::atexit(SDL_Quit);
    std::atexit(SDL_VideoQuit);  // a driver started by name is not among SDL_Quit's
    // Ticks and delays work without the timer subsystem, whose thread would wake every
    // millisecond for callbacks this program never sets.
    if (SDL_Init(0) < 0 || !iniciavideo())
        salconerror("No se pudo iniciar la libreria SDL: %s\n", SDL_GetError());
    // SDL 1.2 takes the window icon only before the window is opened.
    Icono_Ventana(iconov, BPP_PANTALLA, paleta_general, 255, 0, 255);
    abreventana();
    SDL_WM_SetCaption(titulo, titulo);
    std::atexit(TTF_Quit);
    if (TTF_Init() < 0) salconerror("No se pudo iniciar SDL_ttf: %s\n", SDL_GetError());
}

TTF_Font* Carga_TTF(const char* arch, int puntos)
{
    TTF_Font* f = TTF_OpenFont(arch, puntos);
    if (!f) {
        std::printf("No se pudo cargar %s \n", arch);
        std::fflush(stdout);
    }
    return f;
}

static void pintafondo()
{
    vuelcagrafico(pantalla, 0, 0, GRFONDO_ANCHO, GRFONDO_ALTO, GRFONDO_ANCHO, pgrcolor);
}

static void abrefuentes()
{
    for (const Fuente& f : FUENTES) {
        *f.fuente = Carga_TTF(ajuste_fuente, f.puntos);
        if (!*f.fuente) coderror |= 1;
    }
    if (coderror != 0) onerrorexit(ERROR_FUENTE, MODO_FATAL);
}

const char* creacapas()
{
    const char* fallo = nullptr;
    for (const Capa& c : CAPAS) {
        SDL_Surface* s =
            SDL_CreateRGBSurface(SDL_HWSURFACE, c.ancho, c.alto, BPP_PANTALLA, 0, 0, 0, 0);
        *c.superficie = s;
        if (!s)
            fallo = c.fallo;
        else if (c.clave)
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 255, 0, 255));
    }
    return fallo;
}

// Nothing later works without a layer, hence the memory error.
static void creacapasoterminar()
{
    const char* fallo = creacapas();
    if (!fallo) return;
    avisa(fallo);
    onerrorexit(ERROR_MEMORIA, MODO_FATAL);
}

int arranca()
{
    leeajustes();
    preparamensajes();
    Inicia_SDL(TITULO);
    apuntagraficos();
    ppalrgb = palrgb;
    setpalrgb(paleta_general, palrgb, 256);  // the art and notices below draw with it already
    pintafondo();
    muestrapantalla();
    abrefuentes();
    botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones));
    muestrapantalla();
    creacapasoterminar();
    setpalrgb(paleta_general, palrgb, 256);
    reiniciamotor();
    reiniciacapas();
    reiniciainterfaz();
    if (!getcwd(path, LIMITE_CWD)) path[0] = 0;
    avisa("Iniciando variables");
    puntdatosini = reinterpret_cast<int32_t*>(datosini);
    pdatiniu8 = reinterpret_cast<uint8_t*>(datosini);
    pestad = &estad[0][0][0];
    pintafondo();
    botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones));
    muestrapantalla();
    esperaprimeraescena(archivoinicial);
    bucleprincipal();
    cierra();
    return 0;
}

void cierra()
{
    for (const Capa& c : CAPAS) {
        SDL_FreeSurface(*c.superficie);
        *c.superficie = nullptr;
    }
    for (const Fuente& f : FUENTES) {
        TTF_CloseFont(*f.fuente);
        *f.fuente = nullptr;
    }
    ponpantalla(nullptr, nullptr);
    if (pantallaaparte) SDL_FreeSurface(pantalla);
    pantalla = nullptr;
    pantallaaparte = false;
    TTF_Quit();
    SDL_VideoQuit();
    SDL_Quit();
}
