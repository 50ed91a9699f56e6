// Threshold layers: the sun and shade masks painted from the engine's threshold pass, behind
// the busy icon.
#pragma once
#include <cstdint>

// Recomputes the layers the request asks for (engine capaspedidas) over the whole picture
// (enarea 0) or the area rectangle (any other value) and recomposes the view. x, y, ancho and
// alto are the area rectangle as every caller passes it; they change nothing.
void chekhsolmin(int32_t x, int32_t y, int32_t ancho, int32_t alto, uint8_t enarea,
                 uint32_t peticion);
// Makes the layers of the request wholly transparent, computing nothing and drawing nothing on
// the screen: a layer switched on without a minimum must not show the marks of an older one.
void vaciaumbral(uint32_t peticion);
