// Model view: colours every pixel of the scene or of the area by its hours of shade in sixteen
// tones into a layer, and draws the colour scale bar.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include "assets/paleta.h"

#include <cstdint>

enum : int32_t { FILAS_ESCALA = 4 };
// rows: main entries, main largest totals, area entries, area totals
extern int32_t escalacolor[FILAS_ESCALA][TONOS];
extern int32_t* pescala;     // first entry of the scale row drawn last
extern int32_t tonosombras;  // number of shade tones
extern uint8_t spgris;       // first entry of the grey ramp
extern uint8_t spsomb;       // first entry of the shade ramp

// Statistics blocks of the area and of the whole scene.
enum : uint8_t { BLOQUE_AREA = 2, BLOQUE_ESCENA = 3 };

// The pixels a view pass covers, bounds included.
struct RegionVista {
    int32_t x1, y1, x2, y2;
};

uint8_t tonosombra(int32_t total, int32_t horas);  // tone 0..15 of a shade total
// The region of a view pass: the whole model with escena 1, else the area bounds.
RegionVista regionvista(uint8_t escena);
// The part of a view pass that needs no screen: the shade totals of the region (the whole scene
// with escena 1, else the area bounds) coloured into destino at (dx, dy) when it is not null,
// the colour scale row, hsolanual and the statistics block of the calendar, which it returns
// (0 main, 1 area).
uint8_t calculavista(uint8_t escena, SDL_Surface* destino, uint16_t dx, uint16_t dy);
// Without an area both layers hold the same picture: the region of destino into the area layer.
void copiaencapaarea(const RegionVista& g, SDL_Surface* destino);
void salebarra(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
               const uint32_t* paleta, const int32_t* escala, TTF_Font* fuente,
               const uint32_t* fondo, int32_t base, uint8_t estadoarea);
