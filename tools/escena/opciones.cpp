// Command line of the scene maker: one table of options, each with the reader of its value.
#include <cstdio>
#include <cstring>

#include "tools/comun/opciones.h"
#include "tools/escena/escena.h"
#include "tools/escena/sitio.h"

// Turns the command line into the single global opciones that main and the rest of the tool read.
// leeopciones first puts in the defaults, then hands the option table to recorreopciones; a reader
// from the table stores its value in opciones and returns false to refuse it. Where a default
// could be mistaken for a value the user typed, a con... flag records that the option was given.
// Once the line is read, leeopciones and compruebasitio check the rules between options, which is
// possible only then because options may come in either order.
Opciones opciones;

static const char* const NOMBRE_DEFECTO = "Manzana de ejemplo";
static const int32_t DIA_DEFECTO = 15;
static const int32_t UMBRAL_DEFECTO = 40;
static const int32_t UMBRAL_MAXIMO = LUZ_MAXIMA - 1;  // a lit pixel needs a value above it
static const double ZONA_MAXIMA = 14.0;
static const char* const PROPIEDAD_DEFECTO = "height";
static const double ALTURA_DEFECTO = 10.0;  // metres of a footprint without its height
static const double ALTURA_MAXIMA = 1000.0;
static const double PLANTA_DEFECTO = 3.0;                            // metres of one building level
static const double PLANTA_MAXIMA = 100.0;                           // metres of one level, at most
static const double MARGEN_MAXIMO_M = 100000.0;                      // metres of --margen, at most
static const double ESCALA_MINIMA = 0.001, ESCALA_MAXIMA = 10000.0;  // metres per pixel
static const double COORDENADA_MAXIMA = 1e12;       // farthest map coordinate of --centro
static const char* const NOMBRE_SITIO = "Estudio";  // a real site whose file name is not ASCII
static const int32_t ANIO_MINIMO = 1900, ANIO_MAXIMO = 2100;
static const double ALTURA_SOL_MAXIMA = 89.0;  // degrees: a higher minimum would leave no sun
static int32_t primerdia;  // first day of --dias as written, the default reference day

// Options given on the command line, for the rules between them.
static bool conlatitud, conlongitud, connombre, conpropiedad, conalturadefecto, conplanta,
    conmargen, conzona, confecha, conpaso;

static bool leetipo(const char* v)
{
    return leeentero32(v, TIPO_CUADROS, TIPO_MAPA, &opciones.tipo);
}

static bool leelatitud(const char* v)
{
    conlatitud = true;
    return leereal(v, -90.0, 90.0, &opciones.lugar.latitud);
}

static bool leelongitud(const char* v)
{
    conlongitud = true;
    return leereal(v, -180.0, 180.0, &opciones.lugar.longitud);
}

// The flag is needed because the default zone, 1.0, is also a value the user may type; leeopciones
// uses it to refuse --zona beside --zona-horaria.
static bool leezona(const char* v)
{
    conzona = true;
    return leereal(v, -ZONA_MAXIMA, ZONA_MAXIMA, &opciones.lugar.zona);
}

// Area/Ciudad; whether tzdata knows it is asked once the command line is read.
static bool leezonahoraria(const char* v)
{
    // Only the pointer is kept, here and in the other text options except --nombre, so the
    // argument must outlive opciones; main passes argv, which lasts the whole run.
    opciones.lugar.zonahoraria = v;
    return *v != 0;
}

static bool leeanio(const char* v)
{
    return leeentero32(v, ANIO_MINIMO, ANIO_MAXIMO, &opciones.anio);
}

static const int32_t PASO_DEFECTO = 2, PASO_MAXIMO = 60;  // minutes between a day's samples

static bool leefechadia(const char* v)
{
    confecha = true;
    return leefecha(v, &opciones.fechaanio, &opciones.fechames, &opciones.fechadia);
}

static bool leeminutos(const char* v)
{
    opciones.ficherominutos = v;
    return *v != 0;
}

static bool leepaso(const char* v)
{
    conpaso = true;
    return leeentero32(v, 1, PASO_MAXIMO, &opciones.paso);
}

static bool leealturaminima(const char* v)
{
    return leereal(v, 0.0, ALTURA_SOL_MAXIMA, &opciones.alturaminima);
}

// primerdia takes the first day in the order typed, not the lowest: --dias 22,8 makes 22 the
// reference day when --diaref is absent.
static bool leedias(const char* v) { return leelista(v, DIAS, opciones.dias, &primerdia); }
static bool leemeses(const char* v) { return leelista(v, MESES, opciones.meses, nullptr); }

