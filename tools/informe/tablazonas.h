// The zone figures written out: the CSV table that GIS programs and scripts read, the zones as
// GeoJSON with their figures as properties, and the same table printed on the terminal.
#pragma once
#include <cstdio>

bool escribetablazonas(const char* archivo);
bool escribezonasgeojson(const char* archivo);
void imprimetablazonas(FILE* salida);
