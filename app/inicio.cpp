// Start-up, screen and resources: opens the libraries and the window, the layers and fonts,
// resets the scene state, paces frames, shows the error exits and shuts everything down.
#include "app/inicio.h"

#include "app/bucle.h"
#include "app/estado.h"
#include "app/layout.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "messages/mensajes.h"
#include "panels/botonera.h"
#include "platform/ajustes.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "scene/carga.h"
#include "scene/fichero.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

static const char* const TITULO = "Ombralumina Visor";
static const uint32_t FLAGS_VIDEO = SDL_HWSURFACE | SDL_RESIZABLE | SDL_HWPALETTE | SDL_DOUBLEBUF;
static const uint32_t PERIODO_FRAMES = 33;       // ms per turn of a modal loop
static const uint32_t COLOR_MASCARA_INICIAL = 0x0000C0;  // threshold masks before any computation

// The off-screen layers, in the order they are created.
struct Capa {
    SDL_Surface** superficie;
    int32_t ancho, alto;
    bool clave;            // magenta colour key
    const char* fallo;     // status-line text if it cannot be created
};
static const Capa CAPAS[] = {
    {&bufferpant, ANCHO_PANTALLA, ALTO_PANTALLA, false, "ERROR al crear buffer de pantalla"},
    {&pantcalend1, ANCHO_PANTALLA, ALTO_PANTALLA, false, "ERROR al crear pantalla de calendario"},
    {&pantcalend2, ANCHO_MODELO, ALTO_MODELO, false, "ERROR al crear superfie pantcalend2"},
    {&panthsoldia, ANCHO_MODELO, ALTO_MODELO, true, "ERROR al crear superfie mascara horas sol dia"},
    {&panthsmbdia, ANCHO_MODELO, ALTO_MODELO, true, "ERROR al crear superfie mascara horas sombra dia"},
    {&imagbase, ANCHO_MODELO, ALTO_MODELO, true, "ERROR al crear superfie de fondo"},
};

// The four fonts, all from the one font file.
struct Fuente {
    TTF_Font** fuente;
    int puntos;
};
static const Fuente FUENTES[] = {{&fuente, 10}, {&fuente24, 24}, {&fuente11, 11}, {&fuente9, 9}};

// What each error code shows: a catalogue box with its strips, or (code 1) the font notice.
struct Error {
    uint8_t codigo;
    uint8_t mensaje;   // catalogue entry
    uint8_t bandas;    // middle strips of the frame
};
static const Error ERRORES[] = {{ERROR_MEMORIA, 9, 1}, {ERROR_ABRIR, 11, 1}, {ERROR_DANADO, 12, 4}};

static void salconerror(const char* formato)
{
    std::printf(formato, SDL_GetError());
    std::fflush(stdout);
    std::exit(1);
}

void Inicia_SDL(const char* titulo)
{
    std::atexit(SDL_Quit);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) salconerror("No se pudo iniciar la libreria SDL: %s\n");
    // SDL 1.2 takes the window icon only before the window is opened.
    Icono_Ventana(iconov, BPP_PANTALLA, paleta_general, 255, 0, 255);
    pantalla = SDL_SetVideoMode(ANCHO_PANTALLA, ALTO_PANTALLA, BPP_PANTALLA, FLAGS_VIDEO);
    if (!pantalla) salconerror("No se pudo iniciar el modo de pantalla: %s\n");
    SDL_WM_SetCaption(titulo, titulo);
    std::atexit(TTF_Quit);
    if (TTF_Init() < 0) salconerror("No se pudo iniciar SDL_ttf: %s\n");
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

static void rellenamascara(SDL_Surface* s)
{
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, uint8_t(COLOR_MASCARA_INICIAL)));
}

