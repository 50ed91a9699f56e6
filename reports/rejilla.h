// Mean daily hours of sun or shade of every pixel, as an ESRI ASCII grid that GIS programs read.
#pragma once
#include <cstddef>
#include <cstdio>

// For every pixel, top row first: for each selected month its hours divided by its selected
// days, averaged over the selected months, with the area calendar inside the area, rounded to
// two decimals; background pixels as NODATA. False when writing to f failed.
bool escriberejilla(FILE* f, bool sol);
// The same grid with its real lower-left corner and cell size.
bool escriberejillaen(FILE* f, bool sol, double xll, double yll, double celda);
// The exact mean daily hours of every pixel (top row first) that the grid rounds; with conarea
// false the main calendar everywhere. Background pixels get fondo.
void mediasdiarias(bool sol, bool conarea, double fondo, double* medias);
// The fewest decimals that read back as v ("0", "0.5", "430400.25"); exponent form for the
// rare value that needs more than 17.
void cifracorta(char* destino, size_t largo, double v);
