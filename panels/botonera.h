// Button bar in the lower right corner.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

void botonera(int32_t x, int32_t y, int32_t botonesbits);
void sueltabotones();
// A threshold value at (x, y), in bold when the caller has set the face bold.
void escribeumbral(
    int32_t x, int32_t y,
    uint8_t limite);  // the buttons drawn pressed for a moment come up; switches stay
