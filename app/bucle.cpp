// Main loop and event dispatch: events by type and region, the point readout, the hover of
// the web link and the deferred recomputation of the layers after calendar and hour changes.
#include "app/bucle.h"

#include "app/calendarioclic.h"
#include "app/comandos.h"
#include "app/gestos.h"
#include "app/ordenes.h"
#include "app/pasadas.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "messages/ayuda.h"
#include "panels/botonera.h"
#include "panels/graficas.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "platform/proceso.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>

enum : uint8_t { BLOQUE_PUNTO_PCT = 1 * VALORES_BLOQUE };

// A deferred recomputation: its counter, the frames it waits, whether it needs an area, the
// layer it redraws and whether it redraws the whole scene.
struct Diferido {
    uint32_t* contador;
    uint32_t cuadros;
    bool soloconarea;
    SDL_Surface** destino;
    int escena;  // 1 whole scene, 0 area bounds, -1 whole scene only while an area exists
};
static const Diferido DIFERIDOS[] = {
    {&tiempo1, CUADROS_HORAS, false, &pantcalend1, 1},
    {&tiempo4, CUADROS_HORAS, true, &pantcalend2, 0},
    {&tiempo2, CUADROS_CALENDARIO, false, &pantcalend1, -1},
    {&tiempo3, CUADROS_CALENDARIO, true, &pantcalend2, 0},
};

static void actualizaenlace(int32_t x, int32_t y)
{
    if (onlink == 1 && (x <= ENLACE_OFF_X1 || x >= ENLACE_OFF_X2 || y <= ENLACE_OFF_Y)) {
        restauraregion(pantalla, pgrcolor, ENLACE.x, ENLACE.y, ENLACE.ancho, ENLACE.alto);
        onlink = 0;
    }
    if (x >= ENLACE_ON_X1 && x <= ENLACE_ON_X2 && y >= ENLACE_ON_Y && onlink == 0) {
        vuelcagrafico(pantalla, ENLACE.x, ENLACE.y, LINKWEB_ANCHO, LINKWEB_ALTO, LINKWEB_ANCHO,
                      plinkweb);
        onlink = 1;
    }
}

// Keys of the main loop, by symbol; every other key is ignored.
struct Tecla {
    SDLKey simbolo;
    void (*accion)();
};
static const Tecla TECLAS[] = {
    {SDLK_m, guardamodelo},
    {SDLK_i, entraayuda},
    {SDLK_b, guardapantalla},
};

static void pulsatecla(SDLKey simbolo)
{
    for (const Tecla& t : TECLAS)
        if (t.simbolo == simbolo) t.accion();
}

// Press handling: a left press, or a motion with only the left button held.
static void pulsaizquierdo()
{
    quitaarea();
    estirabanda();
    mueveslider();
}

// Release handling: each step tests its own condition after the steps before it have run.
static void sueltaizquierdo()
{
    sueltabanda();
    marcapunto();
    sueltacalendario();
    sueltaflechas();
    sueltabotonera();
    sueltaenlace();
}

static void atiendeevento(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_MOUSEMOTION:
        xm = e.motion.x;
        ym = e.motion.y;
        actualizaenlace(xm, ym);
        if (e.motion.state == SDL_BUTTON(SDL_BUTTON_LEFT)) pulsaizquierdo();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pulsaizquierdo();
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) sueltaizquierdo();
        if (e.button.button == SDL_BUTTON_RIGHT) desmarcapunto(e.button.x, e.button.y);
        break;
    case SDL_KEYDOWN: pulsatecla(e.key.keysym.sym); break;
    case SDL_QUIT: salir = 1; break;
    default: break;
    }
}

static void pintaresumen()
{
    char cifra[32];
    restauraregion(pantalla, pgrcolor, RESUMEN.x, RESUMEN.y, RESUMEN.ancho, RESUMEN.alto);
    std::snprintf(cifra, sizeof cifra, "%.0f", double(solenpunto[FILA_TOTAL]));
    Escribe(pantalla, POS_RESUMEN_SOL.x, POS_RESUMEN_SOL.y, fuente24,
            int32_t(palrgb[PAL_GRIS_OSCURO]), cifra, pgrcolor, 0);
    std::snprintf(cifra, sizeof cifra, "%d", int32_t(estad[0][FILA_TOTAL][0]));
    Escribe(pantalla, POS_RESUMEN_SOMBRA.x, POS_RESUMEN_SOMBRA.y, fuente24,
            int32_t(palrgb[PAL_GRIS_OSCURO]), cifra, pgrcolor, 0);
}

