// Real sites, the maker's local face: the inputs read through GDAL and OGR, the coordinate
// system the model is drawn in, the frame of the model and its margin, and the message of a
// refused input, shared by the files of a real site.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <ogr_spatialref.h>

#include "tools/escena/escena.h"

struct Punto {
    double x, y;
};

// One polygon of a footprint: its outer ring first, then its holes, each ring closed.
struct Poligono {
    std::vector<std::vector<Punto>> anillos;
    int32_t elemento;  // the building it belongs to
};

// The footprints of a file, in the model's coordinates once situadas: their polygons, the
// height of each building and their bounds.
struct Huellas {
    std::vector<Poligono> poligonos;
    std::vector<double> alturas;  // per building, metres above the ground
    int32_t sinaltura;            // buildings that took the default height
    int32_t porplantas;           // buildings whose height came from their levels
    int32_t noedificios;          // features skipped because they are tagged as no building
    OGRSpatialReference sistema;  // the file's coordinate system, empty when it has none
    double oeste, este, sur, norte;
};

// A raster of heights open for reading, with its coordinate system and extent.
struct Relieve {
    const char* nombre;
    void* conjunto;  // the GDAL dataset
    OGRSpatialReference sistema;
    int32_t columnas, filas;
    double transformada[6];  // GDAL's pixel-to-map transform
    // An ESRI ASCII grid's cells as GDAL's reader gives them, row by row from the north, kept
    // from the walk that checks them; empty when GDAL is to read them.
    std::vector<double> celdas;
};

// Where the model lies: the map coordinates of its outer west and north edges, its pixel size,
// and the margin of neighbours around it.
struct Marco {
    double oeste, norte;
    double escala;   // metres per pixel
    int32_t margen;  // pixels of neighbours read on each side
};

// Opens GDAL once and keeps its messages off stderr; the last one is read with errorgdal.
void preparagdal();
const char* errorgdal();

// Inputs (relieve.cpp, huellas.cpp): false, with the message, when the file is unreadable,
// malformed or has no place.
bool abrerelieve(const char* nombre, const char* crs, Relieve* r);
// The head and cells of an ESRI ASCII grid, which GDAL's reader takes on trust (rejilla.cpp).
// With celdas, also the cells as GDAL reads them into a band of that type: to a float, beyond
// its range clamped to its largest (CELDAS_SIMPLES), or as they are (CELDAS_DOBLES).
enum : int32_t { CELDAS_SIMPLES, CELDAS_DOBLES };
bool compruebarejilla(const char* nombre, int32_t tipo, std::vector<double>* celdas);
void cierrarelieve(Relieve* r);
// The cells of the raster at the centres of the model's pixels and its margin into
// entorno; NaN where it has no data. *celdas counts the model pixels with data.
bool leerelieve(Relieve* r, const Marco* m, const OGRSpatialReference* sistema,
                float (*destino)[ANCHO_ENTORNO], int64_t* celdas);
// The raster's extent in the model's coordinates.
void extensionrelieve(const Relieve* r, const OGRSpatialReference* sistema, double* oeste,
                      double* sur, double* este, double* norte);

struct Alturas {
    const char* propiedad;  // --propiedad-altura
    double planta;          // --altura-planta
    double defecto;         // --altura-defecto
};
bool leehuellas(const char* nombre, const char* capa, const char* crs, const Alturas* a,
                Huellas* h);
void acotahuellas(Huellas* h);  // the bounds of the footprints as they stand
// The footprints carried into the model's coordinate system.
bool situahuellas(const char* nombre, const OGRSpatialReference* sistema, Huellas* h);

// The ground laid out (levanta.cpp), once entorno holds the surface (NaN without data): the
// model's classes from it, the footprints raised on suelo's ground (*fuera: buildings that miss
// the model; *diminutos: those within it that cover no pixel centre), then the heights from the
// lowest surface up and the plan.
void clasificamodelo();
bool levantahuellas(const char* fichero, const Huellas* h, float (*suelo)[ANCHO_ENTORNO],
                    const Marco* m, int32_t* fuera, int32_t* diminutos);
void asientaentorno(const Marco* m);

// Coordinate system of the model (georref.cpp): the input's own when it is projected in
// metres, else the UTM zone of the site; empty when the inputs have none.
bool eligesistema(const char* fichero, const OGRSpatialReference* entrada, double x, double y,
                  OGRSpatialReference* sistema);
// A point carried from one system to another; false when PROJ cannot.
bool transformapunto(const OGRSpatialReference* desde, const OGRSpatialReference* hacia, double* x,
                     double* y);
bool engrados(const OGRSpatialReference* sistema, double x, double y, double* latitud,
              double* longitud);
// The texts of NAME.wld and NAME.prj (empty when the system is unknown); false when the
// system cannot be written as WKT.
bool textosgeorreferencia(const Marco* m, const OGRSpatialReference* sistema, std::string* mundo,
                          std::string* prj);

// Prints "ombralumina-escena: FICHERO: message" on stderr and returns false.
bool rechazaentrada(const char* fichero, const char* formato, ...)
    __attribute__((format(printf, 2, 3)));
