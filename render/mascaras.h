// Threshold layers: the sun and shade masks painted from the engine's threshold pass, and the
// share below each minimum.
#pragma once
#include <cstddef>
#include <cstdint>

// The threshold pass of the request (engine capaspedidas) over the whole picture (enarea 0)
// or the area rectangle (any other value), painted into the layers it recomputed; returns them.
uint32_t pintaumbrales(uint8_t enarea, uint32_t peticion);
// The share below the minimum of every layer in capas as the status line gives it, from the
// marks of the last pass, Windows-1252; returns its length, 0 for none.
size_t escribecuotas(char* aviso, size_t capacidad, uint32_t capas);
// Makes the layers of the request wholly transparent, computing nothing and drawing nothing on
// the screen: a layer switched on without a minimum must not show the marks of an older one.
void vaciaumbral(uint32_t peticion);
