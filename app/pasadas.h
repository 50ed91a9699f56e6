// The passes that join the engine, the layers and the panels in one step behind the busy
// icon: the view pass of the scene or of the area, and the threshold pass.
#pragma once
#include <SDL.h>

#include <cstdint>

// Colours the region (the whole scene with escena 1, else the area) into destino at (dx, dy),
// draws its colour scale and its monthly chart, runs the threshold layers a pending request
// asks for and recomposes the view. modo is kept for the callers: the view is always coloured
// by hours of shade.
void volcadopantv2(uint16_t dx, uint16_t dy, uint8_t modo, uint8_t escena, SDL_Surface* destino);
// Recomputes the layers the request asks for (engine capaspedidas) over the whole picture
// (enarea 0) or the area rectangle (any other value), gives the share below each minimum in the
// status line and recomposes the view. x, y, ancho and alto are the area rectangle as every
// caller passes it; they change nothing.
void chekhsolmin(int32_t x, int32_t y, int32_t ancho, int32_t alto, uint8_t enarea,
                 uint32_t peticion);
// The threshold pass of the layers whose switch is on with a minimum, if any (flags holds the
// request meanwhile); enarea as for chekhsolmin. True when it ran.
bool pasaumbralespedidos(uint8_t enarea);
