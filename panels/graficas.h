// Monthly bar charts of the right-hand column (scene, area, point) and the hour diagram of
// the point under the pointer.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

enum : int { MESES_IMAGEN = 12 };

extern int32_t imagmes[MESES_IMAGEN];  // monthly pictures handed to the charts; not drawn

// Chart of the 13 values (12 months and the average) at offset desp1 + desp2 of valores,
// stride 3. desp2 = 39 adds the point's shade and sun hours under each bar.
void salegrafica(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
                 const uint32_t* paleta, uint8_t colalto, uint8_t colbajo, const float* valores,
                 const float* solpunto, const uint8_t* meses, const int32_t* imagenes,
                 const uint32_t* fondo, TTF_Font* fuente, uint8_t desp1, uint8_t desp2);

// Sun, shade, night or not-selected cell for every month and for the hours hora1 up to
// hora2 (exclusive) of model pixel (px, py); filas sets the row height.
void diagramahoras(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
                   const uint32_t* paleta, uint8_t colsol, uint8_t colsombra, const uint32_t* mapa,
                   const uint32_t* mascara, const uint32_t* fondo, TTF_Font* fuente, int32_t px,
                   int32_t py, uint8_t filas, uint8_t hora1, uint8_t hora2, uint8_t selinicio,
                   uint8_t selfin, const uint8_t* meses, const uint8_t* ortos, uint8_t libre);
