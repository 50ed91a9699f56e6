// Gestures on the model view and the sliders: dragging, finishing and removing the area,
// marking points and removing them, and moving a slider.
#pragma once
#include <SDL.h>

#include <cstdint>

extern SDL_Rect origen, dest;  // screen rectangle saved in bufferpant while the band is dragged

// Press handling, in this order; each step tests its own condition at (xm, ym).
void quitaarea();    // a press with an area removes it
void estirabanda();  // anchors or extends the rubber band, clamping the pointer
void mueveslider();  // a press on the slider strip moves a slider
// The first two steps of the left release.
void sueltabanda();  // releases the slider; finishes or cancels the band
void marcapunto();   // in marking mode, marks the point under the pointer
// Right release in marking mode: removes the marked point nearest to (x, y).
void desmarcapunto(int32_t x, int32_t y);
