// The per-pixel figures the zones are counted over: the mean daily sun hours of the loaded
// scene's main selection, or the sunlit minutes and longest sunlit run of an exact-day GeoTIFF;
// one field for the scene studied and one for the scene before.
#pragma once
#include "scene/fichero.h"
#include "tools/informe/georref.h"

#include <cstdint>
#include <cstdio>

struct Campo {
    bool lleno;
    bool concontinuo;  // the longest runs are known
    int32_t mes, dia;  // the day of an exact-day field, 1-based; 0 when not known
    Georreferencia geo;
    double horas[PIXELES_MODELO];     // sun hours a day, top row first; SIN_DATO on background
    double continuo[PIXELES_MODELO];  // longest continuous sunlit run in hours, likewise
};

enum : int32_t { CAMPO_DESPUES, CAMPO_ANTES, CAMPOS };
extern Campo campos[CAMPOS];

// The loaded scene with its main selection everywhere, at the place g.
void llenacampoescena(Campo* c, const Georreferencia& g);
// An exact-day GeoTIFF of the model: band 1 sunlit minutes, band 2 (when there) the longest
// sunlit run in minutes, NODATA the background; its transform and CRS; its date from the
// TIFFTAG_DATETIME or FECHA metadata. Returns an exit code; a refusal is named on errores.
int leecampominutos(const char* archivo, Campo* c, FILE* errores);
// Whether a value of a field is a model pixel's.
inline bool esdato(double v) { return v != SIN_DATO; }
