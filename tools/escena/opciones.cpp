// Command line of the scene maker: one table of options, each with the reader of its value.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
static const char* const NOMBRE_SITIO = "Estudio";  // a real site whose file name is not ASCII
static const int32_t ANIO_MINIMO = 1900, ANIO_MAXIMO = 2100;
static const double ALTURA_SOL_MAXIMA = 89.0;  // degrees: a higher minimum would leave no sun
static int32_t primerdia;  // first day of --dias as written, the default reference day

// Options given on the command line, for the rules between them.
static bool conlatitud, conlongitud, connombre, conpropiedad, conalturadefecto, conzona;

static bool leeentero(const char* texto, long menor, long mayor, long* valor)
{
    char* fin;
    errno = 0;
    *valor = std::strtol(texto, &fin, 10);
    return *texto && !*fin && errno == 0 && *valor >= menor && *valor <= mayor;
}

static bool leereal(const char* texto, double menor, double mayor, double* valor)
{
    char* fin;
    *valor = std::strtod(texto, &fin);
    return *texto && !*fin && *valor >= menor && *valor <= mayor;
}

// A comma list of numbers from 1 to mayor into flags; the first number into primero.
static bool leelista(const char* texto, long mayor, uint8_t* marcas, int32_t* primero)
{
    char copia[LARGO_NOMBRE];
    if (!*texto || std::strlen(texto) >= sizeof(copia)) return false;
    std::strcpy(copia, texto);
    std::memset(marcas, 0, (size_t)mayor);
    *primero = 0;
    for (char* pieza = copia; pieza;) {
        char* coma = std::strchr(pieza, ',');
        if (coma) *coma = 0;
        long n;
        if (!leeentero(pieza, 1, mayor, &n)) return false;
        marcas[n - 1] = 1;
        if (!*primero) *primero = (int32_t)n;
        pieza = coma ? coma + 1 : nullptr;
    }
    return true;
}

static bool leetipo(const char* v)
{
    long n;
    if (!leeentero(v, TIPO_CUADROS, TIPO_MAPA, &n)) return false;
    opciones.tipo = (int32_t)n;
    return true;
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
    conzona = true;
    return leereal(v, -ZONA_MAXIMA, ZONA_MAXIMA, &opciones.lugar.zona);
}

// Area/Ciudad; whether tzdata knows it is asked once the command line is read.
static bool leezonahoraria(const char* v)
{
    opciones.lugar.zonahoraria = v;
    return *v != 0;
}

static bool leeanio(const char* v)
{
    long n;
    if (!leeentero(v, ANIO_MINIMO, ANIO_MAXIMO, &n)) return false;
    opciones.anio = (int32_t)n;
    return true;
}

static bool leealturaminima(const char* v)
{
    return leereal(v, 0.0, ALTURA_SOL_MAXIMA, &opciones.alturaminima);
}

static bool leedias(const char* v) { return leelista(v, DIAS, opciones.dias, &primerdia); }

static bool leemeses(const char* v)
{
    int32_t primero;
    return leelista(v, MESES, opciones.meses, &primero);
}

static bool leediaref(const char* v)
{
    long n;
    if (!leeentero(v, 1, DIAS, &n)) return false;
    opciones.diaref = (int32_t)n;
    return true;
}

static bool leenombre(const char* v)
{
    if (std::strlen(v) >= LARGO_NOMBRE) return false;
    std::strcpy(opciones.nombre, v);
    connombre = true;
    return true;
}

static bool leesemilla(const char* v)
{
    char* fin;
    errno = 0;
    unsigned long n = std::strtoul(v, &fin, 10);
    if (!*v || *fin || *v == '-' || errno != 0 || n > 0xFFFFFFFFul) return false;
    opciones.semilla = (uint32_t)n;
    return true;
}

static bool leeumbral(const char* v)
{
    long n;
    if (!leeentero(v, 0, UMBRAL_MAXIMO, &n)) return false;
    opciones.umbral = (int32_t)n;
    return true;
}

static bool leeroto(const char* v)
{
    opciones.roto = buscaroto(v);
    if (opciones.roto < 0) return false;
    const char* dospuntos = std::strchr(v, ':');
    long n = 0;
    if (dospuntos && !leeentero(dospuntos + 1, 0, 0x7FFFFFFF, &n)) return false;
    opciones.parametroroto = (int32_t)n;
    return true;
}