static bool leediaref(const char* v) { return leeentero32(v, 1, DIAS, &opciones.diaref); }

// Accepts at most LARGO_NOMBRE - 1 bytes, which leaves room for the final zero that strcpy writes.
// The length is counted in bytes, not letters, and connombre is set only once the name is stored,
// so that nombrasitio leaves it alone.
static bool leenombre(const char* v)
{
    if (std::strlen(v) >= LARGO_NOMBRE) return false;
    std::strcpy(opciones.nombre, v);
    connombre = true;
    return true;
}

static bool leesemilla(const char* v)
{
    // Read in 64 bits because seeds go up to 4294967295, beyond a signed 32-bit integer; the range
    // check makes the narrowing below lossless.
    int64_t n;
    if (!leeentero(v, 0, UINT32_MAX, &n)) return false;
    opciones.semilla = static_cast<uint32_t>(n);
    return true;
}

// Lit pixels start at the threshold plus one, so the limit keeps that value within LUZ_MAXIMA:
// with 253 a lit pixel gets exactly 254, whatever the sun's angle.
static bool leeumbral(const char* v) { return leeentero32(v, 0, UMBRAL_MAXIMO, &opciones.umbral); }

static bool leeroto(const char* v)
{
    // buscaroto gets the whole text, with any ":N" still attached, and a negative result means an
    // unknown kind.
    opciones.roto = buscaroto(v);
    if (opciones.roto < 0) return false;
    const char* dospuntos = std::strchr(v, ':');
    // Without a colon the parameter stays 0; truncado:120 stores 120. The parameter is not checked
    // against the size of the scene here, since that is known only when rompefichero runs on the
    // composed file.
    opciones.parametroroto = 0;
    return !dospuntos || leeentero32(dospuntos + 1, 0, INT32_MAX, &opciones.parametroroto);
}

static bool leesol(const char* v)
{
    opciones.consol = true;
    return leefecha(v, &opciones.solanio, &opciones.solmes, &opciones.soldia);
}

static bool leealturas(const char* v)
{
    opciones.ficheroalturas = v;
    return *v != 0;
}

static bool leeedificios(const char* v)
{
    opciones.ficheroedificios = v;
    return *v != 0;
}

static bool leesuelo(const char* v)
{
    opciones.ficherosuelo = v;
    return *v != 0;
}

static bool leecapa(const char* v)
{
    opciones.capa = v;
    return *v != 0;
}

// Anything PROJ names: EPSG:25830, a WKT, a PROJ string.
static bool leecrs(const char* v)
{
    // GDAL is prepared before the first use of its coordinate system class. The parsed object s
    // serves only to check the text and is dropped on return; what opciones keeps is the text as
    // typed.
    preparagdal();
    OGRSpatialReference s;
    opciones.crs = v;
    return *v != 0 && s.SetFromUserInput(v) == OGRERR_NONE;
}

static bool leealturaplanta(const char* v)
{
    conplanta = true;
    // The range passed to leereal starts at zero, so the second test is what excludes a level of
    // no height. It runs only after a successful read.
    return leereal(v, 0.0, PLANTA_MAXIMA, &opciones.alturaplanta) && opciones.alturaplanta > 0;
}

static bool leemargen(const char* v)
{
    // Zero metres is a valid margin, so absence cannot be told by a zero: ponedefectos leaves -1
    // in the field, and this flag lets compruebasitio refuse the option without a real site.
    conmargen = true;
    return leereal(v, 0.0, MARGEN_MAXIMO_M, &opciones.margen);
}

// Takes no value, hence the unnamed parameter and the null description in the table.
static bool leeajusta(const char*)
{
    opciones.ajusta = true;
    return true;
}

static bool leeescala(const char* v)
{
    // No flag is needed: the smallest scale accepted is 0.001, so the zero left by ponedefectos
    // means that none was given.
    return leereal(v, ESCALA_MINIMA, ESCALA_MAXIMA, &opciones.escala);
}

// X,Y in the input's coordinates.
static bool leecentro(const char* v)
{
    // The point 0,0 is a valid centre, so the coordinates alone cannot say whether one was given.
    opciones.concentro = true;
    return leepar(v, -COORDENADA_MAXIMA, COORDENADA_MAXIMA, &opciones.centrox, &opciones.centroy);
}

static bool leepropiedad(const char* v)
{
    opciones.propiedadaltura = v;
    conpropiedad = true;
    return *v != 0;
}

