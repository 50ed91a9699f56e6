// The area with its own calendar, the marked points, and the statistics of one point.
#pragma once
#include <cstdint>

extern int32_t xarea1, yarea1, xarea2, yarea2;  // area rectangle, bounds included
// States of the area in pintarec.
enum : uint8_t { AREA_NINGUNA = 0, AREA_ANCLADA = 1, AREA_ARRASTRANDO = 2, AREA_DEFINIDA = 3 };

// Most points that can be marked.
enum : uint8_t { LIMITE_CLIPS = 10 };

extern uint8_t pintarec;                 // area state, one of the above
extern int32_t xyclip[LIMITE_CLIPS][2];  // marked points, in the order added
extern int32_t* pxyclip;
extern uint8_t clips;         // number of marked points
extern uint8_t clipon;        // marking mode
extern float solenpunto[13];  // sun hours of the pointed point per month
extern float* psolenpunto;
extern float hclip[LIMITE_CLIPS][13][4];  // marked points: [0] shade, [3] sun hours
extern float* phclip;
extern float porclip[LIMITE_CLIPS][13][3];  // marked points: shade percentage
extern float* ppclip;
extern uint8_t vclip[LIMITE_CLIPS];  // 1 = point in the area
extern uint8_t* pvclip;

bool enarea(int32_t x, int32_t y);                 // the pixel lies in a defined area
void areacompleta();                               // the rectangle becomes the whole model
void estadpunto(int32_t x, int32_t y, uint8_t s);  // pointer statistics into estad 0, 1
void gporclip();
int32_t buscaclip(int32_t x, int32_t y);  // index of the point borraclip removes, or -1
void quitaclip(int32_t indice);           // removes one marked point from the list

// The area and the marked points change only through these.
bool hayarea();                         // an area is defined
bool bandaactiva();                     // a rubber band is anchored or dragged
void anclaarea(int32_t x, int32_t y);   // the band anchored at its first corner
void estiraarea(int32_t x, int32_t y);  // the band dragged to its second corner
// The rectangle of two opposite corners becomes the area, corners ordered.
void ponarea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void descartaarea();                   // no area; the rectangle stays as it was
bool anadeclip(int32_t x, int32_t y);  // marks a point; false when the list is full
void conmutamarcado();                 // marking mode on or off
