// Calendar clicks and hour arrows: which cell or arrow a left release hit, the guards that keep
// each selection sound, and what is redrawn at once; the recolouring waits for the main loop's
// deferred counters, so that a run of clicks costs one pass.
#include "app/calendarioclic.h"

#include "assets/artwork.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "panels/calendarios.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

uint8_t calx, caly;

static int32_t xbarra(uint8_t s) { return s == 0 ? BARRA_X_PRINCIPAL : BARRA_X_AREA; }

static void pintabarra(uint8_t s, uint8_t inicio, uint8_t fin)
{
    barrahoras(pantalla, xbarra(s), BARRA_Y, BARRA_ALTO, BARRA_ANCHO, tramoshoras, horastope[0],
               horastope[1], inicio, fin, ppalrgb, fuente, pgrcolor);
}

void horaslimites(uint8_t s)
{
    acotahoras(s);
    pintabarra(s, onscrhoras[s][0], onscrhoras[s][1]);
}

// ---- Cells ----

static void pintapaneles()
{
    printcalendarios(pantalla, POS_CALENDARIOS.x, POS_CALENDARIOS.y, ppalrgb, fuente, ptextmeses,
                     bot16x32, pscrmes, pscrdia, pgrcolor, puntdatosini);
}

// Starts the recolouring counter of selection s (main or area); the area's only suspends the
// readout once there is an area to colour.
static void programa(uint8_t s, uint32_t* principal, uint32_t* dearea)
{
    *(s == 0 ? principal : dearea) = 1;
    if (s == 0 || hayarea()) espera = 1;
}

static void programacalendario(uint8_t k) { programa(k, &tiempo2, &tiempo3); }

static void cierracalendario(uint8_t k)
{
    pintapaneles();
    horaslimites(k);
    programacalendario(k);
}

// A month without frames, or the only month of a calendar, does nothing at all; a refused
// change still redraws and schedules.
static void pulsames(uint8_t k, uint8_t m)
{
    if (cambiames(k, m) != CAMBIO_IGNORADO) cierracalendario(k);
}

// A refused day change does nothing; the reference day and the last selected day stay.
static void pulsadia(uint8_t k, uint8_t d)
{
    if (cambiadia(k, d) != CAMBIO_REHUSADO) cierracalendario(k);
}

// The columns of both grids: index = 4 (column - first column) + row, up to the last index.
struct Columnas {
    int32_t desde, hasta;
    uint8_t calendario;
    int32_t tope;
    void (*pulsa)(uint8_t k, uint8_t indice);
};
static const Columnas COLUMNAS[] = {
    {0, CAL_COL_DIAS - 1, 0, MESES - 1, pulsames},
    {CAL_COL_DIAS, CAL_COL_ULTIMA, 0, DIAS - 1, pulsadia},
    {CAL_COL_AREA, CAL_COL_AREA + CAL_COL_DIAS - 1, 1, MESES - 1, pulsames},
    {CAL_COL_AREA + CAL_COL_DIAS, CAL_COL_AREA + CAL_COL_ULTIMA, 1, DIAS - 1, pulsadia},
};
static_assert(CAL_COL_AREA == 14, "the area grid starts 448 pixels to the right");

void sueltacalendario()
{
    if (!HIT_CELDAS.contiene(xm, ym) || bandaactiva()) return;
    calx = uint8_t(xm / CELDA_W);
    caly = uint8_t(ym / CELDA_H - CAL_FILA_BASE);
    for (const Columnas& c : COLUMNAS) {
        if (calx < c.desde || calx > c.hasta) continue;
        int32_t indice = CAL_FILAS * (calx - c.desde) + caly;
        if (indice <= c.tope) c.pulsa(c.calendario, uint8_t(indice));
    }
    calx = caly = 0;
}

// ---- Hour arrows ----

// One pair of arrows: its left edge, its calendar (1 main, 2 area, as horamin and horamax
// count) and whether it moves the end hour.
struct Flechas {
    int32_t x0;
    uint8_t k;
    bool fin;
};
static const Flechas FLECHAS[] = {
    {FLECHAS_X[0], 1, false},
    {FLECHAS_X[1], 1, true},
    {FLECHAS_X[2], 2, false},
    {FLECHAS_X[3], 2, true},
};

// The pressed half, from the lower frame of the sheet; the main loop puts the arrows back
// one frame later.
static void pintapulsada(int32_t x0, bool despues)
{
    int32_t dx = despues ? FLECHA_MITAD : 0;
    vuelcagrafico(pantalla, x0 + dx, BARRA_Y, FLECHA_MITAD, FLECHA_LADO, AVANCE_ANCHO,
                  botavance + AVANCE_ANCHO * FLECHA_LADO + dx);
    tiempo = 0;
}

static void pulsaflecha(const Flechas& f, bool despues)
{
    const uint8_t s = uint8_t(f.k - 1);
    pintapulsada(f.x0, despues);
    programa(s, &tiempo1, &tiempo4);
    if (muevehora(s, f.fin, despues)) pintabarra(s, horamin[f.k], horamax[f.k]);
}

void sueltaflechas()
{
    if (ym < HIT_FLECHAS_Y1 || ym > HIT_FLECHAS_Y2 || bandaactiva()) return;
    for (const Flechas& f : FLECHAS)
        if (xm >= f.x0 && xm <= f.x0 + FLECHA_LADO) pulsaflecha(f, xm - f.x0 > FLECHA_MITAD);
}