static bool leesol(const char* v)
{
    int32_t a, m, d;
    char resto;
    if (std::strlen(v) != 10 || std::sscanf(v, "%4d-%2d-%2d%c", &a, &m, &d, &resto) != 3)
        return false;
    if (m < 1 || m > MESES || d < 1) return false;
    int32_t largo = diasmes[m - 1] + (m == 2 && esbisiesto(a));
    if (d > largo) return false;
    opciones.consol = true;
    opciones.solanio = a;
    opciones.solmes = m;
    opciones.soldia = d;
    return true;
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
    char* fin;
    opciones.centrox = std::strtod(v, &fin);
    if (fin == v || *fin != ',') return false;
    const char* y = fin + 1;
    opciones.centroy = std::strtod(y, &fin);
    opciones.concentro = true;
    return fin != y && !*fin && std::isfinite(opciones.centrox) && std::isfinite(opciones.centroy);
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

struct Opcion {
    const char* nombre;
    bool (*lee)(const char* valor);  // false: the value is not acceptable
};

static const Opcion tablaopciones[] = {
    {"--tipo", leetipo},
    {"--latitud", leelatitud},
    {"--longitud", leelongitud},
    {"--zona", leezona},
    {"--zona-horaria", leezonahoraria},
    {"--anio", leeanio},
    {"--altura-minima-sol", leealturaminima},
    {"--dias", leedias},
    {"--diaref", leediaref},
    {"--meses", leemeses},
    {"--nombre", leenombre},
    {"--semilla", leesemilla},
    {"--umbral", leeumbral},
    {"--roto", leeroto},
    {"--sol", leesol},
    {"--alturas", leealturas},
    {"--edificios", leeedificios},
    {"--escala", leeescala},
    {"--centro", leecentro},
    {"--propiedad-altura", leepropiedad},
    {"--altura-defecto", leealturadefecto},
};
static const int32_t OPCIONES = sizeof(tablaopciones) / sizeof(tablaopciones[0]);

static bool rechaza(const char* mensaje, const char* arg)
{
    std::fprintf(stderr, "ombralumina-escena: %s%s\n", mensaje, arg);
    return false;
}

static void ponedefectos()
{
    std::memset(&opciones, 0, sizeof(opciones));
    opciones.tipo = TIPO_CUADROS;
    opciones.lugar = {40.42, -3.70, 1.0, nullptr};
    opciones.dias[DIA_DEFECTO - 1] = 1;
    primerdia = DIA_DEFECTO;
    std::memset(opciones.meses, 1, sizeof(opciones.meses));
    std::strcpy(opciones.nombre, NOMBRE_DEFECTO);
    opciones.semilla = 1;
    opciones.umbral = UMBRAL_DEFECTO;
    opciones.roto = -1;
    opciones.propiedadaltura = PROPIEDAD_DEFECTO;
    opciones.alturadefecto = ALTURA_DEFECTO;
    conlatitud = conlongitud = connombre = conpropiedad = conalturadefecto = conzona = false;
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

static const Opcion* buscaopcion(const char* nombre)
{
    for (int32_t i = 0; i < OPCIONES; i++)
        if (std::strcmp(tablaopciones[i].nombre, nombre) == 0) return &tablaopciones[i];
    return nullptr;
}

bool leeopciones(int argc, char** argv)
{
    ponedefectos();
    for (int32_t i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            opciones.ayuda = true;
            return true;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
            opciones.version = true;
            return true;
        }
        if (arg[0] == '-' && arg[1] == '-') {
            const Opcion* op = buscaopcion(arg);
            if (!op) return rechaza("opción desconocida: ", arg);
            if (i + 1 >= argc) return rechaza("falta el valor de ", arg);
            if (!op->lee(argv[++i])) return rechaza("valor no válido: ", argv[i]);
        } else if (!opciones.salida) {
            opciones.salida = arg;
        } else {
            return rechaza("sobra el argumento: ", arg);
        }
    }
    if (!opciones.diaref) opciones.diaref = primerdia;
    if (conzona && opciones.lugar.zonahoraria)
        return rechaza("sobra una de las dos: ", "--zona o --zona-horaria");
    if (!opciones.anio && !aniodefecto(&opciones.anio)) return false;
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
                 "Sitio real (con --latitud y --longitud obligatorias):\n"
                 "  --alturas F.asc     modelo de superficie, rejilla ESRI ASCII en metros\n"
                 "  --edificios F.json  huellas GeoJSON en metros, sobre suelo llano o sobre\n"
                 "                      --alturas\n"
                 "  --escala M          metros por píxel (la celda de --alturas; 0.5)\n"
                 "  --centro X,Y        centro del modelo (el de la rejilla o de las huellas)\n"
                 "  --propiedad-altura P  propiedad con la altura de cada edificio (height)\n"
                 "  --altura-defecto M  altura de un edificio sin ella (10)\n");
}
