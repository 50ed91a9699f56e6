// The georeference a scene may have beside it: its world file (ESCENA.wld, the transform from
// model pixels to map coordinates) and its CRS as WKT (ESCENA.prj), read for the study sheet's
// scale bar, north arrow and CRS line.
#pragma once
#include <cstdint>

enum : int32_t { LARGO_CRS = 160 };

struct GeorrefHoja {
    bool con;                 // both files read and the transform usable
    double a, d, b, e, c, f;  // map x = a·col + b·row + c, map y = d·col + e·row + f
    char crs[LARGO_CRS];      // the CRS's own name from the WKT, UTF-8
};

// Reads the world file and the .prj beside the scene file (its name with .olu, or any
// extension, replaced). g->con is false when either is missing or malformed.
void leegeorrefhoja(const char* escena, GeorrefHoja* g);
// Ground metres of one model pixel along its row; 0 without a georeference.
double metrosporpixelgeo(const GeorrefHoja& g);
// The direction of map north in model pixels (x right, y down), as a unit vector.
void nortepixeles(const GeorrefHoja& g, double* dx, double* dy);
