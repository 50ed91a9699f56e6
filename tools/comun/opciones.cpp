// Command lines of the project's tools: the loop over the table and the strict readers.
#include "tools/comun/opciones.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Turns a tool's argument list into values through a table of options. The walk matches each
// argument that looks like an option against the table by exact name, then hands the arguments
// after it to that entry's reader callback; the first thing refused ends the walk with a message.
// The strict readers that callbacks can use check the whole spelling of a text before converting
// it, then its bounds. List readers cut a local copy at the commas and pass each piece to the
// single-value readers.
enum : int32_t { MESES_ANIO = 12 };

// The cast is needed because isdigit is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
static bool esdigito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Digits from texto on; returns where they end.
static const char* saltadigitos(const char* texto)
{
    while (esdigito(*texto)) texto++;
    return texto;
}

static bool esenteroescrito(const char* texto)
{
    if (*texto == '-') texto++;
    const char* fin = saltadigitos(texto);
    // The first test refuses "" and "-", the second anything left after the digits, as in "12a".
    return fin != texto && *fin == 0;
}

static bool esrealescrito(const char* texto)
{
    if (*texto == '-') texto++;
    const char* fin = saltadigitos(texto);
    // Digits may be missing before the point but not after it: ".5" passes, while "5.", "." and
    // "-" do not.
    bool entera = fin != texto;
    if (*fin == '.') {
        const char* decimales = fin + 1;
        fin = saltadigitos(decimales);
        if (fin == decimales) return false;
    } else if (!entera) {
        return false;
    }
    return *fin == 0;
}

bool leeentero(const char* texto, int64_t menor, int64_t mayor, int64_t* valor)
{
    if (!esenteroescrito(texto)) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would refuse a good
    // number. Without the check, an overflowing text would come back as the largest long long and
    // could pass a bound that high.
    errno = 0;
    char* fin;
    long long v = std::strtoll(texto, &fin, 10);
    if (errno != 0 || v < menor || v > mayor) return false;
    *valor = v;
    return true;
}

bool leeentero32(const char* texto, int32_t menor, int32_t mayor, int32_t* valor)
{
    // Read in 64 bits so that the bounds are applied before narrowing; 4294967297 is refused
    // instead of wrapping to 1.
    int64_t v;
    if (!leeentero(texto, menor, mayor, &v)) return false;
    *valor = static_cast<int32_t>(v);
    return true;
}

bool leereal(const char* texto, double menor, double mayor, double* valor)
{
    if (!esrealescrito(texto)) return false;
    double v = std::strtod(texto, nullptr);
    if (!(v >= menor && v <= mayor)) return false;
    *valor = v;
    return true;
}

// Copies texto to copia and cuts it at every comma; returns the pieces, or -1 when it does
// not fit or a piece is missing.
static int32_t partecomas(const char* texto, char* copia, char** piezas, int32_t maximo)
{
    // At most 255 characters pass, which leaves room for the terminator in the callers' buffers.
    if (std::strlen(texto) >= LARGO_LISTA) return -1;
    std::strcpy(copia, texto);
    int32_t n = 0;
    // Empty pieces are kept and counted: "1,,3" gives three and "" gives one. It is the number
    // readers that refuse them.
    for (char* pieza = copia; pieza; n++) {
        if (n == maximo) return -1;
        piezas[n] = pieza;
        char* coma = std::strchr(pieza, ',');
        if (coma) *coma = 0;
        pieza = coma ? coma + 1 : nullptr;
    }
    return n;
}

bool leenumeros(const char* texto, int32_t cuantos, const int32_t* menor, const int32_t* mayor,
                int32_t* valores)
{
    char copia[LARGO_LISTA];
    char* piezas[LARGO_LISTA];
    if (partecomas(texto, copia, piezas, LARGO_LISTA) != cuantos) return false;
    // Values are stored as they are read, so a refusal at a later piece leaves the earlier ones
    // already written.
    for (int32_t i = 0; i < cuantos; i++)
        if (!leeentero32(piezas[i], menor[i], mayor[i], &valores[i])) return false;
    return true;
}

bool leepar(const char* texto, double menor, double mayor, double* x, double* y)
{
    char copia[LARGO_LISTA];
    char* piezas[LARGO_LISTA];
    if (partecomas(texto, copia, piezas, LARGO_LISTA) != 2) return false;
    return leereal(piezas[0], menor, mayor, x) && leereal(piezas[1], menor, mayor, y);
}

bool leelista(const char* texto, int32_t mayor, uint8_t* marcas, int32_t* primero)
{
    char copia[LARGO_LISTA];
    char* piezas[LARGO_LISTA];
    int32_t n = partecomas(texto, copia, piezas, LARGO_LISTA);
    if (n <= 0) return false;
    // marcas must hold mayor bytes. It is cleared before the pieces are checked, so a refused list
    // does not keep the earlier flags.
    std::memset(marcas, 0, static_cast<size_t>(mayor));
    for (int32_t i = 0; i < n; i++) {
        int32_t v;
        if (!leeentero32(piezas[i], 1, mayor, &v)) return false;
        // "3,1" sets marcas[2] and marcas[0] and leaves 3 in *primero; a repeated number just sets
        // its flag again.
        marcas[v - 1] = 1;
        if (i == 0 && primero) *primero = v;
    }
    return true;
}

