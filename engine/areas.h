// The area with its own calendar, the marked points, and the statistics of one point.
#pragma once
#include <cstdint>

extern int32_t xarea1, yarea1, xarea2, yarea2;  // area rectangle, bounds included
// States of the area in pintarec.
enum : uint8_t { AREA_NINGUNA = 0, AREA_ANCLADA = 1, AREA_ARRASTRANDO = 2, AREA_DEFINIDA = 3 };

extern uint8_t pintarec;       // area state, one of the above
extern int32_t xyclip[10][2];  // marked points, in the order added
extern int32_t* pxyclip;
extern uint8_t clips;         // number of marked points
extern uint8_t clipon;        // marking mode
extern float solenpunto[13];  // sun hours of the pointed point per month
extern float* psolenpunto;
extern float hclip[10][13][4];  // marked points: [0] shade, [3] sun hours
extern float* phclip;
extern float porclip[10][13][3];  // marked points: shade percentage
extern float* ppclip;
extern uint8_t vclip[10];  // 1 = point in the area
extern uint8_t* pvclip;

bool enarea(int32_t x, int32_t y);                 // the pixel lies in a defined area
void areacompleta();                               // the rectangle becomes the whole model
void estadpunto(int32_t x, int32_t y, uint8_t s);  // pointer statistics into estad 0, 1
void gporclip();
int32_t buscaclip(int32_t x, int32_t y);  // index of the point borraclip removes, or -1
void quitaclip(int32_t indice);           // removes one marked point from the list
