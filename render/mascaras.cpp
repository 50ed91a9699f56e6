// Threshold layers: paints the marks of the engine's threshold pass onto the sun and shade
// layers while the busy icon shows, then recomposes the view.
#include "render/mascaras.h"

#include "app/estado.h"
#include "app/layout.h"
#include "app/recursos.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/umbrales.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>

static uint8_t marcas[PIXELES_MODELO];  // marks of the last pass, row after row

// What one layer shows: its surface, its mark and the colour of a marked pixel.
struct CapaUmbral {
    uint32_t pedido;
    uint8_t marca;
    SDL_Surface** superficie;
    uint8_t entrada;
};
static const CapaUmbral CAPAS_UMBRAL[] = {
    {PIDE_SOL, MARCA_SOL, &panthsoldia, PAL_SOL_MIN},
    {PIDE_SOMBRA, MARCA_SOMBRA, &panthsmbdia, PAL_SOMBRA_MIN},
};

static void anota(const char* mensaje) { std::snprintf(texto, sizeof texto, "%s", mensaje); }

// The screen under the busy icon goes into a scratch surface of its own, so that no layer is
// disturbed, and the icon shows at once.
static SDL_Surface* muestrabusyumbral()
{
    SDL_Surface* copia =
        SDL_CreateRGBSurface(SDL_SWSURFACE, BUSY_LADO, BUSY_LADO, BPP_PANTALLA, 0, 0, 0, 0);
    SDL_Rect origen = {BUSY_DESPLAZ, BUSY_DESPLAZ, BUSY_LADO, BUSY_LADO};
    if (!copia || SDL_BlitSurface(pantalla, &origen, copia, nullptr) < 0)
        anota("ERROR volcando area de icono busy\n");
    iconobusy(pantalla, CENTRO_BUSY_CARGA.x, CENTRO_BUSY_CARGA.y, pbusy, 0);
    return copia;
}

static void quitabusyumbral(SDL_Surface* copia)
{
    SDL_Rect destino = {BUSY_DESPLAZ, BUSY_DESPLAZ, BUSY_LADO, BUSY_LADO};
    if (!copia || SDL_BlitSurface(copia, nullptr, pantalla, &destino) < 0)
        anota("ERROR borrando icono busy");
    marcapantalla(pantalla, destino.x, destino.y, destino.w, destino.h);
    SDL_FreeSurface(copia);
}

static void pintacapa(const CapaUmbral& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    SDL_Surface* s = *c.superficie;
    const uint32_t marcado = palrgb[c.entrada];
    SDL_LockSurface(s);
    for (int32_t y = y1; y <= y2; y++) {
        const uint8_t* m = marcas + y * ANCHO_MODELO;
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + 3 * x1;
        for (int32_t x = x1; x <= x2; x++, p += 3) {
            uint32_t color = (m[x] & c.marca) ? marcado : colork;
            p[0] = uint8_t(color), p[1] = uint8_t(color >> 8), p[2] = uint8_t(color >> 16);
        }
    }
    SDL_UnlockSurface(s);
}

static int32_t dentro(int32_t v, int32_t tope) { return v < 0 ? 0 : (v > tope ? tope : v); }

void chekhsolmin(int32_t x, int32_t y, int32_t ancho, int32_t alto, uint8_t enarea,
                 uint32_t peticion)
{
    (void)x, (void)y, (void)ancho, (void)alto;
    SDL_Surface* copia = muestrabusyumbral();
    int32_t x1 = 0, y1 = 0, x2 = ANCHO_MODELO - 1, y2 = ALTO_MODELO - 1;
    if (enarea != 0) x1 = xarea1, y1 = yarea1, x2 = xarea2, y2 = yarea2;
    x1 = dentro(x1, ANCHO_MODELO - 1), x2 = dentro(x2, ANCHO_MODELO - 1);
    y1 = dentro(y1, ALTO_MODELO - 1), y2 = dentro(y2, ALTO_MODELO - 1);
    uint32_t capas = capaspedidas(peticion);
    umbralesregion(x1, y1, x2, y2, capas, marcas);
    for (const CapaUmbral& c : CAPAS_UMBRAL)
        if (capas & c.pedido) pintacapa(c, x1, y1, x2, y2);
    quitabusyumbral(copia);
    regencapas(capason);
}

void vaciaumbral(uint32_t peticion)
{
    for (const CapaUmbral& c : CAPAS_UMBRAL) {
        SDL_Surface* s = *c.superficie;
        if (!(peticion & c.pedido) || !s) continue;
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGB(s->format, uint8_t(colork >> 16), uint8_t(colork >> 8), uint8_t(colork)));
    }
}
