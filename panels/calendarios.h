// The two calendar panels under the model view, month and day cells side by side, and the
// hour bar below each of them.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

// Both grids at (x, y) and (x + 448, y): faces from the month and day flags (main row first),
// month labels grey when the scene has no frames for the month, the reference day in red.
// Flips the screen at the end.
void printcalendarios(SDL_Surface* s, int32_t x, int32_t y, const uint32_t* paleta,
                      TTF_Font* fuente, const char* etiquetas, const uint32_t* caras,
                      const uint8_t* meses, const uint8_t* dias, const uint32_t* fondo,
                      const int32_t* escena);

// One bar of celdas hour cells from hora1, the hours selinicio up to selfin (exclusive)
// marked. horafin plays no part. Does not flip.
void barrahoras(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho, uint8_t celdas,
                uint8_t hora1, uint8_t horafin, uint8_t selinicio, uint8_t selfin,
                const uint32_t* paleta, TTF_Font* fuente, const uint32_t* fondo);
