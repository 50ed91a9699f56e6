// Scene maker: writes ".olu" studies under the real sun, of a synthetic district or of a real
// site (a surface model, building footprints). Globals of the maker and the functions its files
// share.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/fichero.h"

enum : int32_t {
    ANCHO = ANCHO_MODELO,      // model width in pixels
    ALTO = ALTO_MODELO,        // model height in pixels
    PIXELES = PIXELES_MODELO,  // pixels of one frame
    LUZ_FONDO = 255,           // light value of the pixels outside the model
    LUZ_MAXIMA = 254,          // brightest light value inside the model
    HORA_PRIMERA = 1,          // hour 1 is the first one with a bit in the hour masks
    HORA_TOPE = 25,            // exclusive end of the hours of a day
    PASO_MUESTRA = 5,          // minutes between the samples of the sun within a clock hour
    MUESTRAS_HORA = 60 / PASO_MUESTRA + 1,  // the hour's start, the samples within, its end
    MUESTRA_MEDIA = MUESTRAS_HORA / 2,      // the sample at the hour's middle
    PESO_MITAD = MUESTRAS_HORA - 1,         // half the weight of all samples, see pesomuestra
    MARGEN_MAXIMO = 1000,  // most pixels of neighbours kept on each side of the model
    ANCHO_ENTORNO = ANCHO + 2 * MARGEN_MAXIMO,
    ALTO_ENTORNO = ALTO + 2 * MARGEN_MAXIMO,
};
static_assert(30 % PASO_MUESTRA == 0, "the middle of the hour is one of its samples");

constexpr double PI = 3.14159265358979323846;
constexpr double GRADO = PI / 180.0;
constexpr double METROS_PIXEL = 0.5;       // ground size of one pixel
constexpr double PENDIENTE_TEJADO = 30.0;  // pitch of the gable roofs, degrees

// Where the sun is seen from: degrees north, degrees east, and the clock: an IANA time zone
// (set as the C library's TZ by preparareloj), or, when it is null, hours ahead of UT.
struct Lugar {
    double latitud;
    double longitud;
    double zona;
    const char* zonahoraria;
};

// Daylight of one day: the first daylight hour and how many hours follow it.
struct Jornada {
    int32_t primera;
    int32_t horas;
};

// Sun seen from a place: elevation in degrees and the horizontal unit vector towards it.
struct Sol {
    double elevacion;
    double este;
    double norte;
};

// The suns of one clock hour: at its start, every PASO_MUESTRA minutes, at its end.
struct Hora {
    Sol sol[MUESTRAS_HORA];
};

// Options of the command line, with their defaults once leeopciones has run.
struct Opciones {
    int32_t tipo;
    Lugar lugar;
    uint8_t dias[DIAS];    // 1 = day d + 1 is computed in every month with data
    uint8_t meses[MESES];  // 1 = month m has data
    int32_t diaref;
    char nombre[LARGO_NOMBRE];
    uint32_t semilla;
    int32_t umbral;
    int32_t roto;           // entry of the broken-file table, -1 for a valid file
    int32_t parametroroto;  // the N of truncado:N
    bool consol;            // --sol given: print the sun of one date instead of a file
    bool ayuda;             // --help given: print the usage and nothing else
    bool version;           // --version given: print the version and nothing else
    int32_t solanio, solmes, soldia;
    const char* salida;
    const char* ficheroalturas;    // --alturas: raster of surface heights, null if none
    const char* ficheroedificios;  // --edificios: vector of footprints, null if none
    const char* ficherosuelo;      // --suelo: raster of the bare ground, null if none
    const char* capa;              // --capa: layer of the footprints, null for the only one
    const char* crs;               // --crs: coordinate system of the inputs, null for theirs
    double alturaplanta;           // --altura-planta, metres of one building level
    double margen;                 // --margen, metres of neighbours at most; < 0 the default
    bool ajusta;                   // --ajusta: the scale that fits the input into the model
    bool conlugar;                 // --latitud and --longitud given
    double escala;                 // --escala, metres per pixel; 0 = the input's own
    bool concentro;                // --centro given
    double centrox, centroy;       // --centro, in the input's coordinates
    const char* propiedadaltura;   // --propiedad-altura
    double alturadefecto;          // --altura-defecto, metres
    int32_t anio;                  // --anio, the year whose sun the scene shows
    double alturaminima;           // --altura-minima-sol: a lower sun (degrees) is no sun
    const char* ficherominutos;    // --minutos: GeoTIFF of the sunlit minutes of --fecha
    int32_t fechaanio, fechames, fechadia;  // --fecha
    int32_t paso;                           // --paso, minutes between the day's samples
};

