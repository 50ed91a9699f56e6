// Mean daily hours of sun or shade of every pixel, as an ESRI ASCII grid that GIS programs read.
#pragma once
#include <cstdio>

// For every pixel, top row first: for each selected month its hours divided by its selected
// days, averaged over the selected months, with the area calendar inside the area, rounded to
// two decimals; background pixels as NODATA. False when writing to f failed.
bool escriberejilla(FILE* f, bool sol);
