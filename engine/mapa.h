// Hour map: for every pixel and month the hours in shade (bit h - 1) and the background flag
// (bit 31), decoded from the frames of the scene or copied from a stored map; and the
// per-point queries that every view of sun and shade goes through.
#pragma once
#include <cstdint>

enum : uint32_t { BIT_FONDO = 0x80000000u };
// A statistics block of estad: 13 rows (the twelve months, then the year) of 3 values.
enum : int32_t {
    FILA_TOTAL = 12,
    FILAS_ESTAD = FILA_TOTAL + 1,
    VALORES_FILA = 3,
    VALORES_BLOQUE = FILAS_ESTAD * VALORES_FILA,
    BLOQUES_ESTAD = 4,  // point hours, point %, area %, scene %
};

extern uint32_t mapahoras[12][600][800];  // hour map, month, screen row from the top, x
extern uint32_t* pmapahoras;
extern int32_t mapapixel[600][800];  // light sum per pixel, for the background rule
extern int32_t fondo;                // background pixels of the scene
extern uint8_t mapafondo[600][800];  // 1 for the background pixels, known from the load
extern int32_t hsolanual[4];         // selected daylight hours of the period, per selection
extern int32_t areasombmes[12];      // shade hours of the last view pass, per month
extern float estad[BLOQUES_ESTAD][FILAS_ESTAD]
                  [VALORES_FILA];  // statistics blocks: point hours, point %, area %, scene %
extern float* pestad;

// Fills the hour map from the loaded file as its data type says: frames decoded (1) into the
// emptied map, the stored map copied (the words past a short file emptied) and its background
// counted (2), anything else left empty.
void llenamapahoras();  // fondo of a copied map: pixels with bit 31 in some month
// Also adds the result to areasombmes[mes]: the view pass and the readouts total a region's
// monthly shade through it.
int32_t horassombpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s);
int32_t horassolpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s);
int32_t horasintervalo(uint8_t s, int32_t bitsmes, int32_t bitsdia);
void iniciamapas();  // empties the hour map, the light sums, fondo and mapafondo
// The light sums, fondo and mapafondo only, for a load whose llenamapahoras writes every word of
// the hour map (a stored map).
void iniciasumasluz();
// fondos[x] = 1 for the background pixels of screen row y (bit 31 in some month), else 0.
void fondodefila(int32_t y, uint8_t* fondos);
