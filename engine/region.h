// Whole-region pass of the model view over the hour map and the monthly shade percentages of
// the region.
#pragma once
#include <cstdint>

// The twelve-month shade total of every pixel of the rectangle into totales (row-major, width
// x2 - x1 + 1), filling areasombmes as the per-point queries would; returns the pixels with no
// shade and the background flag in some month. A region with shade makes hsolanual[s] at least
// 1, the divisor of the shade tones.
int32_t sumaregion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t s, int32_t* totales);
// Monthly shade percentages of a region into block (2 area, 3 scene) of estad, row 12 the
// average over the valid selected months; also refreshes mesvalido[s].
void estadisticasvista(uint8_t s, uint8_t bloque, int32_t ancho, int32_t alto, int32_t fondoregion);
