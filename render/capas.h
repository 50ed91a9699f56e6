// Layers of the model view with their opacities, the area outline and the markers on top, the
// four transparency sliders, and the reset of the controls drawn pressed for a moment.
#pragma once
#include <SDL.h>

#include <cstdint>

enum : uint32_t { CAPA_ESCENA = 1, CAPA_AREA = 2, CAPA_SOMBRA_MIN = 4, CAPA_SOL_MIN = 8 };

extern uint32_t capason;  // visible layers
extern uint8_t alpha[5];  // opacities of layers 1 to 4 (and a spare)
extern uint8_t onalpha;   // slider being dragged, 1 to 4, or 0

// The layers of a new scene: threshold masks transparent, only the scene layer shown, all opaque.
void reiniciacapas();
void regencapas(uint32_t capas);  // composes onto the screen and shows it
// The composition alone onto s, whose top-left corner is the model view's: the visible layers
// with their opacities, the area outline and the markers of the marked points.
void componecapas(SDL_Surface* s, uint32_t capas);
// The visible layers alone, without the area outline and the markers.
void componevista(SDL_Surface* s, uint32_t capas);
void setalpha(int32_t x, int32_t y);
void regenalphapos(SDL_Surface* s, uint32_t color, uint8_t valor, int32_t x, int32_t y,
                   int32_t ancho, int32_t alto, int32_t knob, int32_t margen, uint8_t indice,
                   const uint32_t* cara);
void regensprites();  // the hour-bar arrows, after they were drawn pressed
void regenclips(SDL_Surface* s, const int32_t* puntos, const uint32_t* marca, uint8_t cuenta,
                int32_t ancho, int32_t alto);
void pintasliders();  // the four slider tracks with their knobs
void borraclip(int32_t x, int32_t y);