// Everything the point readout shows is drawn from these: it is redrawn only when they change
// or when something else has drawn over it.
struct Lectura {
    int32_t x, y;
    uint8_t ventana;
    float sombra[FILAS_ESTAD], porcentaje[FILAS_ESTAD], sol[FILAS_ESTAD];
    uint32_t palabras[MESES];
    uint32_t mascara;
    uint8_t horas[2], tope[2], tramos;
    uint8_t meses[MESES];
    uint8_t ortos[MESES][2];
};

static Lectura ultimalectura;  // what the readout on the screen shows
static bool lecturavalida;     // ultimalectura is on the screen
static Zona zonalectura;       // where the readout drew

static Lectura tomalectura()
{
    Lectura l;
    std::memset(&l, 0, sizeof l);  // padding too, for the comparison
    l.x = xm;
    l.y = ym;
    l.ventana = ventana;
    for (int32_t m = 0; m < FILAS_ESTAD; m++) {
        l.sombra[m] = estad[0][m][0];
        l.porcentaje[m] = estad[1][m][0];
        l.sol[m] = solenpunto[m];
    }
    for (int32_t m = 0; m < MESES; m++) l.palabras[m] = mapahoras[m][ym][xm];
    l.mascara = maskhoras[ventana];
    l.horas[0] = onscrhoras[ventana][0];
    l.horas[1] = onscrhoras[ventana][1];
    l.tope[0] = horastope[0];
    l.tope[1] = horastope[1];
    l.tramos = tramoshoras;
    std::memcpy(l.meses, onscrmeses[ventana], sizeof l.meses);
    std::memcpy(l.ortos, ortaso, sizeof l.ortos);
    return l;
}

static void pintalectura()
{
    salegrafica(pantalla, POS_GRAFICA_PUNTO.x, POS_GRAFICA_PUNTO.y, GRAFICA_ALTO, GRAFICA_ANCHO,
                ppalrgb, PAL_GRAF_ALTO, PAL_GRAF_BAJO, pestad, psolenpunto,
                pscrmes + MESES * ventana, imagmes, pgrcolor, fuente9, 0, BLOQUE_PUNTO_PCT);
    diagramahoras(pantalla, POS_DIAGRAMA.x, POS_DIAGRAMA.y, DIAGRAMA_ALTO, GRAFICA_ANCHO, ppalrgb,
                  PAL_HORA_SEL, PAL_CELDA_SOMBRA, pmapahoras, pmaskhoras + ventana, pgrcolor,
                  fuente9, xm, ym, tramoshoras, horastope[0], horastope[1], onscrhoras[ventana][0],
                  onscrhoras[ventana][1], pscrmes + MESES * ventana, portaso, 0);
    pintaresumen();
    lineacomando(pantalla, POS_COORDENADAS.x, POS_COORDENADAS.y, xm, ym, texto, fuente9, pgrcolor,
                 ppalrgb);
}

void lecturapunto()
{
    estadpunto(xm, ym, ventana);
    std::snprintf(texto, sizeof texto, "x:%d y:%d", xm, ALTO_MODELO_ULTIMA_FILA - ym);
    ux = xm;
    uy = ym;
    Lectura ahora = tomalectura();
    if (lecturavalida && !zonalectura.tocada &&
        std::memcmp(&ahora, &ultimalectura, sizeof ahora) == 0)
        return;
    grabazona(&zonalectura);
    pintalectura();
    vigilazona(&zonalectura);
    ultimalectura = ahora;
    lecturavalida = true;
}

static void avanzacontadores()
{
    for (const Diferido& d : DIFERIDOS) {
        if (d.soloconarea && !hayarea()) continue;
        if (*d.contador == 0) continue;
        *d.contador += 1;
        if (*d.contador <= d.cuadros) continue;
        uint8_t escena = d.escena >= 0 ? uint8_t(d.escena) : uint8_t(hayarea() ? 1 : 0);
        volcadopantv2(0, 0, 1, escena, *d.destino);
        *d.contador = 0;
        espera = 0;
    }
}

static void eligeventana()
{
    ventana = (hayarea() && xm >= xarea1 && xm <= xarea2 && ym >= yarea1 && ym <= yarea2) ? 1 : 0;
}

static bool sobremodelo() { return xm >= 0 && xm < anchobmp && ym >= 0 && ym < altobmp; }

bool cuadroprincipal()
{
    if (salir) return false;
    ResetTimeBase();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        evento = e;
        atiendeevento(e);
    }
    eligeventana();
    if (sobremodelo() && espera == 0) lecturapunto();
    if (tiempo == 1) {
        regensprites();
        sueltabotones();
    }
    avanzacontadores();
    recogehijos();
    muestrapantalla();
    uint32_t pasado = CurrentTime();
    if (pasado < MS_POR_CUADRO) SDL_Delay(MS_POR_CUADRO - pasado);
    frametime = CurrentTime();
    tiempo += 1;
    return true;
}

void bucleprincipal()
{
    while (cuadroprincipal()) {}
}
