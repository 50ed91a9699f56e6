// What the files of the report tool share: the options of the command line, the selection they
// ask for and the outputs they name.
#pragma once
#include "engine/areas.h"
#include "reports/hoja.h"

#include <cstdint>
#include <cstdio>

enum : int { SALIDA_BIEN = 0, SALIDA_FALLO = 1, SALIDA_USO = 2 };
enum : int32_t { PUNTOS_MAXIMOS = LIMITE_CLIPS, SIN_MINIMO = -1, LARGO_RUTA = 4096 };

// What one calendar of the command line asks for; an option not given keeps the calendar as
// the scene opens.
struct PeticionCalendario {
    bool conmeses, condias, conhoras;
    uint8_t meses[12];  // 1 = asked for
    uint8_t dias[31];
    int32_t desde, hasta;  // hour window, start <= h < end
};

// The outputs, in the order they are written; null when not asked for.
enum Salida : int32_t {
    SALIDA_INFORME,
    SALIDA_VISTA,
    SALIDA_HORAS_SOL,
    SALIDA_HORAS_SOMBRA,
    SALIDA_TABLA_ZONAS,
    SALIDA_ZONAS,
    SALIDA_DIFERENCIA,
    SALIDA_HOJA,
};
enum : int32_t { SALIDAS = 8 };

// The named check each zone is held to: half of its area with the minimum or more, and the
// amenity rule's allowance of 0.8 times the share before.
enum Criterio : int32_t { SIN_CRITERIO, CRITERIO_HORAS, CRITERIO_BRE };

struct Opciones {
    const char* escena;
    PeticionCalendario calendario[2];  // main, area
    bool conarea;
    int32_t area[4];  // x1, y1, x2, y2 as the status line counts (y from the bottom row)
    int32_t npuntos;
    int32_t puntos[PUNTOS_MAXIMOS][2];
    const char* salidas[SALIDAS];
    double minimosol;     // hours, decimals allowed; SIN_MINIMO when not asked for
    double minimosombra;  // whole hours; SIN_MINIMO when not asked for
    const char* zonas;    // polygons of the zones, any OGR vector
    const char* propiedadzona;
    bool conpropiedad;  // --propiedad-zona given: the property must exist
    const char* antes;  // the scene (or exact-day GeoTIFF) before
    Criterio criterio;
    double horascriterio;  // N of horas:N
    const char* minutos;   // exact-day GeoTIFF: sunlit minutes, longest run
    double continuo;       // hours of the longest run asked for; SIN_MINIMO when not
    bool conpapel;
    uint8_t papel;  // PAPEL_A4 or PAPEL_A3 of the sheet
    int32_t ndiagramas;
    uint8_t diagramas[DIAGRAMAS_MAXIMOS][2];  // month 0-11, day 0-30 of each shadow study
};

extern Opciones opciones;
extern const char* const PROGRAMA;

// Reads the command line into opciones; prints the help or the version to salida, or a usage
// error to errores. Returns -1 when the tool is to run, else the exit code.
int leeopciones(int argc, char** argv, FILE* salida, FILE* errores);

// Applies the selection of opciones to the loaded scene through the rules of the viewer's
// calendar clicks, hour arrows and gestures; a value those rules refuse is named on errores
// and the result is false.
bool aplicaseleccion(FILE* errores);

// The days of the shadow study must have frames in the loaded scene: the first that has none
// is named on errores and the result is false.
bool compruebadiagramas(FILE* errores);

// Computes what the outputs need and writes them, each first under a temporary name and all
// renamed once every one is complete; a failure removes them all. Then prints the shares
// asked for. Returns the exit code.
int escribesalidas(FILE* salida, FILE* errores);

// The minimum the zone shares count from: --minimo-sol, or the criterion's; SIN_MINIMO when none.
double minimozonas();
// True when the outputs that lie on the map are asked for.
bool pidesalidasmapa();
