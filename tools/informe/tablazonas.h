// The zone figures written out: the CSV table that GIS programs and scripts read, the zones as
// GeoJSON with their figures as properties, and the same table printed on the terminal.
#pragma once
#include <cstdint>
#include <cstdio>

enum : int32_t { LARGO_CELDA = 64, COLUMNAS_MAXIMAS = 16 };

bool escribetablazonas(const char* archivo);
bool escribezonasgeojson(const char* archivo);
void imprimetablazonas(FILE* salida);
// The table's columns after the zone's name, for another layout of the same figures: their
// names into nombres (COLUMNAS_MAXIMAS at most) and how many; the text of one cell, as the CSV
// has it, into celda (LARGO_CELDA bytes; "" for no value). The zone's name is zonas[i].nombre.
int32_t columnastablazonas(const char** nombres);
void celdatablazonas(int32_t zona, int32_t columna, char* celda);
