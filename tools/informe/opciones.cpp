// Command line of the report tool: one table of options, each with the reader of its value.
#include "tools/informe/informe.h"

#include <cstring>
#include <strings.h>

#include "platform/salida.h"
#include "tools/comun/opciones.h"

Opciones opciones;
const char* const PROGRAMA = "ombralumina-informe";

static const int SEGUIR = -1;  // the tool is to run
enum : int32_t { ULTIMA_X = 799, ULTIMA_Y = 599, HORAS_DIA = 24 };
// The hours a scene's bar can show: the scene decides, a polar summer goes past 24.
enum : int32_t { HORA_ULTIMA = 255 };

static bool leemeses(PeticionCalendario* c, const char* v)
{
    c->conmeses = true;
    return leelista(v, 12, c->meses, nullptr);
}

static bool leedias(PeticionCalendario* c, const char* v)
{
    c->condias = true;
    return leelista(v, 31, c->dias, nullptr);
}

// "9-17": the window from hour 9 up to 17, as the hour bar shows it; the scene's own range
// is checked once it is loaded.
static bool leehoras(PeticionCalendario* c, const char* v)
{
    char copia[LARGO_LISTA];
    const char* guion = std::strchr(v, '-');
    if (!guion || guion == v || std::strlen(v) >= sizeof copia) return false;
    std::strcpy(copia, v);
    copia[guion - v] = 0;
    c->conhoras = true;
    return leeentero32(copia, 0, HORA_ULTIMA, &c->desde) &&
           leeentero32(guion + 1, 0, HORA_ULTIMA, &c->hasta);
}

static bool leemesesescena(const char* v) { return leemeses(&opciones.calendario[0], v); }
static bool leediasescena(const char* v) { return leedias(&opciones.calendario[0], v); }
static bool leehorasescena(const char* v) { return leehoras(&opciones.calendario[0], v); }
static bool leemesesarea(const char* v) { return leemeses(&opciones.calendario[1], v); }
static bool leediasarea(const char* v) { return leedias(&opciones.calendario[1], v); }
static bool leehorasarea(const char* v) { return leehoras(&opciones.calendario[1], v); }

static bool leearea(const char* v)
{
    static const int32_t menor[4] = {0, 0, 0, 0};
    static const int32_t mayor[4] = {ULTIMA_X, ULTIMA_Y, ULTIMA_X, ULTIMA_Y};
    opciones.conarea = true;
    return leenumeros(v, 4, menor, mayor, opciones.area);
}

static bool leepunto(const char* v)
{
    static const int32_t menor[2] = {0, 0};
    static const int32_t mayor[2] = {ULTIMA_X, ULTIMA_Y};
    if (opciones.npuntos >= PUNTOS_MAXIMOS) return false;
    return leenumeros(v, 2, menor, mayor, opciones.puntos[opciones.npuntos++]);
}

static bool leeminimo(int32_t* destino, const char* v)
{
    return leeentero32(v, 0, HORAS_DIA, destino);
}
static bool leeminimosol(const char* v) { return leeminimo(&opciones.minimosol, v); }
static bool leeminimosombra(const char* v) { return leeminimo(&opciones.minimosombra, v); }

static bool leesalida(Salida s, const char* v)
{
    opciones.salidas[s] = v;
    return *v != 0;
}
static bool leeinforme(const char* v) { return leesalida(SALIDA_INFORME, v); }
static bool leevista(const char* v) { return leesalida(SALIDA_VISTA, v); }
static bool leehorassol(const char* v) { return leesalida(SALIDA_HORAS_SOL, v); }
static bool leehorassombra(const char* v) { return leesalida(SALIDA_HORAS_SOMBRA, v); }

static const Opcion OPCIONES[] = {
    {"--meses", leemesesescena, false, "una lista de meses de 1 a 12, como 1,2,3"},
    {"--dias", leediasescena, false, "una lista de días de 1 a 31, como 8,21"},
    {"--horas", leehorasescena, false, "una ventana de horas DESDE-HASTA, como 9-17"},
    {"--area", leearea, false, "X1,Y1,X2,Y2 con X de 0 a 799 e Y de 0 a 599"},
    {"--area-meses", leemesesarea, false, "una lista de meses de 1 a 12, como 1,2,3"},
    {"--area-dias", leediasarea, false, "una lista de días de 1 a 31, como 8,21"},
    {"--area-horas", leehorasarea, false, "una ventana de horas DESDE-HASTA, como 9-17"},
    {"--puntos", leepunto, true, "hasta 10 puntos X,Y con X de 0 a 799 e Y de 0 a 599"},
    {"--informe", leeinforme, false, "el nombre del informe .csv"},
    {"--vista", leevista, false, "el nombre de la imagen .png o .bmp"},
    {"--horas-sol", leehorassol, false, "el nombre de la rejilla .asc"},
    {"--horas-sombra", leehorassombra, false, "el nombre de la rejilla .asc"},
    {"--minimo-sol", leeminimosol, false, "un número entero de horas de 0 a 24"},
    {"--minimo-sombra", leeminimosombra, false, "un número entero de horas de 0 a 24"},
};
static const int32_t NOPCIONES = sizeof OPCIONES / sizeof OPCIONES[0];
static_assert(NOPCIONES <= OPCIONES_MAXIMAS, "the option loop marks each option given");
static const Herramienta HERRAMIENTA = {PROGRAMA, OPCIONES, NOPCIONES, true, true};

