// Composition of the model view's layers with their opacities, the area outline and the
// markers on top; the transparency sliders; the reset of momentarily pressed controls.
#include "render/capas.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/umbrales.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>

uint32_t capason = CAPA_ESCENA;
uint8_t alpha[5] = {255, 255, 255, 255, 255};
uint8_t onalpha;

static const uint8_t OPACO = 255;
enum : int32_t { MARCA_LADO = 16, MARCA_CENTRO = 7, MARCA_BORDE = 9 };

// The layers drawn over the whole model view, in order, after the scene and area layers.
struct CapaMascara {
    uint32_t bit;
    uint8_t indicealpha;
    SDL_Surface** superficie;
    const char* fallo;
};
static const CapaMascara MASCARAS[] = {
    {CAPA_SOMBRA_MIN, 2, &panthsmbdia, "ERROR blit panthsmbdia\n"},
    {CAPA_SOL_MIN, 3, &panthsoldia, "ERROR blit panthsoldia\n"},
};

static void vaciamascara(SDL_Surface* s)
{
    if (s)
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGB(s->format, uint8_t(colork >> 16), uint8_t(colork >> 8), uint8_t(colork)));
}

void reiniciacapas()
{
    // Transparent: a switch turned on with a limit of 0 computes nothing and covers nothing.
    for (const CapaMascara& m : MASCARAS) vaciamascara(*m.superficie);
    capason = CAPA_ESCENA;
    std::memset(alpha, OPACO, sizeof alpha);
    onalpha = 0;
}

static void anotafallo(const char* mensaje) { std::snprintf(texto, sizeof texto, "%s", mensaje); }

static void mezcla(SDL_Surface* capa, uint8_t opacidad, SDL_Rect r, SDL_Surface* sobre,
                   const char* fallo)
{
    SDL_SetAlpha(capa, SDL_SRCALPHA, opacidad);
    SDL_Rect destino = r;
    if (SDL_BlitSurface(capa, &r, sobre, &destino) < 0) anotafallo(fallo);
    marcapantalla(sobre, destino.x, destino.y, destino.w, destino.h);
}

void regencapas(uint32_t capas)
{
    componecapas(pantalla, capas);
    muestrapantalla();
}

void componecapas(SDL_Surface* sobre, uint32_t capas)
{
    SDL_Rect vista = {0, 0, Uint16(anchobmp), Uint16(altobmp)};
    if (capas & CAPA_ESCENA) {
        if (alpha[0] != OPACO) {
            SDL_Rect destino = vista;
            SDL_Rect origen = vista;
            if (SDL_BlitSurface(imagbase, &origen, sobre, &destino) < 0)
                anotafallo("ERROR blit imagbase");
            marcapantalla(sobre, destino.x, destino.y, destino.w, destino.h);
        }
        mezcla(pantcalend1, alpha[0], vista, sobre, "ERROR blit pantcalend1\n");
    }
    if (capas & CAPA_AREA) {
        SDL_Rect r = {Sint16(xarea1), Sint16(yarea1), Uint16(xarea2 - xarea1),
                      Uint16(yarea2 - yarea1)};
        mezcla(pantcalend2, alpha[1], r, sobre, "ERROR blit pantcalend2\n");
    }
    for (const CapaMascara& m : MASCARAS)
        if (capas & m.bit) mezcla(*m.superficie, alpha[m.indicealpha], vista, sobre, m.fallo);
    if (pintarec == AREA_DEFINIDA)
        Cuadrado(sobre, xarea1, yarea1, xarea2, yarea2, palrgb[PAL_CONTORNO]);
    if (clips != 0) regenclips(sobre, pxyclip, psprclip, clips, anchobmp, altobmp);
}

static int32_t bordeslider(int32_t i) { return SLIDER_X0 + SLIDER_PASO * i; }

static uint8_t sliderbajo(int32_t x)
{
    for (int32_t i = 0; i < SLIDERS; i++)
        if (bordeslider(i) < x && x < bordeslider(i) + SLIDER_HUECO) return uint8_t(i + 1);
    return 0;
}

void setalpha(int32_t x, int32_t y)
{
    (void)y;
    if (onalpha == 0) onalpha = sliderbajo(x);
    if (onalpha == 0) return;
    int32_t izquierda = bordeslider(onalpha - 1);
    if (x < izquierda) x = izquierda;
    if (x > izquierda + SLIDER_TOPE) x = izquierda + SLIDER_TOPE;
    int32_t p = (x - izquierda) * 100 / SLIDER_ESCALA;
    uint8_t a = uint8_t(p * 255 / 100);
    alpha[onalpha - 1] = a;
    regenalphapos(pantalla, COLOR_KNOB, a, izquierda, SLIDER_Y, SLIDER_ANCHO, SLIDER_ALTO,
                  SLIDER_KNOB, SLIDER_MARGEN, uint8_t(onalpha - 1), pslidebarra1);
    if (capason & (1u << (onalpha - 1))) regencapas(capason);
}

void regenalphapos(SDL_Surface* s, uint32_t color, uint8_t valor, int32_t x, int32_t y,
                   int32_t ancho, int32_t alto, int32_t knob, int32_t margen, uint8_t indice,
                   const uint32_t* cara)
{
    vuelcagrafico(s, bordeslider(indice), SLIDER_Y, SLIDER_ANCHO, SLIDER_ALTO, SLIDER_ANCHO, cara);
    float xk = float(x) +
               ((float(valor) * 100.0f / 255.0f) / 100.0f) * float(ancho - 2 * margen - knob) +
               float(margen);
    int32_t fila = y + alto / 2 - 1;
    Recta(s, int32_t(xk), fila, int32_t(xk + float(knob)), fila, color);
    Recta(s, int32_t(xk), fila + 1, int32_t(xk + float(knob)), fila + 1, color);
}

void pintasliders()
{
    for (int32_t i = 0; i < SLIDERS; i++) {
        vuelcagrafico(pantalla, bordeslider(i), SLIDER_Y, SLIDER_ANCHO, SLIDER_ALTO, SLIDER_ANCHO,
                      pslidebarra1);
        regenalphapos(pantalla, COLOR_KNOB, alpha[i], bordeslider(i), SLIDER_Y, SLIDER_ANCHO,
                      SLIDER_ALTO, SLIDER_KNOB, SLIDER_MARGEN, uint8_t(i), pslidebarra1);
    }
}

void regensprites()
{
    for (int32_t x : FLECHAS_X)
        vuelcagrafico(pantalla, x, BARRA_Y, FLECHA_LADO, FLECHA_LADO, FLECHA_LADO, botavance);
}

void regenclips(SDL_Surface* s, const int32_t* puntos, const uint32_t* marca, uint8_t cuenta,
                int32_t ancho, int32_t alto)
{
    for (int32_t i = 0; i < cuenta; i++) {
        int32_t x = puntos[2 * i], y = puntos[2 * i + 1];
        uint8_t w = MARCA_LADO, h = MARCA_LADO;
        if (x + MARCA_BORDE > ancho) w = uint8_t(ancho - x + MARCA_CENTRO);
        if (y + MARCA_BORDE > alto) h = uint8_t(alto - y + MARCA_CENTRO);
        vuelcagrafico(s, x - MARCA_CENTRO, y - MARCA_CENTRO, w, h, MARCA_LADO, marca);
    }
}

void borraclip(int32_t x, int32_t y)
{
    int32_t i = buscaclip(x, y);
    if (i < 0) return;
    quitaclip(i);
    regencapas(capason);
}
