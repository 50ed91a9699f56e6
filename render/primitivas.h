// Drawing primitives: pixels, filled rectangles, axis-parallel lines and outlines, sprites
// with magenta transparency, Latin-1 text, the busy icon, the window icon and the palette.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

enum : uint32_t { COLOR_TRANSPARENTE = 0x00FF00FFu };

extern uint32_t palrgb[256];  // colour table as 0x00RRGGBB pixels
extern uint32_t* ppalrgb;

void PutPixel(SDL_Surface* s, int32_t x, int32_t y, uint32_t color);
uint32_t GetPixel(SDL_Surface* s, int32_t x, int32_t y);
void Pinta_Rectangulo(SDL_Surface* s, int32_t x, int32_t y, int32_t ancho, int32_t alto,
                      int32_t color);
void vuelcagrafico(SDL_Surface* s, int32_t x, int32_t y, uint16_t ancho, uint16_t alto,
                   uint16_t largofila, const uint32_t* imagen);
// Repaints a rectangle of the surface from the same place of the 1024-wide background.
void restauraregion(SDL_Surface* s, const uint32_t* fondo, int32_t x, int32_t y, int32_t ancho,
                    int32_t alto);
void Recta(SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
void Cuadrado(SDL_Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
void Escribe(SDL_Surface* s, int32_t x, int32_t y, TTF_Font* fuente, int32_t color,
             const char* texto, const uint32_t* imagen, uint8_t rotacion);
void iconobusy(SDL_Surface* s, int32_t x, int32_t y, const uint32_t* hoja, uint8_t cuadro);
void Icono_Ventana(const uint32_t* imagen, uint8_t bpp, const SDL_Color* paleta, uint8_t r,
                   uint8_t g, uint8_t b);
void setpalrgb(const SDL_Color* paleta, uint32_t* salida, int32_t cuenta);