static void escribeayuda(FILE* f)
{
    std::fprintf(
        f,
        "uso: %s ESCENA.olu [opciones]\n"
        "Calcula, sin ventana, lo que el visor muestra de una escena para una selección.\n"
        "Selección (como en el visor; Y cuenta desde la fila de abajo, como la línea de estado):\n"
        "  --meses 1,2,3         meses del calendario principal\n"
        "  --dias 21             días del mes del calendario principal\n"
        "  --horas 9-17          ventana de horas del calendario principal\n"
        "  --area X1,Y1,X2,Y2    rectángulo con calendario propio:\n"
        "  --area-meses, --area-dias, --area-horas\n"
        "  --puntos X,Y ...      puntos marcados (hasta 10)\n"
        "Salidas:\n"
        "  --informe R.csv       el informe, como lo guarda el visor\n"
        "  --vista V.png|V.bmp   la vista coloreada del modelo, 800 x 600\n"
        "  --horas-sol S.asc     horas medias de sol al día de cada píxel (ESRI ASCII)\n"
        "  --horas-sombra T.asc  horas medias de sombra al día de cada píxel (ESRI ASCII)\n"
        "  --minimo-sol N        píxeles del modelo con menos de N h de sol al día\n"
        "  --minimo-sombra N     píxeles del modelo con menos de N h de sombra al día\n"
        "  -h, --help            muestra esta ayuda\n"
        "  -V, --version         muestra la versión\n"
        "SOURCE_DATE_EPOCH fija la fecha del informe (segundos desde 1970, UTC).\n"
        "Salida: 0 bien, 1 escena o salida que fallan, 2 opción o selección no válida.\n",
        PROGRAMA);
}

static void reiniciaopciones()
{
    std::memset(&opciones, 0, sizeof opciones);
    opciones.minimosol = opciones.minimosombra = SIN_MINIMO;
}

static bool terminaen(const char* nombre, const char* extension)
{
    size_t n = std::strlen(nombre), e = std::strlen(extension);
    return n > e && strcasecmp(nombre + n - e, extension) == 0;
}

// The rules between options, once all are read; the first one broken is told as a usage error.
static bool compruebaconjunto(FILE* errores)
{
    if (!opciones.escena) {
        errordeuso(&HERRAMIENTA, errores, "falta la escena");
        return false;
    }
    const char* vista = opciones.salidas[SALIDA_VISTA];
    if (vista && !terminaen(vista, ".png") && !terminaen(vista, ".bmp")) {
        errordeuso(&HERRAMIENTA, errores, "--vista no válido: %s; la imagen es .png o .bmp", vista);
        return false;
    }
    const PeticionCalendario& a = opciones.calendario[1];
    if (!opciones.conarea && (a.conmeses || a.condias || a.conhoras)) {
        errordeuso(&HERRAMIENTA, errores, "--area-meses, --area-dias y --area-horas piden --area");
        return false;
    }
    for (int32_t i = 0; i < SALIDAS; i++) {
        if (!opciones.salidas[i]) continue;
        // Any spelling, a symbolic or a hard link: the file itself is compared.
        if (mismoarchivo(opciones.salidas[i], opciones.escena)) {
            errordeuso(&HERRAMIENTA, errores, "la salida %s es la escena", opciones.salidas[i]);
            return false;
        }
        for (int32_t j = 0; j < i; j++)
            if (opciones.salidas[j] && mismoarchivo(opciones.salidas[i], opciones.salidas[j])) {
                errordeuso(&HERRAMIENTA, errores, "la salida %s se nombra dos veces",
                           opciones.salidas[i]);
                return false;
            }
    }
    return true;
}

int leeopciones(int argc, char** argv, FILE* salida, FILE* errores)
{
    reiniciaopciones();
    switch (recorreopciones(&HERRAMIENTA, argc, argv, &opciones.escena, errores)) {
    case PIDE_AYUDA: escribeayuda(salida); return SALIDA_BIEN;
    case PIDE_VERSION: std::fprintf(salida, "%s %s\n", PROGRAMA, OMBRA_VERSION); return SALIDA_BIEN;
    case MAL_USO: return SALIDA_USO;
    case LEIDAS: break;
    }
    return compruebaconjunto(errores) ? SEGUIR : SALIDA_USO;
}