static bool leealturadefecto(const char* v)
{
    conalturadefecto = true;
    return leereal(v, 0.0, ALTURA_MAXIMA, &opciones.alturadefecto);
}

// The last column describes the value expected. Its numbers are written by hand and repeat the
// limits used by the readers, as 60 does for PASO_MAXIMO and 253 for UMBRAL_MAXIMO, so a changed
// limit must be changed here and in muestrauso too.
static const Opcion tablaopciones[] = {
    {"--tipo", leetipo, false, "1 o 2"},
    {"--latitud", leelatitud, false, "grados de -90 a 90"},
    {"--longitud", leelongitud, false, "grados de -180 a 180"},
    {"--zona", leezona, false, "horas de -14 a 14"},
    {"--zona-horaria", leezonahoraria, false, "una zona de tzdata, como Europe/Madrid"},
    {"--anio", leeanio, false, "un año de 1900 a 2100"},
    {"--altura-minima-sol", leealturaminima, false, "grados de 0 a 89"},
    {"--fecha", leefechadia, false, "una fecha AAAA-MM-DD"},
    {"--minutos", leeminutos, false, "un fichero GeoTIFF"},
    {"--paso", leepaso, false, "minutos de 1 a 60"},
    {"--dias", leedias, false, "una lista de días de 1 a 31, como 8,22"},
    {"--diaref", leediaref, false, "un día de 1 a 31"},
    {"--meses", leemeses, false, "una lista de meses de 1 a 12"},
    {"--nombre", leenombre, false, "el nombre de la escena"},
    {"--semilla", leesemilla, false, "un número entero"},
    {"--umbral", leeumbral, false, "un número entero de 0 a 253"},
    {"--roto", leeroto, false, "una clase de fichero dañado"},
    {"--sol", leesol, false, "una fecha AAAA-MM-DD"},
    {"--alturas", leealturas, false, "una rejilla de alturas"},
    {"--edificios", leeedificios, false, "un fichero de huellas"},
    {"--escala", leeescala, false, "metros por píxel"},
    {"--centro", leecentro, false, "X,Y"},
    {"--propiedad-altura", leepropiedad, false, "el nombre de una propiedad"},
    {"--altura-defecto", leealturadefecto, false, "metros"},
    {"--suelo", leesuelo, false, "un ráster del terreno"},
    {"--capa", leecapa, false, "el nombre de una capa"},
    {"--crs", leecrs, false, "un sistema de coordenadas, como EPSG:25830"},
    {"--altura-planta", leealturaplanta, false, "metros"},
    {"--margen", leemargen, false, "metros"},
    {"--ajusta", leeajusta, false, nullptr},
};
static const int32_t OPCIONES = sizeof(tablaopciones) / sizeof(tablaopciones[0]);
static_assert(OPCIONES <= OPCIONES_MAXIMAS, "the option loop marks each option given");
static const Herramienta HERRAMIENTA = {"ombralumina-escena", tablaopciones, OPCIONES, false,
                                        false};

// Returns false so that a failed rule can report and leave in one statement. The two texts are
// joined with nothing between them, so mensaje carries its own trailing space; both go through %s,
// and a percent sign in them is harmless.
static bool rechaza(const char* mensaje, const char* arg)
{
    errordeuso(&HERRAMIENTA, stderr, "%s%s", mensaje, arg);
    return false;
}

static void ponedefectos()
{
    // Must come first, since it wipes the whole structure. The zeros it leaves carry meaning
    // later: null pointers are files not given, and a zero anio, diaref or escala is an option not
    // given.
    std::memset(&opciones, 0, sizeof(opciones));
    opciones.tipo = TIPO_CUADROS;
    opciones.lugar = {40.42, -3.70, 1.0, nullptr};
    opciones.dias[DIA_DEFECTO - 1] = 1;
    primerdia = DIA_DEFECTO;
    std::memset(opciones.meses, 1, sizeof(opciones.meses));
    std::strcpy(opciones.nombre, NOMBRE_DEFECTO);
    opciones.semilla = 1;
    opciones.umbral = UMBRAL_DEFECTO;
    // Kinds of damage count from zero, so -1 is what says that the scene is to be left whole.
    opciones.roto = -1;
    opciones.propiedadaltura = PROPIEDAD_DEFECTO;
    opciones.alturadefecto = ALTURA_DEFECTO;
    opciones.alturaplanta = PLANTA_DEFECTO;
    opciones.margen = -1;
    conlatitud = conlongitud = connombre = conpropiedad = conalturadefecto = false;
    conplanta = conmargen = conzona = confecha = conpaso = false;
    opciones.paso = PASO_DEFECTO;
}