extern Opciones opciones;             // the options of this run
extern double metrospixel;            // ground size of one pixel of the model being made
extern float alturas[ALTO][ANCHO];    // height in metres, screen row from the top
extern uint8_t clases[ALTO][ANCHO];   // what covers each pixel: CLASE_*
extern uint8_t facetas[ALTO][ANCHO];  // roof slope of each pixel: FACETA_*
extern uint8_t plano[ALTO][ANCHO];    // grey plan of the model, screen row from the top
// The model and the neighbours around it whose shadows reach it: heights in metres, the model
// at [MARGEN_MAXIMO, MARGEN_MAXIMO + ALTO) x [MARGEN_MAXIMO, MARGEN_MAXIMO + ANCHO), of which
// margenentorno pixels on each side hold heights (at most MARGEN_MAXIMO - 1, for the ring of
// no height that closing puts around them). Filled by the model's maker, then closed.
extern float entorno[ALTO_ENTORNO][ANCHO_ENTORNO];
extern int32_t margenentorno;
extern float desnivelentorno;            // highest less lowest height of what entorno holds
extern float alzadomargen;               // the margin's highest surface over the model's lowest one
extern int32_t diacuadros[MESES][DIAS];  // frames stored per day
extern int32_t diaorto[MESES][DIAS];     // first daylight hour per day
extern int32_t dialuz[MESES][DIAS];      // daylight hours per day
extern int32_t mescuadros[MESES];        // frames stored per month
extern const int32_t diasmes[MESES];     // days of each month of a common year

enum : uint8_t { CLASE_FUERA, CLASE_SUELO, CLASE_CALLE, CLASE_PATIO, CLASE_TEJADO, CLASES };
enum : uint8_t { FACETA_PLANA, FACETA_NORTE, FACETA_ESTE, FACETA_SUR, FACETA_OESTE, FACETAS };

// Options (opciones.cpp): false and a message on stderr when the command line is wrong.
bool leeopciones(int argc, char** argv);
void muestrauso(FILE* f);

// Clock (reloj.cpp): the time zone of the options set for the C library, false with one line on
// stderr when tzdata does not know it; UT of a clock hour; the year by default.
bool preparareloj(const Lugar* lugar);
double horautc(const Lugar* lugar, int32_t anio, int32_t mes, int32_t dia, int32_t hora);
bool aniodefecto(int32_t* anio);  // false, with its line, when SOURCE_DATE_EPOCH is malformed

// Sun (sol.cpp). Elevations are apparent (refraction included); ut in hours from 0:00 UT of the
// date, hora on the local clock.
bool esbisiesto(int32_t anio);
Jornada calculajornada(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar);
Sol calculasolut(int32_t anio, int32_t mes, int32_t dia, double ut, const Lugar* lugar);
Sol calculasol(int32_t anio, int32_t mes, int32_t dia, double hora, const Lugar* lugar);
double elevacionmediodia(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar);
void calculahora(int32_t anio, int32_t mes, int32_t dia, int32_t hora, const Lugar* lugar, Hora* h);
// The samples weigh 1 at the hour's two ends and 2 within (the trapezoid rule), so that the
// weight of the samples at which something holds measures its share of the hour; it holds for
// more than half of the hour when ganamayoria, a tie going to the middle sample.
int32_t pesomuestra(int32_t j);
bool ganamayoria(int32_t peso, bool enmedio);
void llenacalendario(const Opciones* op);

