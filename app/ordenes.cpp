// The button bar's commands: reload, report, image, marking mode, help and the two threshold
// controls, each a counter and a switch; and the web link under the bar.
#include "app/ordenes.h"

#include "app/carga.h"
#include "app/comandos.h"
#include "app/pasadas.h"
#include "assets/artwork.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/umbrales.h"
#include "messages/ayuda.h"
#include "panels/botonera.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "platform/ajustes.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/primitivas.h"
#include "reports/guardado.h"
#include "reports/imagen.h"
#include "reports/informe.h"

#include <SDL_ttf.h>

#include <cstdio>

// Rows and columns of a threshold control's sheet (64 wide): the off and on faces, then the
// two 16-row strips with the upper or the lower half pressed.
enum : int32_t {
    HOJA_FILA_ENCENDIDO = 32,
    HOJA_FILA_ARRIBA = 64,
    HOJA_FILA_ABAJO = 80,
    HOJA_COL_CONTADOR = CONTADOR_X - UMBRAL_X,
};
static_assert(HOJA_FILA_ABAJO + FRANJA_ALTO == BOTUMBRAL_ALTO, "the strips end the sheet");

// One threshold: its limit and switch, its bits, where its control lies, the request that
// recomputes its mask and the sheet its control is drawn from.
struct Umbral {
    const uint8_t* limite;
    const uint8_t* interruptor;
    uint32_t capa;    // mask bit of capason
    uint32_t boton;   // bit of botones
    int32_t arriba;   // top of the control
    int32_t mitad;    // middle row of the counter
    Punto valor;      // where the value is written
    uint32_t pedido;  // request of chekhsolmin
    const uint32_t* const* hoja;
};
static const Umbral SOL = {&limhsoldia, &chkhsoldia,   CAPA_SOL_MIN, BOTON_SOL,    UMBRAL_SOL_Y,
                           MITAD_SOL_Y, POS_VALOR_SOL, PIDE_SOL,     &pbot_hsoldia};
static const Umbral SOMBRA = {&limhsmbdia,      &chkhsmbdia,     CAPA_SOMBRA_MIN,
                              BOTON_SOMBRA,     UMBRAL_SOMBRA_Y, MITAD_SOMBRA_Y,
                              POS_VALOR_SOMBRA, PIDE_SOMBRA,     &pbot_hsmbdia};

static void redibujabotonera() { botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones)); }

// A part of a control's sheet, taken from row fila and column columna, drawn at (x, y).
static void pintahoja(const Umbral& u, int32_t fila, int32_t columna, int32_t x, int32_t y,
                      int32_t ancho, int32_t alto)
{
    vuelcagrafico(pantalla, x, y, uint16_t(ancho), uint16_t(alto), BOTUMBRAL_ANCHO,
                  *u.hoja + fila * BOTUMBRAL_ANCHO + columna);
}

// The mask recomputed over the whole model with the limit as it now stands.
static void recalculamascara(const Umbral& u)
{
    chekhsolmin(xarea1, yarea1, xarea2 - xarea1, yarea2 - yarea1, 0, u.pedido);
}

// After a change of the limit: the value box in the face of the switch's state, the half
// pressed, the new value (" -" for none) and, with the switch on, the mask.
static void muestracambio(const Umbral& u, int32_t filafranja, int32_t yfranja)
{
    int32_t filacara = *u.interruptor ? HOJA_FILA_ENCENDIDO : 0;
    pintahoja(u, filacara, HOJA_COL_CONTADOR, CONTADOR_X, u.arriba, CONTADOR_ANCHO, CONTADOR_ALTO);
    pintahoja(u, filafranja, 0, UMBRAL_X, yfranja, BOTUMBRAL_ANCHO, FRANJA_ALTO);
    escribeumbral(u.valor.x, u.valor.y, *u.limite);
    if (*u.interruptor) recalculamascara(u);
}

// The upper half raises the limit up to the scene's hours, the lower half lowers it to 0;
// the middle row, or a limit that cannot move, draws nothing.
static void cuenta(const Umbral& u)
{
    tiempo = 0;
    TTF_SetFontStyle(fuente11, TTF_STYLE_BOLD);
    int32_t horas = horastope[1] - horastope[0];
    if (ym < u.mitad && *u.limite < horas) {
        ponminimo(u.pedido, uint8_t(*u.limite + 1));
        muestracambio(u, HOJA_FILA_ARRIBA, u.arriba);
    } else if (ym > u.mitad && *u.limite > 0) {
        ponminimo(u.pedido, uint8_t(*u.limite - 1));
        muestracambio(u, HOJA_FILA_ABAJO, u.arriba + FRANJA_ALTO);
    }
    TTF_SetFontStyle(fuente11, TTF_STYLE_NORMAL);
}

// On: the layer is shown, with its mask computed when there is a minimum; without one the
// layer is emptied, so that a mask of an older minimum never shows. Off: hidden at once.
static void conmuta(const Umbral& u)
{
    if (*u.interruptor == 0) {
        ponumbral(u.pedido, 1);
        capason |= u.capa;
        pulsaboton(u.boton);
        redibujabotonera();
        if (*u.limite > 0)
            recalculamascara(u);
        else
            vaciaumbral(u.pedido);
    } else {
        ponumbral(u.pedido, 0);
        capason &= ~u.capa;
        sueltaboton(u.boton);
        redibujabotonera();
        regencapas(capason);
    }
}

static void cuentasol() { cuenta(SOL); }
static void cuentasombra() { cuenta(SOMBRA); }
static void conmutasol() { conmuta(SOL); }
static void conmutasombra() { conmuta(SOMBRA); }

// Reload: the open button shows pressed until the new scene is on screen.
static void abreescena()
{
    tiempo = 0;
    pulsaboton(BOTON_ABRIR);
    redibujabotonera();
    protocolocarga();
}

static void cambiamarcado()
{
    conmutamarcado();
    if (clipon)
        pulsaboton(BOTON_MARCAR);
    else
        sueltaboton(BOTON_MARCAR);
    redibujabotonera();
}

void guardapantalla() { guardaimagen(IMAGEN_PANTALLA); }
void guardamodelo() { guardaimagen(IMAGEN_MODELO); }

// The buttons in the order they are tested; no two hit ranges overlap.
struct Orden {
    Rango hit;
    bool enmarcado;  // answers in marking mode too
    void (*accion)();
};
static const Orden ORDENES[] = {
    {HIT_ABRIR, false, abreescena},
    {HIT_INFORME, false, guardainforme},
    {HIT_IMAGEN, false, guardapantalla},
    {HIT_MARCAR, true, cambiamarcado},
    {HIT_AYUDA, false, entraayuda},
    {HIT_SOL_CONTADOR, false, cuentasol},
    {HIT_SOMBRA_CONTADOR, false, cuentasombra},
    {HIT_SOL_SWITCH, false, conmutasol},
    {HIT_SOMBRA_SWITCH, false, conmutasombra},
};
static_assert(sizeof(ORDENES) / sizeof(ORDENES[0]) == 9, "nine places of the bar answer");

void sueltabotonera()
{
    if (!HIT_BOTONERA.contiene(xm, ym) || bandaactiva()) return;
    for (const Orden& o : ORDENES) {
        if (!o.hit.contiene(xm, ym)) continue;
        if (clipon == 0 || o.enmarcado) o.accion();
        return;
    }
}

void sueltaenlace()
{
    if (HIT_ENLACE_CLICK.contiene(xm, ym) && !bandaactiva()) abreguardado(ajuste_web);
}
