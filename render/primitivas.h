// Drawing primitives: pixels, filled rectangles, axis-parallel lines and outlines, sprites
// with magenta transparency, Latin-1 text, the busy icon, the window icon and the palette.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

enum : uint32_t { COLOR_TRANSPARENTE = 0x00FF00FFu };

extern uint32_t palrgb[256];  // colour table as 0x00RRGGBB pixels
extern uint32_t* ppalrgb;

// The screen is drawn on one 24-bit surface and reaches the window only through
// muestrapantalla, which sends the rectangles the primitives drew there since the last time
// and nothing when nothing was drawn. The window's surface is that surface itself or, when the
// display's own depth shows the same pixels, a surface at that depth the rectangles are copied
// into.
void ponpantalla(SDL_Surface* dibujo, SDL_Surface* ventana);  // ventana null: dibujo is the window
extern uint32_t enviospantalla;  // times something drawn was sent to the window

// Drawing that does not go through the primitives (a blit onto the screen) says what it drew.
void marcapantalla(SDL_Surface* s, int32_t x, int32_t y, int32_t ancho, int32_t alto);
void muestrapantalla();

// Rectangles of the screen drawn while a zone is recorded; drawing that meets them later, from
// anywhere else, sets tocada. The point readout learns this way that it was drawn over.
struct Zona {
    SDL_Rect rect[8];
    int32_t n;
    bool tocada;
};
void grabazona(Zona* z);   // starts recording into z (emptied)
void vigilazona(Zona* z);  // stops recording; z is watched from now on

// Byte 3i + j of 16 packed 24-bit pixels is byte 4i + j of a vector of their 32-bit colours:
// the indices of a byte shuffle that packs them (bytes 48 to 63 unused).
extern const uint8_t* const INDICES_EMPAQUE;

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
