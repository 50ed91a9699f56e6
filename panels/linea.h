// Status line along the bottom edge: a message on the left, the pointer coordinates on the right.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

void lineacomando(SDL_Surface* s, int32_t x, int32_t y, int32_t px, int32_t py, const char* texto,
                  TTF_Font* fuente, const uint32_t* fondo, const uint32_t* paleta);
void avisa(const char* mensaje);  // a notice in the status line, with the last readout position
