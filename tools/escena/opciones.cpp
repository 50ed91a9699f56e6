// Command line of the scene maker: one table of options, each with the reader of its value.
#include <cstdio>
#include <cstring>

#include "tools/comun/opciones.h"
#include "tools/escena/escena.h"

Opciones opciones;

static const char* const NOMBRE_DEFECTO = "Manzana de ejemplo";
static const int32_t DIA_DEFECTO = 15;
static const int32_t UMBRAL_DEFECTO = 40;
static const int32_t UMBRAL_MAXIMO = LUZ_MAXIMA - 1;  // a lit pixel needs a value above it
static const double ZONA_MAXIMA = 14.0;
static const char* const PROPIEDAD_DEFECTO = "height";
static const double ALTURA_DEFECTO = 10.0;  // metres of a footprint without its height
static const double ALTURA_MAXIMA = 1000.0;
static const double ESCALA_MINIMA = 0.001, ESCALA_MAXIMA = 10000.0;  // metres per pixel
static const double COORDENADA_MAXIMA = 1e12;       // farthest map coordinate of --centro
static const char* const NOMBRE_SITIO = "Estudio";  // a real site whose file name is not ASCII
static int32_t primerdia;  // first day of --dias as written, the default reference day

// Options given on the command line, for the rules between them.
static bool conlatitud, conlongitud, connombre, conpropiedad, conalturadefecto;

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

static bool leezona(const char* v)
{
    return leereal(v, -ZONA_MAXIMA, ZONA_MAXIMA, &opciones.lugar.zona);
}

static bool leedias(const char* v) { return leelista(v, DIAS, opciones.dias, &primerdia); }
static bool leemeses(const char* v) { return leelista(v, MESES, opciones.meses, nullptr); }

static bool leediaref(const char* v) { return leeentero32(v, 1, DIAS, &opciones.diaref); }

static bool leenombre(const char* v)
{
    if (std::strlen(v) >= LARGO_NOMBRE) return false;
    std::strcpy(opciones.nombre, v);
    connombre = true;
    return true;
}

static bool leesemilla(const char* v)
{
    int64_t n;
    if (!leeentero(v, 0, UINT32_MAX, &n)) return false;
    opciones.semilla = static_cast<uint32_t>(n);
    return true;
}

static bool leeumbral(const char* v) { return leeentero32(v, 0, UMBRAL_MAXIMO, &opciones.umbral); }