static bool esbisiesto(int32_t anio)
{
    return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
}

// Exactly n digits at texto, as a number.
static bool leecifras(const char* texto, int32_t n, int32_t* valor)
{
    int32_t v = 0;
    for (int32_t i = 0; i < n; i++) {
        // The terminator is not a digit, so a text that is too short stops here before anything
        // beyond it is read.
        if (!esdigito(texto[i])) return false;
        v = v * 10 + (texto[i] - '0');
    }
    *valor = v;
    return true;
}

bool leefecha(const char* texto, int32_t* anio, int32_t* mes, int32_t* dia)
{
    static const int32_t largos[MESES_ANIO] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t a, m, d;
    // The length comes first so that the fixed positions read afterwards lie inside the text.
    if (std::strlen(texto) != 10 || texto[4] != '-' || texto[7] != '-') return false;
    if (!leecifras(texto, 4, &a) || !leecifras(texto + 5, 2, &m) || !leecifras(texto + 8, 2, &d))
        return false;
    if (m < 1 || m > MESES_ANIO || d < 1) return false;
    // The month is already known to be 1 to 12, so the index is valid. The bool adds one day:
    // 2024-02-29 passes as 28 + 1, 2023-02-29 does not.
    if (d > largos[m - 1] + (m == 2 && esbisiesto(a))) return false;
    *anio = a, *mes = m, *dia = d;
    return true;
}

bool esopcion(const char* arg)
{
    // A lone "-" is not an option, since its second character is the terminator.
    return arg[0] == '-' && (std::isalpha(static_cast<unsigned char>(arg[1])) || arg[1] == '-');
}

void errordeuso(const Herramienta* h, FILE* errores, const char* formato, ...)
{
    std::fprintf(errores, "%s: ", h->programa);
    va_list argumentos;
    va_start(argumentos, formato);
    std::vfprintf(errores, formato, argumentos);
    va_end(argumentos);
    std::fprintf(errores, "\n");
    if (h->pista) std::fprintf(errores, "%s --help da la ayuda\n", h->programa);
}

static int32_t buscaopcion(const Herramienta* h, const char* arg)
{
    for (int32_t i = 0; i < h->cuantas; i++)
        if (std::strcmp(arg, h->opciones[i].nombre) == 0) return i;
    return -1;
}

static void rehusavalor(const Herramienta* h, FILE* errores, const Opcion* o, const char* valor)
{
    if (h->nombraopcion)
        errordeuso(h, errores, "%s no válido: %s", o->nombre, valor);
    else
        errordeuso(h, errores, "valor no válido: %s", valor);
}

// Reads the value(s) of option o, which stands at argv[*i]; leaves *i on its last value.
static bool leevalores(const Herramienta* h, const Opcion* o, int argc, char** argv, int* i,
                       FILE* errores)
{
    if (!o->queespera) return o->lee("");  // a switch: given or not, no value
    if (*i + 1 >= argc || esopcion(argv[*i + 1])) {
        errordeuso(h, errores, "%s espera %s", o->nombre, o->queespera);
        return false;
    }
    // The first value is known to exist. With variosvalores, lee is called once per argument until
    // the next option or the end, so a positional argument placed right after such values is taken
    // as one of them.
    do {
        const char* valor = argv[++*i];
        if (!o->lee(valor)) {
            rehusavalor(h, errores, o, valor);
            return false;
        }
    } while (o->variosvalores && *i + 1 < argc && !esopcion(argv[*i + 1]));
    return true;
}

Lectura recorreopciones(const Herramienta* h, int argc, char** argv, const char** posicional,
                        FILE* errores)
{
    // Indexed by table position, so h->cuantas must not exceed OPCIONES_MAXIMAS.
    bool vista[OPCIONES_MAXIMAS] = {};  // options already given
    *posicional = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // Tested before the table is searched, so these names win over any entry; an error in an
        // earlier argument is still reported first.
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) return PIDE_AYUDA;
        if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0) return PIDE_VERSION;
        if (!esopcion(arg)) {
            if (*posicional) {
                errordeuso(h, errores, "sobra el argumento: %s", arg);
                return MAL_USO;
            }
            *posicional = arg;
            continue;
        }
        int32_t n = buscaopcion(h, arg);
        if (n < 0) {
            errordeuso(h, errores, "opción desconocida: %s", arg);
            return MAL_USO;
        }
        if (vista[n]) {
            const char* otro = i + 1 < argc ? argv[i + 1] : "";
            errordeuso(h, errores, "%s se da dos veces: %s", arg, otro);
            return MAL_USO;
        }
        vista[n] = true;
        // leevalores moves i to the last value it used, and the loop's own increment then reaches
        // the next unread argument.
        if (!leevalores(h, &h->opciones[n], argc, argv, &i, errores)) return MAL_USO;
    }
    return LEIDAS;
}