// Model (modelo.cpp) and light (luz.cpp).
void construyemodelo(uint32_t semilla);
// A real site (sitio.cpp) from the inputs of the options; false, with its message on stderr,
// when an input is unreadable, malformed or leaves the model empty.
// Without --latitud and --longitud it sets op->lugar to the model's centre.
bool construyesitio(Opciones* op);
extern char resumensitio[512];  // what the summary line adds about a real site
// What goes beside the scene of a real site: its world file, and its .prj (empty when the site
// has no coordinate system); false when the system cannot be written as WKT.
bool mundositio(std::string* mundo, std::string* prj);
// The model window of a real site: GDAL's geotransform and its coordinate system as WKT (empty
// when unknown); false when the system cannot be written out.
bool georreferenciasitio(double transformada[6], std::string* wkt);
// Shade (sombras.cpp): after the maker has filled entorno, cierraentorno(margin) makes it the
// field the shadows come from; entornodelmodelo() does it for a model without neighbours.
void cierraentorno(int32_t margen);
// Only the measures of cierraentorno (desnivelentorno, alzadomargen) over a margin.
void mideentorno(int32_t margen);
void entornodelmodelo();
// 1 = the pixel is shaded, screen rows from the top; a sun at or below the horizon shades all.
// The sweep takes the widest vectors the processor has, unless barridollano asks for the plain
// code (the tests set the two against each other).
extern bool barridollano;
void calculasombra(const Sol* sol, uint8_t sombra[ALTO][ANCHO]);
// Light of a frame (luz.cpp), in scan order: from a shade already known, or of one sun.
void pintacuadro(const Sol* sol, const uint8_t sombra[ALTO][ANCHO], int32_t umbral, uint8_t* luz);
void calculacuadro(const Sol* sol, int32_t umbral, uint8_t* luz);

// Progress of long work (avance.cpp): "QUE NN %" on stderr while it lasts, when stderr is a
// terminal and the work has taken over a second; acabaavance ends the line.
void muestraavance(const char* que, double fraccion);
void acabaavance();
// The frame of one clock hour (hora.cpp): a pixel is shaded when it is in shade for more than
// half of the hour by the hour's samples (a sun under --altura-minima-sol is no sun); the light
// of its lit pixels comes from the sun of the hour's middle. The model is swept at the hour's
// start, middle and end; a pixel whose shade at the middle differs from both ends is sampled at
// the others with rays through the heights the sweep reads.
void cuadrohora(const Hora* h, const Opciones* op, uint8_t* luz);
void olvidasombras();  // the model changed: no shade of an earlier sweep is kept

// One exact day (dia.cpp): per pixel, the sunlit minutes of --fecha at --paso and the longest
// sunlit run (outside the model 65535); guardaminutos writes them to --minutos, with the site's
// georeference when it has one, and is false when the file cannot be written.
void calculadia(const Opciones* op, std::vector<uint16_t>* minutos, std::vector<uint16_t>* racha);
bool guardaminutos(const Opciones* op, bool georreferenciado);

// A ray from one pixel towards one sun through entorno (rayos.cpp): it steps one cell along the
// sun's main axis and takes the sideways cell nearest it.
struct Rayo {
    bool sinsol;      // the sun is down or under the minimum: shade everywhere
    bool porfilas;    // the main axis is the rows (north-south)
    int32_t sentido;  // +1 or -1 along the main axis, towards the sun
    int64_t lateral;  // sideways cells per step, in fixed point
    float caida;      // metres the ray rises per step
    int32_t pasos;    // steps after which no height of the field can reach it
};
bool sinsol(const Sol* sol, double minima);  // down, or under the minimum sun
void preparacimas();                         // after entorno is closed, before any ray
Rayo preparayo(const Sol* sol, double minima);
bool rayosombra(const Rayo* r, int32_t x, int32_t y);  // the model's pixel x, row y from the top

// File (fichero.cpp): the whole file in memory, of the model already built, and the broken
// variants.
void componefichero(const Opciones* op, std::vector<uint8_t>* fichero);
bool rompefichero(int32_t clase, int32_t parametro, std::vector<uint8_t>* fichero);
int32_t buscaroto(const char* nombre);  // entry of the broken-file table, -1 if unknown
bool rotopidecuadros(int32_t clase);    // the defect lives in the frames
