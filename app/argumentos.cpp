// Command line of the viewer. Everything after "--", and every argument that does not start
// with '-', is a file name passed on byte for byte; "-" alone is a file name too.
#include "app/argumentos.h"

#include "platform/ajustes.h"

#include <cstring>

// Scans the arguments once from left to right and acts on each as it is met, so the first option
// or usage error decides the result and later arguments go unread. Options are looked up in one
// table whose entry selects what to print. A file name is left in archivoinicial, to be used only
// when SALIDA_SEGUIR comes back.
const char* archivoinicial;

static const char* const PROGRAMA = "ombralumina-visor";
static const char* const FIN_OPCIONES = "--";

enum Orden : int { ORDEN_AYUDA, ORDEN_VERSION };

struct Opcion {
    const char* larga;
    const char* corta;
    Orden orden;
};
static const Opcion OPCIONES[] = {
    {"--help", "-h", ORDEN_AYUDA},
    {"--version", "-V", ORDEN_VERSION},
};

static void escribeayuda(FILE* f)
{
    std::fprintf(
        f,
        "uso: %s [opciones] [--] [ESCENA.olu]\n"
        "Visor de estudios de soleamiento: abre ESCENA.olu, o espera a que se elija una\n"
        "con la tecla o o el botón de abrir.\n"
        "  -h, --help       muestra esta ayuda y termina\n"
        "  -V, --version    muestra la versión y termina\n"
        "  --               lo que sigue es el nombre del archivo, aunque empiece por '-'\n"
        "Ajustes (variables de entorno):\n",
        PROGRAMA);
    escribeajustes(f);
    std::fprintf(f, "Más en la página de manual: man %s\n", PROGRAMA);
}

static int ejecutaorden(Orden orden, FILE* salida)
{
    if (orden == ORDEN_AYUDA)
        escribeayuda(salida);
    else
        std::fprintf(salida, "%s %s\n", PROGRAMA, OMBRA_VERSION);
    return 0;
}

static int errordeuso(FILE* errores, const char* motivo, const char* arg)
{
    std::fprintf(errores, "%s: %s%s\n", PROGRAMA, motivo, arg);
    std::fprintf(errores, "uso: %s [opciones] [--] [ESCENA.olu]; %s --help da la ayuda\n", PROGRAMA,
                 PROGRAMA);
    return SALIDA_USO;
}

static const Opcion* buscaopcion(const char* arg)
{
    // Whole strings are compared, so joined or extended forms such as "-hV" or "--help=x" match
    // nothing and end as unknown options.
    for (const Opcion& o : OPCIONES)
        if (std::strcmp(arg, o.larga) == 0 || std::strcmp(arg, o.corta) == 0) return &o;
    return nullptr;
}

int leeargumentos(int argc, char** argv, FILE* salida, FILE* errores)
{
    // Null also means "no file yet" to the check for a second name below.
    archivoinicial = nullptr;
    bool opcionesabiertas = true;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (opcionesabiertas && std::strcmp(arg, FIN_OPCIONES) == 0) {
            // Only the first "--" is consumed; in "-- --" the second is the file name.
            opcionesabiertas = false;
            continue;
        }
        if (opcionesabiertas && arg[0] == '-' && arg[1] != 0) {
            const Opcion* o = buscaopcion(arg);
            if (!o) return errordeuso(errores, "opción desconocida: ", arg);
            // "a.olu --help" prints the help and returns 0, but "a.olu b.olu --help" stops at
            // b.olu with SALIDA_USO.
            return ejecutaorden(o->orden, salida);
        }
        if (archivoinicial) return errordeuso(errores, "sobra el archivo: ", arg);
        // Keeps the pointer into argv without copying, so argv must outlive its use.
        archivoinicial = arg;
    }
    return SALIDA_SEGUIR;
}
