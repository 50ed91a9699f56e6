// The study sheet: a PDF drawn with cairo that a planner hands over. Page 1 the study (title
// block, the coloured model view with its legend, area, marked points, scale or metres per
// pixel, the monthly charts), page 2 the figures (the report's, the shares below a minimum),
// page 3 the shadow study of chosen days, one small map per hour with frames.
#pragma once
#include <cstdint>

#include "engine/umbrales.h"

enum : uint8_t { PAPEL_A4, PAPEL_A3 };
enum : int32_t {
    DIAGRAMAS_MAXIMOS = 12,
    SIN_MINIMO_HOJA = -1,
    CUOTAS_HOJA = 4,  // sun and shade, each of the scene and of the area
    LARGO_CUOTA_HOJA = 160,
};

enum : int32_t { COLUMNAS_ZONA_HOJA = 16 };

// Pixels of one screen row (0 on top) of a zone, columns desde to hasta inclusive.
struct TramoHoja {
    int16_t fila, desde, hasta;
};
// The zones of the study as their table gives them: each zone's name and cells (already
// written as the tool's table writes them) and its runs of pixels, for its outline on the map.
struct ZonasHoja {
    int32_t nzonas, columnas;                  // columns after the zone's name
    const char* cabecera[COLUMNAS_ZONA_HOJA];  // the columns' names
    const char* const* nombres;                // nzonas names, UTF-8
    const char* const* celdas;                 // nzonas rows of columnas cells
    const TramoHoja* tramos;
    const int32_t* primertramo;  // zone i owns tramos[primertramo[i]] on, ntramos[i] of them
    const int32_t* ntramos;
};

// What a sheet is asked for beyond the current selection, area and points.
struct PeticionHoja {
    uint8_t papel;
    const char* escena;  // the scene file's name, for its georeference; may be null
    int32_t ndiagramas;
    uint8_t diagramas[DIAGRAMAS_MAXIMOS][2];  // month 0-11, day 0-30 of each shadow study
    const ZonasHoja* zonas;                   // null without zones
    int32_t ncuotas;
    char cuotas[CUOTAS_HOJA][LARGO_CUOTA_HOJA];  // the lines of the shares below a minimum
};

// Days of the request without frames in the loaded scene: the index of the first, or -1.
int32_t diagramasincuadros(const PeticionHoja& p);
// The written name of a day, "21 de diciembre", UTF-8.
void nombradia(char* destino, int32_t capacidad, uint8_t mes, uint8_t dia);

// The line of a share below a minimum, as the tool prints it and the sheet shows it:
// "Bajo 2 h de sol al día: 8,1 % de la escena (17531 de 216518 píxeles)", UTF-8.
void textocuota(char* destino, int32_t capacidad, int32_t minimo, const char* que, CuotaUmbral c,
                const char* donde);

// The threshold pass with whole-hour minimums of sun and of shade (SIN_MINIMO_HOJA: not
// asked): the share of the scene and, with an area, of the area below each, as lines into
// p->cuotas. The minimums are given back as they were.
void llenacuotas(PeticionHoja* p, int32_t minimosol, int32_t minimosombra);

// Writes the sheet of the current selection into archivo: the view passes must have run and
// the layers hold the coloured view; the scene's file must be readable through leedatos when
// shadow studies are asked. False when the file could not be written whole.
bool escribehoja(const char* archivo, const PeticionHoja& p);