// A real site is named after its file, without folder or extension, when no --nombre is given;
// the name field is Windows-1252, so a name that is not plain ASCII gives way to a fixed one.
static void nombrasitio()
{
    // Footprints name the site before heights, and heights before terrain. At least one of the
    // three must be set, or strrchr would get a null pointer; compruebasitio calls this only for a
    // real site.
    const char* fichero =
        opciones.ficheroedificios
            ? opciones.ficheroedificios
            : (opciones.ficheroalturas ? opciones.ficheroalturas : opciones.ficherosuelo);
    const char* barra = std::strrchr(fichero, '/');
    const char* base = barra ? barra + 1 : fichero;
    // The dot is sought after the last slash, so one in a folder does not count: v1.2/barrio gives
    // barrio, and datos/barrio.sur.tif gives barrio.sur. A dot that opens the name is no
    // extension, so .tif stays whole.
    const char* punto = std::strrchr(base, '.');
    size_t largo = punto && punto > base ? static_cast<size_t>(punto - base) : std::strlen(base);
    // An empty base, as in a path ending in a slash, and a name too long for the field both end in
    // the fixed name instead of being cut.
    bool ascii = largo > 0 && largo < LARGO_NOMBRE;
    for (size_t i = 0; ascii && i < largo; i++) {
        unsigned char c = static_cast<unsigned char>(base[i]);
        ascii = c >= 0x20 && c < 0x7F;
    }
    if (!ascii) {
        std::strcpy(opciones.nombre, NOMBRE_SITIO);
        return;
    }
    std::memcpy(opciones.nombre, base, largo);
    // The field already holds the default name, so without this zero its tail would show: plaza
    // would read "plazana de ejemplo".
    opciones.nombre[largo] = 0;
}

// The rules between options of a real site: latitude and longitude go together, and the
// options of one input need that input. Whether a site without them can do without is known
// once its input is read.
static bool compruebasitio()
{
    bool real = opciones.ficheroalturas || opciones.ficheroedificios || opciones.ficherosuelo;
    // This rule holds for the synthetic district too. Past it the two flags are equal, so conlugar
    // says whether the user placed the scene or the default coordinates stand.
    if (conlatitud != conlongitud) return rechaza("--latitud y --longitud ", "van juntas");
    opciones.conlugar = conlatitud && conlongitud;
    if (!real &&
        (opciones.escala > 0 || opciones.concentro || opciones.ajusta || conmargen || opciones.crs))
        return rechaza("--escala, --centro, --ajusta, --margen y --crs necesitan ",
                       "--alturas, --suelo o --edificios");
    if (!opciones.ficheroedificios &&
        (conpropiedad || conalturadefecto || conplanta || opciones.capa))
        return rechaza("--propiedad-altura, --altura-defecto, --altura-planta y --capa necesitan ",
                       "--edificios");
    if (opciones.ajusta && opciones.escala > 0)
        return rechaza("--ajusta elige la escala: sobra ", "--escala");
    // Left until the rules have passed, and skipped when --nombre was given, so a typed name wins
    // over the file's.
    if (real && !connombre) nombrasitio();
    return true;
}

bool leeopciones(int argc, char** argv)
{
    ponedefectos();
    switch (recorreopciones(&HERRAMIENTA, argc, argv, &opciones.salida, stderr)) {
    // Help and version return before the rules below, so they work without an output name; main
    // looks at these two marks before anything else in opciones.
    case PIDE_AYUDA: opciones.ayuda = true; return true;
    case PIDE_VERSION: opciones.version = true; return true;
    case MAL_USO: return false;
    case LEIDAS: break;
    }
    // Days start at 1, so zero means that --diaref was absent. This must precede the test below,
    // which uses diaref - 1 as an index. With neither option given the day is 15; --diaref 8 alone
    // is refused, because only day 15 is marked.
    if (!opciones.diaref) opciones.diaref = primerdia;
    // A reference day without frames would be counted by the viewer yet have nothing to show.
    if (!opciones.dias[opciones.diaref - 1]) {
        char dia[16];
        std::snprintf(dia, sizeof dia, "%d", int(opciones.diaref));
        return rechaza("--diaref no es uno de los días de --dias: ", dia);
    }
    if (conzona && opciones.lugar.zonahoraria)
        return rechaza("sobra una de las dos: ", "--zona o --zona-horaria");
    // Zero cannot be typed, as years start at 1900, so it means absent. The default year is sought
    // only then.
    if (!opciones.anio && !aniodefecto(&opciones.anio)) return false;
    // One result is enough: the printed sun, a scene or the day's GeoTIFF. main relies on this
    // when it takes a missing salida to mean that only the GeoTIFF was wanted.
    if (!opciones.consol && !opciones.salida && !opciones.ficherominutos)
        return rechaza("falta ", "SALIDA.olu");
    // Refuses either one without the other, so a GeoTIFF name always comes with a date in the
    // three fecha fields.
    if (confecha != (opciones.ficherominutos != nullptr))
        return rechaza("--fecha y --minutos van ", "juntas");
    if (conpaso && !opciones.ficherominutos) return rechaza("--paso necesita ", "--minutos");
    // The order of the tests matters: rotopidecuadros is asked only about a kind that exists,
    // never about -1.
    if (opciones.roto >= 0 && rotopidecuadros(opciones.roto) && opciones.tipo != TIPO_CUADROS)
        return rechaza("ese defecto solo cabe en un fichero de ", "--tipo 1");
    return compruebasitio();
}

