// Scene loading: the waiting state, the open dialog, reading and validating the chosen file,
// and the initialisation that fills the engine and draws the first screen of the scene.
#include "app/carga.h"

#include "app/dialogos.h"
#include "app/pasadas.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/calendario.h"
#include "engine/escena.h"
#include "engine/motor.h"
#include "messages/errores.h"
#include "panels/botonera.h"
#include "panels/calendarios.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "platform/lectura.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char nombre_arch_reg[LARGO_NOMBRE_ARCH];
char* namereg = nombre_arch_reg;

static const char FILTRO_OLU[] = "olu files\0*.olu\0";
static const char* const TITULO_ABRIR = "Seleccione archivo de Ombralumina";
static const SDLKey TECLA_ABRIR = SDLK_o;
enum ResultadoLectura : uint8_t { LECTURA_ACEPTADA, LECTURA_RECHAZADA };
static ResultadoLectura intentalectura(bool recarga);

static const uint32_t PAUSA_ESPERA_MS = 10;  // keeps the wait from spinning a core

static void pintafondocompleto()
{
    vuelcagrafico(pantalla, 0, 0, GRFONDO_ANCHO, GRFONDO_ALTO, GRFONDO_ANCHO, pgrcolor);
}

static void pintabotonera() { botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones)); }

static void abredialogo() { Abrir(nullptr, FILTRO_OLU, nullptr, TITULO_ABRIR, path, namereg); }

// The key o or a left release on the open button; every release keeps its position.
static bool esordenabrir(const SDL_Event& e)
{
    if (e.type == SDL_KEYDOWN) return e.key.keysym.sym == TECLA_ABRIR;
    if (e.type != SDL_MOUSEBUTTONUP) return false;
    xm = e.button.x;
    ym = e.button.y;
    return e.button.button == SDL_BUTTON_LEFT && HIT_ABRIR.contiene(xm, ym);
}

// The open button drawn pressed, then the dialog; the order ends the last dialog's notice.
static void atiendeordenabrir()
{
    tiempo = 0;
    pulsaboton(BOTON_ABRIR);
    avisodialogo[0] = 0;
    restauraregion(pantalla, pgrcolor, LINEA_ESTADO.x, LINEA_ESTADO.y, LINEA_ESTADO.ancho,
                   LINEA_ESTADO.alto);
    pintabotonera();
    muestrapantalla();
    abredialogo();
}

// Reads the queue to its end each time, until the key o, a release on the open button or a
// close request has come; each order opens the dialog as it is read. Returns true when a close
// request was among them: one behind an order in the same batch is not lost.
static bool esperaorden()
{
    bool orden = false, cerrar = false;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                cerrar = true;
            } else if (esordenabrir(e)) {
                orden = true;
                atiendeordenabrir();
            }
        }
        if (orden || cerrar) return cerrar;
        SDL_Delay(PAUSA_ESPERA_MS);
    }
}

// The waiting state: background and button bar, and the last dialog's notice until the next
// order, until a read attempt is accepted. Only a name the dialog gave is read: one it left in
// the buffer is the previous attempt's.
static void esperaescena()
{
    for (;;) {
        pintafondocompleto();
        pintabotonera();
        if (avisodialogo[0]) avisa(avisodialogo);
        muestrapantalla();
        if (esperaorden()) salconerror(nullptr);
        if (!dialogoelegido || nombre_arch_reg[0] == 0) {
            dejabotones(0);
            continue;
        }
        if (intentalectura(false) == LECTURA_ACEPTADA) return;
    }
}

// The chosen file, open from an accepted read attempt until the scene has been read from it.
static int32_t archivoaceptado = -1;

static void descartaarchivo()
{
    cierralectura(archivoaceptado);
    archivoaceptado = -1;
    punt1 = nullptr;
    punt4 = nullptr;
    dimreg = 0;
}

static ResultadoLectura rechaza(uint8_t codigo)
{
    descartaarchivo();
    onerrorexit(codigo, MODO_AVISO);
    dejabotones(0);
    return LECTURA_RECHAZADA;
}

