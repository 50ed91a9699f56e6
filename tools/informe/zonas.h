// Zones of any shape: polygons read through OGR, brought to the model's pixels (a pixel belongs
// to a zone when its centre lies inside, holes left out) and counted over a field: area, pixels,
// mean daily sun hours, the share with a minimum, before and after, and the criterion's verdict.
#pragma once
#include "tools/informe/campos.h"
#include "tools/informe/informe.h"

#include <cstdint>
#include <cstdio>

class OGRGeometry;

enum : int32_t { ZONAS_MAXIMAS = 1024, LARGO_NOMBRE_ZONA = 256, TRAMOS_MAXIMOS = 1 << 20 };

// What a zone's pixels give over one field.
struct FiguraZona {
    int32_t pixeles;      // model pixels (background left out) with their centre inside
    double sumahoras;     // their sun hours a day, added up
    int32_t conminimo;    // of them, those with the minimum or more
    int32_t concontinuo;  // those with a longest sunlit run of the one asked or more
};

struct ZonaInforme {
    char nombre[LARGO_NOMBRE_ZONA];  // its property, UTF-8, or its number from 1
    double aream2;                   // the polygon's area; negative when not known
    int32_t primertramo, ntramos;    // its runs of pixels in tramoszona
    FiguraZona despues, antes;
    bool pasa;  // the criterion's verdict
};

// Pixels of one screen row (0 on top), columns desde to hasta inclusive.
struct TramoZona {
    int16_t fila, desde, hasta;
};

extern ZonaInforme zonas[ZONAS_MAXIMAS];
extern int32_t nzonas;
extern TramoZona tramoszona[TRAMOS_MAXIMOS];
extern int32_t ntramoszona;

// Reads the polygons of archivo's first layer into zonas, in g's CRS (reprojected when the
// layer names another; in model pixels with y up when g has none), named by propiedad (when
// pedida the property must exist). Returns an exit code: 1 when the file cannot be read, 2 for
// a zone that is not a polygon, lies outside the model or cannot be reprojected.
int leezonas(const char* archivo, const char* propiedad, bool pedida, const Georreferencia& g,
             FILE* errores);
// The figures of one zone over a field; minimo and continuo in hours, negative: not counted.
FiguraZona cuentazona(const ZonaInforme& z, const Campo& c, double minimo, double continuo);
// The figures of every zone over the fields that are filled, and each verdict.
void calculazonas(double minimo, double continuo, Criterio criterio);
// Percent share of the figures with the minimum, and with the run; the mean hours.
double cuotaminimo(const FiguraZona& f);
double cuotacontinuo(const FiguraZona& f);
double horasmedias(const FiguraZona& f);
// The zone's geometry in g's CRS (or model pixels), as read.
const OGRGeometry* geometriazona(int32_t i);
void liberazonas();
