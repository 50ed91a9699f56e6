// Button bar in the lower right corner.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

void botonera(int32_t x, int32_t y, int32_t botonesbits);
void sueltabotones();  // the buttons drawn pressed for a moment come up; switches stay