void Inicia_variables()
{
    getdate(pcadt);
    iniciamapas();
    rellenamascara(panthsoldia);
    rellenamascara(panthsmbdia);
    std::memset(texto, 0, sizeof texto);
    std::memset(estad, 0, sizeof estad);
    std::memset(escalacolor, 0, sizeof escalacolor);
    std::memset(maskanual, 0, sizeof maskanual);
    std::memset(tramosdias, 0, sizeof tramosdias);
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    std::memset(tramosmeses, 0, sizeof tramosmeses);
    clips = 0;
    clipon = 0;
    std::memset(xyclip, 0, sizeof xyclip);
    std::memset(porclip, 0, sizeof porclip);
    std::memset(hclip, 0, sizeof hclip);
}

void ResetTimeBase() { ini_milisegundos = SDL_GetTicks(); }

uint32_t CurrentTime()
{
    fin_milisegundos = SDL_GetTicks();
    return fin_milisegundos - ini_milisegundos;
}

void Espera_Frames()
{
    static uint32_t plazo;   // tick count of the next turn
    static bool puesto;      // the deadline has been set
    uint32_t ahora = SDL_GetTicks();
    if (!puesto) {
        plazo = ahora + PERIODO_FRAMES;
        puesto = true;
    }
    uint32_t falta = plazo - ahora;
    if (falta != 0 && falta <= PERIODO_FRAMES) SDL_Delay(falta);
    plazo += PERIODO_FRAMES;
}

char* getdate(char* buffer)
{
    (void)buffer;
    std::time_t ahora = std::time(nullptr);
    const char* t = std::ctime(&ahora);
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
    mensaje(pantalla, pfmen, pbot_exit, e->mensaje, POS_MENSAJE_CAJA.x, POS_MENSAJE_CAJA.y, e->bandas,
            cierre, ppalrgb, fuente11);
}

void onerrorexit(uint8_t codigo, uint8_t modo)
{
    muestraerror(codigo, modo);
    SDL_Flip(pantalla);
    bool fin = false;
    while (!fin) {
        SDL_Event e;
        while (!fin && SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                modo = MODO_FATAL;
                fin = true;
            } else if (modo == MODO_AVISO && e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT &&
                       HIT_CIERRE.contiene(e.button.x, e.button.y)) {
                vuelcagrafico(pantalla, POS_CIERRE.x, POS_CIERRE.y, BOTEXIT_ANCHO, BOTEXIT_ANCHO,
                              BOTEXIT_ANCHO, pbot_exit);
                fin = true;
            }
        }
        if (!fin) SDL_Delay(10);
    }
    if (modo == MODO_AVISO) return;
    std::printf("\nSalida forzada id:%d\n", codigo);
    std::fflush(stdout);
    std::exit(1);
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

// Creates the layers; one that cannot be created is named in the status line, and since
// nothing later works without it the program ends through the memory error.
static void creacapas()
{
    bool falta = false;
    for (const Capa& c : CAPAS) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_HWSURFACE, c.ancho, c.alto, BPP_PANTALLA, 0, 0, 0, 0);
        *c.superficie = s;
        if (!s) {
            avisa(c.fallo);
            falta = true;
        } else if (c.clave) {
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 255, 0, 255));
        }
    }
    if (falta) onerrorexit(ERROR_MEMORIA, MODO_FATAL);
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
    SDL_Flip(pantalla);
    abrefuentes();
    botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones));
    SDL_Flip(pantalla);
    creacapas();
    setpalrgb(paleta_general, palrgb, 256);
    Inicia_variables();
    if (!getcwd(path, LIMITE_CWD)) path[0] = 0;
    avisa("Iniciando variables");
    puntdatosini = reinterpret_cast<int32_t*>(datosini);
    pdatiniu8 = reinterpret_cast<uint8_t*>(datosini);
    pestad = &estad[0][0][0];
    pintafondo();
    botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones));
    SDL_Flip(pantalla);
    esperaprimeraescena();
    bucleprincipal();
    cierra();
    return 0;
}

void cierra()
{
    std::free(punt1);
    punt1 = nullptr;
    for (const Capa& c : CAPAS) {
        SDL_FreeSurface(*c.superficie);
        *c.superficie = nullptr;
    }
    for (const Fuente& f : FUENTES) {
        TTF_CloseFont(*f.fuente);
        *f.fuente = nullptr;
    }
    TTF_Quit();
    SDL_Quit();
}