static bool leeroto(const char* v)
{
    opciones.roto = buscaroto(v);
    if (opciones.roto < 0) return false;
    const char* dospuntos = std::strchr(v, ':');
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

static bool leeescala(const char* v)
{
    return leereal(v, ESCALA_MINIMA, ESCALA_MAXIMA, &opciones.escala);
}

// X,Y in the input's coordinates.
static bool leecentro(const char* v)
{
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

static const Opcion tablaopciones[] = {
    {"--tipo", leetipo, false, "1 o 2"},
    {"--latitud", leelatitud, false, "grados de -90 a 90"},
    {"--longitud", leelongitud, false, "grados de -180 a 180"},
    {"--zona", leezona, false, "horas de -14 a 14"},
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
};
static const int32_t OPCIONES = sizeof(tablaopciones) / sizeof(tablaopciones[0]);
static_assert(OPCIONES <= OPCIONES_MAXIMAS, "the option loop marks each option given");
static const Herramienta HERRAMIENTA = {"ombralumina-escena", tablaopciones, OPCIONES, false,
                                        false};

static bool rechaza(const char* mensaje, const char* arg)
{
    errordeuso(&HERRAMIENTA, stderr, "%s%s", mensaje, arg);
    return false;
}

static void ponedefectos()
{
    std::memset(&opciones, 0, sizeof(opciones));
    opciones.tipo = TIPO_CUADROS;
    opciones.lugar = {40.42, -3.70, 1.0};
    opciones.dias[DIA_DEFECTO - 1] = 1;
    primerdia = DIA_DEFECTO;
    std::memset(opciones.meses, 1, sizeof(opciones.meses));
    std::strcpy(opciones.nombre, NOMBRE_DEFECTO);
    opciones.semilla = 1;
    opciones.umbral = UMBRAL_DEFECTO;
    opciones.roto = -1;
    opciones.propiedadaltura = PROPIEDAD_DEFECTO;
    opciones.alturadefecto = ALTURA_DEFECTO;
    conlatitud = conlongitud = connombre = conpropiedad = conalturadefecto = false;
}

// A real site is named after its file, without folder or extension, when no --nombre is given;
// the name field is Windows-1252, so a name that is not plain ASCII gives way to a fixed one.
static void nombrasitio()
{
    const char* fichero =
        opciones.ficheroedificios ? opciones.ficheroedificios : opciones.ficheroalturas;
    const char* barra = std::strrchr(fichero, '/');
    const char* base = barra ? barra + 1 : fichero;
    const char* punto = std::strrchr(base, '.');
    size_t largo = punto && punto > base ? (size_t)(punto - base) : std::strlen(base);
    bool ascii = largo > 0 && largo < LARGO_NOMBRE;
    for (size_t i = 0; ascii && i < largo; i++)
        ascii = (unsigned char)base[i] >= 0x20 && (unsigned char)base[i] < 0x7F;
    if (!ascii) {
        std::strcpy(opciones.nombre, NOMBRE_SITIO);
        return;
    }
    std::memcpy(opciones.nombre, base, largo);
    opciones.nombre[largo] = 0;
}

// The rules between options of a real site: its place must be given, and the options of one
// input need that input.
static bool compruebasitio()
{
    bool real = opciones.ficheroalturas || opciones.ficheroedificios;
    if (real && !(conlatitud && conlongitud))
        return rechaza("un sitio real necesita ", "--latitud y --longitud");
    if (!real && (opciones.escala > 0 || opciones.concentro))
        return rechaza("--escala y --centro necesitan ", "--alturas o --edificios");
    if (!opciones.ficheroedificios && (conpropiedad || conalturadefecto))
        return rechaza("--propiedad-altura y --altura-defecto necesitan ", "--edificios");
    if (real && !connombre) nombrasitio();
    return true;
}

bool leeopciones(int argc, char** argv)
{
    ponedefectos();
    switch (recorreopciones(&HERRAMIENTA, argc, argv, &opciones.salida, stderr)) {
    case PIDE_AYUDA: opciones.ayuda = true; return true;
    case PIDE_VERSION: opciones.version = true; return true;
    case MAL_USO: return false;
    case LEIDAS: break;
    }
    if (!opciones.diaref) opciones.diaref = primerdia;
    // A reference day without frames would be counted by the viewer yet have nothing to show.
    if (!opciones.dias[opciones.diaref - 1]) {
        char dia[16];
        std::snprintf(dia, sizeof dia, "%d", int(opciones.diaref));
        return rechaza("--diaref no es uno de los días de --dias: ", dia);
    }
    if (!opciones.consol && !opciones.salida) return rechaza("falta ", "SALIDA.olu");
    if (opciones.roto >= 0 && rotopidecuadros(opciones.roto) && opciones.tipo != TIPO_CUADROS)
        return rechaza("ese defecto solo cabe en un fichero de ", "--tipo 1");
    return compruebasitio();
}

void muestrauso(FILE* f)
{
    std::fprintf(f,
                 "uso: ombralumina-escena [opciones] SALIDA.olu\n"
                 "     ombralumina-escena [opciones] --sol AAAA-MM-DD\n"
                 "  -h, --help          muestra esta ayuda y termina\n"
                 "  -V, --version       muestra la versión y termina\n"
                 "  --tipo 1|2          1 cuadros codificados, 2 mapa de horas (1)\n"
                 "  --latitud G         grados al norte (40.42)\n"
                 "  --longitud G        grados al este (-3.70)\n"
                 "  --zona H            horas de adelanto sobre el tiempo universal (1)\n"
                 "  --dias LISTA        días del mes calculados, p. ej. 8,22 (15)\n"
                 "  --diaref N          día de referencia (el primero de --dias)\n"
                 "  --meses LISTA       meses con datos, 1-12 (todos)\n"
                 "  --nombre TEXTO      nombre de la escena, Windows-1252 (Manzana de ejemplo)\n"
                 "  --semilla N         variante del barrio (1)\n"
                 "  --umbral N          luz máxima de sombra, 0-253 (40)\n"
                 "  --roto CLASE        fichero dañado: firma, tamano, tipo, tipo0, longitud00,\n"
                 "                      longitudcero, truncado:N, indice\n"
                 "  --sol AAAA-MM-DD    escribe 'orto H ocaso H elevacion G' de esa fecha\n"
                 "Sitio real (con --latitud y --longitud obligatorias):\n"
                 "  --alturas F.asc     modelo de superficie, rejilla ESRI ASCII en metros\n"
                 "  --edificios F.json  huellas GeoJSON en metros, sobre suelo llano o sobre\n"
                 "                      --alturas\n"
                 "  --escala M          metros por píxel (la celda de --alturas; 0.5)\n"
                 "  --centro X,Y        centro del modelo (el de la rejilla o de las huellas)\n"
                 "  --propiedad-altura P  propiedad con la altura de cada edificio (height)\n"
                 "  --altura-defecto M  altura de un edificio sin ella (10)\n");
}
