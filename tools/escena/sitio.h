// Real sites, the maker's local face: the row-by-row reader of ESRI ASCII grids, the reader of
// GeoJSON footprints and the message of a refused input, shared by the files of a real site.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

enum : int32_t { LARGO_PALABRA = 64 };  // longest number or key of a grid, with its NUL

// An ESRI ASCII grid open for reading: its head, then its rows from the north one by one.
struct Rejilla {
    const char* nombre;
    FILE* f;
    int64_t columnas, filas;
    double oeste, norte;  // outer edges of the grid, in its coordinates
    double dx, dy;        // cell size
    bool connodata;
    double nodata;
    int64_t filasleidas;
    char pendiente[LARGO_PALABRA];  // a word read ahead while looking for the end of the head
    bool hapendiente;
    char bufer[1 << 16];  // the file is read in blocks and cut into words here
    size_t posicion, lleno;
};

// False, with the message, when the file cannot be opened, its head is wrong or its
// coordinate system (the .prj beside it) is in degrees.
bool abrerejilla(const char* nombre, Rejilla* r);
// The next row, west to east: valores[c] in metres, validas[c] 0 for NODATA.
bool leefilarejilla(Rejilla* r, float* valores, uint8_t* validas);
// After the last row: false, with the message, when data follow it. Closes the file always.
bool cierrarejilla(Rejilla* r);
void sueltarejilla(Rejilla* r);  // closes the file of a grid given up on

struct Punto {
    double x, y;
};

// One polygon of a footprint: its outer ring first, then its holes, each ring closed.
struct Poligono {
    std::vector<std::vector<Punto>> anillos;
    int32_t elemento;  // the feature it belongs to
};

// The footprints of a file: its polygons, the height of each feature and their bounds.
struct Huellas {
    std::vector<Poligono> poligonos;
    std::vector<double> alturas;  // per feature, metres above the ground
    int32_t sinaltura;            // features that took the default height
    double oeste, este, sur, norte;
};

// False, with the message, when the file is not a FeatureCollection of polygons with heights
// in a metric coordinate system.
bool leehuellas(const char* nombre, const char* propiedad, double alturadefecto, Huellas* h);

// Prints "ombralumina-escena: FICHERO: message" on stderr and returns false.
bool rechazaentrada(const char* fichero, const char* formato, ...)
    __attribute__((format(printf, 2, 3)));
