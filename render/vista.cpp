// Model view: colours the scene or the area by hours of shade in sixteen tones, draws the
// colour scale bar and the monthly chart, and recomposes the layers on the screen.
#include "render/vista.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/umbrales.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>

int32_t escalacolor[FILAS_ESCALA][TONOS];
int32_t* pescala = &escalacolor[0][0];
int32_t tonosombras = TONOS;
uint8_t spgris = PAL_GRIS;
uint8_t spsomb = PAL_SOMBRA;

static const uint32_t COLOR_CONTORNO_ESCALA = 0xECEEF4;  // (236, 238, 244)
static const int32_t TONO_MAXIMO = 15;
enum : uint8_t { FILA_ESCALA_AREA = 2 };

static int32_t totales[PIXELES_MODELO];  // twelve-month shade total of each pixel of the pass

uint8_t tonosombra(int32_t total, int32_t horas)
{
    int32_t t = (int32_t(uint8_t(tonosombras)) - 1) * total / horas;
    return uint8_t(t > TONO_MAXIMO ? TONO_MAXIMO : t);
}

// Colours every pixel of the region into the layer and records the colour scale of row r.
static void colorearegion(const RegionVista& g, uint16_t dx, uint16_t dy, uint8_t k, uint8_t r,
                          SDL_Surface* destino)
{
    const uint8_t* imagen = imagenmodelo();
    int32_t ancho = g.x2 - g.x1 + 1;
    SDL_LockSurface(destino);
    for (int32_t y = g.y1; y <= g.y2; y++) {
        const int32_t* fila = totales + (y - g.y1) * ancho;
        uint8_t* p =
            static_cast<uint8_t*>(destino->pixels) + (dy + y) * destino->pitch + 3 * (dx + g.x1);
        for (int32_t x = g.x1; x <= g.x2; x++, p += 3) {
            int32_t total = fila[x - g.x1];
            uint8_t entrada;
            if (total == 0) {
                entrada = uint8_t((imagen[(ALTO_MODELO - 1 - y) * ANCHO_MODELO + x] >> 4) + spgris);
            } else {
                uint8_t t = tonosombra(total, hsolanual[k]);
                entrada = uint8_t(t + spsomb);
                escalacolor[r][t] = entrada;
                if (total > escalacolor[r + 1][t]) escalacolor[r + 1][t] = total;
            }
            uint32_t c = palrgb[entrada];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    }
    SDL_UnlockSurface(destino);
}

// Without an area both layers hold the same picture. The layer keeps the opacity it was last
// composed with, so that is taken off first: this is a copy, not a blend.
void copiaencapaarea(const RegionVista& g, SDL_Surface* destino)
{
    SDL_SetAlpha(destino, 0, SDL_ALPHA_OPAQUE);
    SDL_Rect r = {Sint16(g.x1), Sint16(g.y1), Uint16(g.x2 - g.x1), Uint16(g.y2 - g.y1)};
    SDL_Rect d = r;
    if (SDL_BlitSurface(destino, &r, pantcalend2, &d) < 0)
        std::printf("ERROR copiando pantalla en pantcalend2\n");
}

RegionVista regionvista(uint8_t escena)
{
    return escena == 1 ? RegionVista{0, 0, anchobmp - 1, altobmp - 1}
                       : RegionVista{xarea1, yarea1, xarea2, yarea2};
}

uint8_t calculavista(uint8_t escena, SDL_Surface* destino, uint16_t dx, uint16_t dy)
{
    RegionVista g = regionvista(escena);
    std::memset(areasombmes, 0, sizeof areasombmes);
    bool area = pintarec == AREA_DEFINIDA && escena != 1;
    uint8_t k = area ? 1 : 0;
    uint8_t r = area ? FILA_ESCALA_AREA : 0;
    hsolanual[k] = horasintervalo(k, 0, 0);
    std::memset(&escalacolor[r][0], 0, sizeof(int32_t) * TONOS * (FILAS_ESCALA - r));
    int32_t fondoarea = sumaregion(g.x1, g.y1, g.x2, g.y2, k, totales);
    if (destino) colorearegion(g, dx, dy, k, r, destino);
    pescala = &escalacolor[r][0];
    estadisticasvista(k, area ? BLOQUE_AREA : BLOQUE_ESCENA, g.x2 - g.x1 + 1, g.y2 - g.y1 + 1,
                      area ? fondoarea : fondo);
    return k;
}

void salebarra(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
               const uint32_t* paleta, const int32_t* escala, TTF_Font* fuentetexto,
               const uint32_t* fondo, int32_t base, uint8_t estadoarea)
{
    enum : int32_t { MARGEN_BARRA = 14, MARGEN_ETIQUETAS = 24 };
    int32_t n = 0;
    for (int32_t t = 0; t < TONOS; t++)
        if (escala[t] != 0) n++;
    if (estadoarea == 0)
        restauraregion(s, fondo, x, y, ancho + MARGEN_BARRA, 2 * alto + MARGEN_ETIQUETAS);
    restauraregion(s, fondo, x, y, ancho + MARGEN_BARRA, alto + MARGEN_BARRA);
    int32_t cx = x;
    if (n != 0) {
        int32_t segmento = ancho / n, hechos = 0;
        for (int32_t t = 0; t < TONOS; t++) {
            if (escala[t] == 0) continue;
            if (++hechos == n) segmento = ancho - cx;
            Pinta_Rectangulo(s, cx, y, segmento, alto, int32_t(paleta[escala[t]]));
            char etiqueta[16];
            std::snprintf(etiqueta, sizeof etiqueta, "%d", base + escala[t + TONOS]);
            Escribe(s, cx + segmento, y + alto, fuentetexto, int32_t(paleta[PAL_TEXTO]), etiqueta,
                    fondo, 0);
            cx += segmento;
        }
    }
    Cuadrado(s, x, y, cx, y + alto, COLOR_CONTORNO_ESCALA);
}