// Opens, measures and checks the chosen file, and keeps it open when it is accepted; recarga
// picks the fatal form of code 4.
static ResultadoLectura intentalectura(bool recarga)
{
    descartaarchivo();
    switch (abrearchivoescena(nombre_arch_reg, &archivoaceptado)) {
    case ESCENA_ABIERTA: return LECTURA_ACEPTADA;
    case ESCENA_NO_SE_ABRE:
        if (recarga) onerrorexit(ERROR_ABRIR, MODO_FATAL);
        return rechaza(ERROR_ABRIR);
    case ESCENA_SIN_MEMORIA: onerrorexit(ERROR_MEMORIA, MODO_FATAL); return LECTURA_RECHAZADA;
    case ESCENA_DANADA: break;
    }
    return rechaza(ERROR_DANADO);
}

static void muestracargando()
{
    TTF_SetFontStyle(fuente11, TTF_STYLE_BOLD);
    Escribe(pantalla, POS_CARGANDO.x, POS_CARGANDO.y, fuente11, int32_t(palrgb[PAL_GRIS_OSCURO]),
            "Cargando...", pgrcolor, 0);
    TTF_SetFontStyle(fuente11, TTF_STYLE_NORMAL);
    iconobusy(pantalla, CENTRO_BUSY_CARGA.x, CENTRO_BUSY_CARGA.y, pbusy, 0);
}

// The grey model picture, bottom row first in the file, into imagbase.
static void pintamodelo()
{
    const uint8_t* imagen = imagenmodelo();
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            uint8_t b = imagen[(ALTO_MODELO - 1 - y) * ANCHO_MODELO + x];
            PutPixel(imagbase, x, y, palrgb[uint8_t((b >> 4) + spgris)]);
        }
}

static void pintaflechas()
{
    for (int32_t x : FLECHAS_X)
        vuelcagrafico(pantalla, x, BARRA_Y, FLECHA_LADO, FLECHA_LADO, FLECHA_LADO, botavance);
}

static void pintabarras()
{
    barrahoras(pantalla, BARRA_X_PRINCIPAL, BARRA_Y, BARRA_ALTO, BARRA_ANCHO, tramoshoras,
               horamin[0], horamax[0], horamin[1], horamax[1], ppalrgb, fuente, pgrcolor);
    barrahoras(pantalla, BARRA_X_AREA, BARRA_Y, BARRA_ALTO, BARRA_ANCHO, tramoshoras, horamin[0],
               horamax[0], horamin[2], horamax[2], ppalrgb, fuente, pgrcolor);
}

static void pintaprimerapantalla()
{
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    pintaflechas();
    pintabarras();
    printcalendarios(pantalla, POS_CALENDARIOS.x, POS_CALENDARIOS.y, ppalrgb, fuente, ptextmeses,
                     bot16x32, pscrmes, pscrdia, pgrcolor, puntdatosini);
    pintasliders();
}

// The initialisation of an accepted file.
static void iniciaescena(bool arranque)
{
    dejabotones(0);
    if (arranque) pintabotonera();
    muestracargando();
    cargaescenaarchivo(archivoaceptado, dimreg);
    descartaarchivo();
    pintamodelo();
    pintaprimerapantalla();
}

// The scene named at start-up goes through the read attempt of a chosen file; a name that
// does not fit the file buffer cannot be opened as given, so it gets the could-not-open notice.
static bool leeprimerarchivo(const char* archivo)
{
    if (std::strlen(archivo) >= sizeof nombre_arch_reg) {
        onerrorexit(ERROR_ABRIR, MODO_AVISO);
        dejabotones(0);
        return false;
    }
    std::strcpy(nombre_arch_reg, archivo);
    return intentalectura(false) == LECTURA_ACEPTADA;
}

void esperaprimeraescena(const char* archivo)
{
    if (!archivo || !leeprimerarchivo(archivo)) esperaescena();
    iniciaescena(true);
}

bool cargaelegida()
{
    if (intentalectura(false) != LECTURA_ACEPTADA) return false;
    iniciaescena(true);
    return true;
}

// Everything of the previous scene goes: each owner resets its own state, then the buffer.
static void reiniciaescena()
{
    pintafondocompleto();
    reiniciainterfaz();
    reiniciamotor();
    pintabotonera();
    muestrapantalla();
    reiniciacapas();
    descartaarchivo();
    pintafondocompleto();
    pintabotonera();
    muestrapantalla();
}

void protocolocarga()
{
    reiniciaescena();
    nombre_arch_reg[0] = 0;
    abredialogo();
    bool aceptado =
        dialogoelegido && nombre_arch_reg[0] != 0 && intentalectura(true) == LECTURA_ACEPTADA;
    if (!aceptado) {
        dejabotones(0);
        esperaescena();
    }
    iniciaescena(false);
}