void muestrauso(FILE* f)
{
    // The text is itself the format string, so a percent sign added to it would have to be
    // doubled. Defaults in brackets are copies of those in ponedefectos and must follow them. main
    // sends this to stdout when help was asked for and to stderr after a mistake.
    std::fprintf(
        f, "uso: ombralumina-escena [opciones] SALIDA.olu\n"
           "     ombralumina-escena [opciones] --sol AAAA-MM-DD\n"
           "     ombralumina-escena [opciones] --fecha AAAA-MM-DD --minutos M.tif [SALIDA.olu]\n"
           "  -h, --help          muestra esta ayuda y termina\n"
           "  -V, --version       muestra la versión y termina\n"
           "  --tipo 1|2          1 cuadros codificados, 2 mapa de horas (1)\n"
           "  --latitud G         grados al norte (40.42)\n"
           "  --longitud G        grados al este (-3.70)\n"
           "  --zona H            horas de adelanto sobre el tiempo universal, fijas (1)\n"
           "  --zona-horaria Z    hora legal de la zona de tzdata Area/Ciudad, con horario\n"
           "                      de verano (en vez de --zona)\n"
           "  --anio N            año del sol (el actual, o el de SOURCE_DATE_EPOCH)\n"
           "  --altura-minima-sol G  un sol más bajo que G grados no cuenta (0)\n"
           "  --dias LISTA        días del mes calculados, p. ej. 8,22 (15)\n"
           "  --diaref N          día de referencia (el primero de --dias)\n"
           "  --meses LISTA       meses con datos, 1-12 (todos)\n"
           "  --nombre TEXTO      nombre de la escena, Windows-1252 (Manzana de ejemplo)\n"
           "  --semilla N         variante del barrio (1)\n"
           "  --umbral N          luz máxima de sombra, 0-253 (40)\n"
           "  --roto CLASE        fichero dañado: firma, tamano, tipo, tipo0, longitud00,\n"
           "                      longitudcero, truncado:N, indice\n"
           "  --sol AAAA-MM-DD    escribe 'orto H ocaso H elevacion G' de esa fecha\n"
           "  --fecha AAAA-MM-DD  un día exacto, con --minutos\n"
           "  --minutos M.tif     GeoTIFF de ese día: banda 1 minutos de sol, banda 2 la\n"
           "                      racha de sol más larga, en minutos\n"
           "  --paso MIN          minutos entre las muestras del día, 1-60 (2)\n"
           "Sitio real (lo que GDAL lee; latitud y longitud, las del centro):\n"
           "  --alturas F         modelo de superficie (GeoTIFF, ESRI ASCII, VRT...)\n"
           "  --suelo F           modelo del terreno, bajo los edificios\n"
           "  --edificios F       huellas (GeoJSON, GeoPackage, Shapefile, OSM...)\n"
           "  --capa NOMBRE       capa de las huellas (la única, o la de polígonos)\n"
           "  --crs EPSG:N        sistema de coordenadas de entradas que no lo dicen\n"
           "  --escala M          metros por píxel (la celda de --alturas; 0.5)\n"
           "  --ajusta            la escala que mete toda la entrada en el modelo\n"
           "  --centro X,Y        centro del modelo (el de la entrada)\n"
           "  --margen M          metros de vecinos cuyas sombras entran (hasta 300)\n"
           "  --propiedad-altura P  propiedad con la altura de cada edificio (height)\n"
           "  --altura-planta M   altura de una planta, con building:levels (3)\n"
           "  --altura-defecto M  altura de un edificio sin ella (10)\n");
}
