// The view pass and the threshold pass: each shows the busy icon while the engine computes,
// has the layers painted and the panels drawn, then recomposes the view.
#include "app/pasadas.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/umbrales.h"
#include "panels/graficas.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "scene/fichero.h"

#include <cstdio>

static void anota(const char* mensaje) { std::snprintf(texto, sizeof texto, "%s", mensaje); }

// Keeps the screen under the busy icon and shows the icon at the corner (x, y) of a region;
// *copiada tells whether the screen was kept.
static SDL_Surface* muestrabusy(int32_t x, int32_t y, bool* copiada)
{
    SDL_Surface* copia =
        SDL_CreateRGBSurface(SDL_SWSURFACE, BUSY_LADO, BUSY_LADO, BPP_PANTALLA, 0, 0, 0, 0);
    SDL_Rect origen = {Sint16(x + BUSY_DESPLAZ), Sint16(y + BUSY_DESPLAZ), BUSY_LADO, BUSY_LADO};
    *copiada = copia && SDL_BlitSurface(pantalla, &origen, copia, nullptr) >= 0;
    iconobusy(pantalla, x + BUSY_CENTRO, y + BUSY_CENTRO, pbusy, 0);
    return copia;
}

// Puts back the screen under the icon at (x, y) wherever it lies right of x2 or below y2,
// outside what the pass repaints; x2 = y2 = -1 puts it all back.
static void quitabusy(SDL_Surface* copia, int32_t x, int32_t y, int32_t x2, int32_t y2)
{
    if (!copia) return;
    for (int32_t j = 0; j < BUSY_LADO; j++)
        for (int32_t i = 0; i < BUSY_LADO; i++) {
            int32_t px = x + BUSY_DESPLAZ + i, py = y + BUSY_DESPLAZ + j;
            if (px > x2 || py > y2) PutPixel(pantalla, px, py, GetPixel(copia, i, j));
        }
}

static void pintagrafica(uint8_t k)
{
    if (k == 1) {
        salegrafica(pantalla, POS_GRAFICA_AREA.x, POS_GRAFICA_AREA.y, GRAFICA_ALTO, GRAFICA_ANCHO,
                    palrgb, PAL_GRAF_ALTO, PAL_GRAF_BAJO, &estad[0][0][0], solenpunto,
                    onscrmeses[1], imagmes, pgrcolor, fuente9, 0,
                    uint8_t(BLOQUE_AREA * VALORES_BLOQUE));
        return;
    }
    if (pintarec != AREA_DEFINIDA)
        restauraregion(pantalla, pgrcolor, LIMPIA_GRAFICA_AREA_VISTA.x, LIMPIA_GRAFICA_AREA_VISTA.y,
                       LIMPIA_GRAFICA_AREA_VISTA.ancho, LIMPIA_GRAFICA_AREA_VISTA.alto);
    salegrafica(pantalla, POS_GRAFICA_ESCENA.x, POS_GRAFICA_ESCENA.y, GRAFICA_ALTO, GRAFICA_ANCHO,
                palrgb, PAL_GRAF_ALTO, PAL_GRAF_BAJO, &estad[0][0][0], solenpunto, onscrmeses[0],
                imagmes, pgrcolor, fuente9, 0, uint8_t(BLOQUE_ESCENA * VALORES_BLOQUE));
}

void volcadopantv2(uint16_t dx, uint16_t dy, uint8_t modo, uint8_t escena, SDL_Surface* destino)
{
    (void)modo;
    RegionVista g = regionvista(escena);
    bool copiada;
    SDL_Surface* copia = muestrabusy(g.x1, g.y1, &copiada);
    if (copia && !copiada) std::printf("ERROR blit fondo icono busy");
    uint8_t k = calculavista(escena, destino, dx, dy);
    salebarra(pantalla, POS_ESCALA.x, POS_ESCALA.y + (k == 1 ? ESCALA_AREA_DY : 0), ESCALA_ALTO,
              ESCALA_ANCHO, palrgb, pescala, fuente, pgrcolor, 0, pintarec);
    pintagrafica(k);
    quitabusy(copia, g.x1, g.y1, g.x2, g.y2);
    if (pintarec != AREA_DEFINIDA && escena == 0) copiaencapaarea(g, destino);
    pasaumbralespedidos(uint8_t(escena ^ 1));
    SDL_FreeSurface(copia);
    regencapas(capason);
}

// After a recomputation the status line gives the share of every layer it recomputed.
static void avisacuotas(uint32_t capas)
{
    char aviso[LARGO_TEXTO];
    if (escribecuotas(aviso, sizeof aviso, capas) != 0) avisa(aviso);
}

bool pasaumbralespedidos(uint8_t enarea)
{
    flags = peticionumbrales();
    bool pedido = flags != 0;
    if (pedido) chekhsolmin(xarea1, yarea1, xarea2 - xarea1, yarea2 - yarea1, enarea, flags);
    flags = 0;
    return pedido;
}

void chekhsolmin(int32_t x, int32_t y, int32_t ancho, int32_t alto, uint8_t enarea,
                 uint32_t peticion)
{
    (void)x, (void)y, (void)ancho, (void)alto;
    bool copiada;
    SDL_Surface* copia = muestrabusy(0, 0, &copiada);
    if (!copiada) anota("ERROR volcando area de icono busy\n");
    uint32_t capas = pintaumbrales(enarea, peticion);
    if (!copia) anota("ERROR borrando icono busy");
    quitabusy(copia, 0, 0, -1, -1);
    SDL_FreeSurface(copia);
    avisacuotas(capas);
    regencapas(capason);
}
