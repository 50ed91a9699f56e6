// Minimum daily sun and shade hours with their switches, and the pass over the hour map that
// finds the pixels whose average daily hours of the selected period fall below each minimum.
#pragma once
#include <cstdint>

extern uint8_t limhsoldia;  // minimum daily sun hours, 0 = none
extern uint8_t limhsmbdia;  // minimum daily shade hours, 0 = none
extern uint8_t chkhsoldia;  // 1 = sun-threshold layer switched on
extern uint8_t chkhsmbdia;  // 1 = shade-threshold layer switched on
extern uint32_t colork;     // transparent colour of the threshold layers

// Request bits (which layers to recompute) and the marks of one pixel.
enum : uint32_t { PIDE_SOL = 1, PIDE_SOMBRA = 2 };
enum : uint8_t { MARCA_SOL = 1, MARCA_SOMBRA = 2 };

// The minimum (hours, 0 = none) and the switch (1 = on) of the layer of one request bit,
// PIDE_SOL or PIDE_SOMBRA, change only through these.
void ponminimo(uint32_t capa, uint8_t horas);
void ponumbral(uint32_t capa, uint8_t encendido);
// The request a caller builds: sun when its switch is on with a limit, shade likewise.
uint32_t peticionumbrales();
// The layers a request recomputes: sun when switched on and the request is not shade only,
// shade when switched on and the request is not sun only.
uint32_t capaspedidas(uint32_t peticion);
// For every pixel of the rectangle (bounds included, cut to the picture), with the area
// calendar inside a defined area and the main calendar elsewhere: the mean over the selected
// months of each month's hours per selected day, in whole numbers; MARCA_SOL in marcas[y][x]
// when sun is asked and that mean is below limhsoldia, MARCA_SOMBRA likewise for shade. A
// month without selected days adds 0; without selected months the mean is 0. Only the asked
// bits of the rectangle's bytes change. marcas holds the whole picture, row after row.
void umbralesregion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t capas,
                    uint8_t* marcas);

// The share of a threshold layer over a rectangle (bounds included): the model's pixels, the
// background as the load found it (mapafondo) left out, and how many of them carry the mark.
struct CuotaUmbral {
    int32_t marcados;
    int32_t modelo;
};
CuotaUmbral cuentacuota(const uint8_t* marcas, uint8_t marca, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2);
double porcentajecuota(CuotaUmbral c);  // marked share in percent; 0 without model pixels
