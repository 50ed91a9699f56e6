// Where the model's pixels lie on the map: the world file and the .prj beside a scene, the
// conversions between map coordinates and model pixels, and the GDAL writers of georeferenced
// rasters and their companion files.
#pragma once
#include <cstdint>
#include <cstdio>

class OGRSpatialReference;

enum : int32_t { LARGO_PRJ = 16384 };

// A raster's place on the map. transformada is GDAL's: the map point of pixel column c, row r
// (row 0 on top, corners at whole numbers) is t0 + c t1 + r t2, t3 + c t4 + r t5.
struct Georreferencia {
    bool tiene;              // false: model pixels, no map
    double transformada[6];  // GDAL geotransform
    char prj[LARGO_PRJ];     // the CRS as its .prj gives it; "" when the map names none
};

enum LecturaGeo : int32_t { GEO_BIEN, GEO_MAL, GEO_ILEGIBLE };

extern Georreferencia georrefescena;  // the scene's, or tiene false
extern const double SIN_DATO;         // NODATA of the grids and GeoTIFFs written

// GDAL's messages kept off the terminal (the tool names every failure itself), once.
void callagdal();
// That and GDAL's drivers registered, once: only runs that read or write a GDAL file pay it.
void iniciagdal();
// The last GDAL message, or "" .
const char* mensajegdal();

// ESCENA.wld and ESCENA.prj beside ESCENA.olu (the standard six-line world file: A D B E C F,
// with C, F the centre of the top-left pixel). Neither there: tiene false and GEO_BIEN; a world
// file alone places the pixels on a map without a CRS, as the scene maker leaves a site whose
// input names none. A .prj alone, a malformed world file or a CRS GDAL cannot read: named on
// errores, GEO_MAL; a file there that cannot be read: GEO_ILEGIBLE.
LecturaGeo leegeorreferencia(const char* escena, Georreferencia* g, FILE* errores);
// g's CRS into s, in the traditional GIS axis order (x east, y north); false when GDAL cannot read
// it.
bool sistemade(const Georreferencia& g, OGRSpatialReference* s);
bool tienesistema(const Georreferencia& g);  // placed on a map that names its CRS
// The same place: both in model pixels, or the same transform and the same CRS.
bool mismageorreferencia(const Georreferencia& a, const Georreferencia& b);
// Map point to pixel column and row (continuous: the centre of pixel c, r is c + 0.5, r + 0.5);
// without a georeference the map is the model's pixels with y up from the bottom edge.
void mapaapixel(const Georreferencia& g, double x, double y, double* columna, double* fila);
// Square metres of one unit of area of the map; 0 without a georeference, 1 without a CRS.
double metroscuadradosunidad(const Georreferencia& g);
// The transform of the model pixels, that of g or the model's own without one.
void transformadade(const Georreferencia& g, double* t);

// A single-band Float32 GeoTIFF of the model (600 rows of 800, top first), SIN_DATO as NODATA,
// DEFLATE-compressed, with g's transform and CRS; descripcion names the band for GIS programs.
bool escribegeotiff(const char* archivo, const float* valores, const Georreferencia& g,
                    const char* descripcion);
// An RGB GeoTIFF of the model view, 0x00RRGGBB per pixel, top row first.
bool escribegeotiffrgb(const char* archivo, const uint32_t* colores, const Georreferencia& g);
// The bytes of a file GDAL made in memory (/vsimem/) written to archivo, and the memory freed.
bool vuelcamemoria(const char* memoria, const char* archivo);
// The CRS as a .prj, in ESRI's WKT.
bool escribeprj(const char* archivo, const Georreferencia& g);
// The six lines of the world file of the model's pixels.
bool escribemundo(const char* archivo, const Georreferencia& g);
// An ESRI grid's lower-left corner and square cell; false when the cells are not square and
// unrotated, which that format cannot hold.
bool esquinarejilla(const Georreferencia& g, double* xll, double* yll, double* celda);
