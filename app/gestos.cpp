// Gestures on the model view and the sliders: the rubber band that defines the area, the click
// that removes it, the marked points and the transparency sliders.
#include "app/gestos.h"

#include "app/pasadas.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/umbrales.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "scene/fichero.h"

#include <cstdio>

SDL_Rect origen, dest;

static bool enmodelo() { return xm >= 0 && xm < anchobmp && ym >= 0 && ym < altobmp; }

void quitaarea()
{
    if (!hayarea() || !enmodelo() || clipon != 0 || onalpha != 0) return;
    descartaarea();
    capason &= ~CAPA_AREA;
    restauraregion(pantalla, pgrcolor, LIMPIA_GRAFICA_AREA.x, LIMPIA_GRAFICA_AREA.y,
                   LIMPIA_GRAFICA_AREA.ancho, LIMPIA_GRAFICA_AREA.alto);
    restauraregion(pantalla, pgrcolor, FRANJA_ESCALA_AREA.x, FRANJA_ESCALA_AREA.y,
                   FRANJA_ESCALA_AREA.ancho, FRANJA_ESCALA_AREA.alto);
    // The masks of the old area go back to the main calendar.
    if (!pasaumbralespedidos(1)) regencapas(capason);
    areacompleta();
    // The area's pending recolouring now waits for the next area, which alone would leave the
    // readout suspended for good: as for an area-calendar click without an area, only a pending
    // main recolouring holds it.
    if (tiempo1 == 0 && tiempo2 == 0) espera = 0;
    if (clips != 0) regenclips(pantalla, pxyclip, psprclip, clips, anchobmp, altobmp);
}

static void copia(SDL_Surface* de, SDL_Surface* a, const char* fallo)
{
    SDL_Rect o = origen, d = dest;
    if (SDL_BlitSurface(de, &o, a, &d) < 0) std::snprintf(texto, sizeof texto, "%s", fallo);
    marcapantalla(a, d.x, d.y, d.w, d.h);
}

static void anclabanda()
{
    origen.x = dest.x = Sint16(xm);
    origen.y = dest.y = Sint16(ym);
    anclaarea(xm, ym);
}

// The band covers the anchor and the pointer, both corners included.
static SDL_Rect rectangulobanda()
{
    int32_t x = xarea1 < xm ? xarea1 : xm, y = yarea1 < ym ? yarea1 : ym;
    int32_t ancho = (xarea1 < xm ? xm - xarea1 : xarea1 - xm) + 1;
    int32_t alto = (yarea1 < ym ? ym - yarea1 : yarea1 - ym) + 1;
    return SDL_Rect{Sint16(x), Sint16(y), Uint16(ancho), Uint16(alto)};
}

static void extiendebanda()
{
    if (pintarec == AREA_ARRASTRANDO) copia(bufferpant, pantalla, "ERROR blit1\n");
    if (xm > anchobmp - 1) xm = anchobmp - 1;
    if (ym > altobmp - 1) ym = altobmp - 1;
    origen = dest = rectangulobanda();
    copia(pantalla, bufferpant, "ERROR blit2\n");
    estiraarea(xm, ym);
    Cuadrado(pantalla, xarea1, yarea1, xm, ym, palrgb[PAL_CONTORNO]);
}

// Once dragged, the band follows the pointer off the model view too.
void estirabanda()
{
    bool libre = enmodelo() && onalpha == 0;
    if (clipon != 0 || !(libre || pintarec == AREA_ARRASTRANDO)) return;
    tiempo = 0;
    if (!bandaactiva())
        anclabanda();
    else
        extiendebanda();
}

void mueveslider()
{
    if (HIT_SLIDERS.contiene(xm, ym) && !bandaactiva()) setalpha(xm, ym);
}

// The band's pixels are not put back: the composition redraws the view with the outline.
void sueltabanda()
{
    onalpha = 0;
    if (pintarec == AREA_ARRASTRANDO) {
        ponarea(xarea1, yarea1, xarea2, yarea2);
        capason |= CAPA_AREA;
        volcadopantv2(0, 0, 1, 0, pantcalend2);
    } else if (pintarec == AREA_ANCLADA) {
        descartaarea();
        areacompleta();
    }
}

void marcapunto()
{
    if (!enmodelo() || clipon != 1 || !anadeclip(xm, ym)) return;
    regenclips(pantalla, &xyclip[clips - 1][0], psprclip, 1, anchobmp, altobmp);
}

void desmarcapunto(int32_t x, int32_t y)
{
    if (clipon != 1 || clips == 0) return;
    xm = x;
    ym = y;
    borraclip(xm, ym);
}
