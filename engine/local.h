// What only the engine's own files share: the steps of loading and selecting that other
// modules reach through the public headers of the engine.
#pragma once
#include <cstdint>

// calendario
void cargamaskanual();
// Segment of a day, always below 31: a day before the first counted segment start (a broken
// scene) belongs to segment 0; a short month's count of segments never wraps below 0.
uint8_t tramodedia(uint8_t mes, uint8_t dia);
uint8_t chekmesinhour(uint8_t mes, uint8_t inicio, uint8_t fin, uint32_t maskdias);
void calculamesesvalidos(uint8_t s);

// mapa
// Decodes the frames of the loaded scene into the reset hour map, light sums and fondo on every
// core, reading the file through leedatos. A day's frames are the hours from its first daylight
// hour taken as 8 bits; hours past 31 have no bit and are not decoded. A frame cut by the end of
// the file adds what it reached and ends its day.
void actualizamapas();
int32_t cuentafondo();
uint8_t masktodig(int32_t mask);  // hours set among bits 0 to 23
int32_t maxmin(int32_t a, int32_t b, uint8_t modo);
uint32_t
maskreferencia(uint8_t mes);  // daylight of the reference day: the hours the frames describe
