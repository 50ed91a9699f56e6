// Settings table: every setting with its environment variable and its default, filled by
// one loop. The font default is looked for on disk and then asked of fontconfig.
#include "platform/ajustes.h"

#include "platform/proceso.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

char ajuste_fuente[LARGO_AJUSTE];
char ajuste_web[LARGO_AJUSTE];
char ajuste_mail[LARGO_AJUSTE];
char ajuste_dialogo[LARGO_AJUSTE];
char ajuste_abridor[LARGO_AJUSTE];
char ajuste_fecha[LARGO_AJUSTE];
char ajuste_video[LARGO_AJUSTE];

const char* const FUENTE_WINDOWS = "C:/WINDOWS/Fonts/arial.ttf";
const char* const FUENTE_RESERVA =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

static const char* const FAMILIA_FUENTE = "Arial";

struct Ajuste {
    const char* variable;  // environment variable
    char* valor;           // buffer of LARGO_AJUSTE bytes
    const char* defecto;   // fixed default, or null: buscadefecto finds it
    void (*buscadefecto)(char* valor);
    void (*describedefecto)(FILE* f);  // says how buscadefecto chooses, for --help
    const char* que;                   // what the setting is, for --help
};

static bool legible(const char* archivo) { return access(archivo, R_OK) == 0; }

// The Windows font when present, else fontconfig's file for the family, else the reserve.
static void buscafuente(char* valor)
{
    if (legible(FUENTE_WINDOWS)) {
        std::snprintf(valor, LARGO_AJUSTE, "%s", FUENTE_WINDOWS);
        return;
    }
    const char* const argumentos[] = {"fc-match", "-f", "%{file}", FAMILIA_FUENTE, nullptr};
    int32_t escritos = 0;
    int estado = capturasalida(argumentos, valor, LARGO_AJUSTE, &escritos);
    bool hallada = estado == 0 && escritos > 0 && escritos < LARGO_AJUSTE && legible(valor);
    if (!hallada) std::snprintf(valor, LARGO_AJUSTE, "%s", FUENTE_RESERVA);
}

static void describefuente(FILE* f)
{
    std::fprintf(f, "%s si existe; si no, la que fontconfig da para %s; si no, %s", FUENTE_WINDOWS,
                 FAMILIA_FUENTE, FUENTE_RESERVA);
}

// No driver named: the viewer picks a graphical one itself; no date: the current one.
static void sinvalor(char* valor) { valor[0] = 0; }

static void describevideo(FILE* f)
{
    std::fprintf(f, "el primero gráfico que funcione, nunca uno que dibuje en el terminal");
}

static void describefecha(FILE* f) { std::fprintf(f, "la fecha actual"); }

static const Ajuste AJUSTES[] = {
    {"OMBRALUMINA_FUENTE", ajuste_fuente, nullptr, buscafuente, describefuente,
     "archivo de fuente TrueType"},
    {"OMBRALUMINA_WEB", ajuste_web, "https://www.ombralumina.es", nullptr, nullptr,
     "web del producto"},
    {"OMBRALUMINA_MAIL", ajuste_mail, "contacto@ombralumina.es", nullptr, nullptr,
     "correo de contacto"},
    {"OMBRALUMINA_DIALOGO", ajuste_dialogo, "zenity", nullptr, nullptr,
     "selector de archivos, con la línea de órdenes de zenity"},
    {"OMBRALUMINA_ABRIDOR", ajuste_abridor, "xdg-open", nullptr, nullptr,
     "abre un archivo o una dirección con la aplicación predeterminada"},
    {"SDL_VIDEODRIVER", ajuste_video, nullptr, sinvalor, describevideo,
     "controlador de vídeo de SDL, tomado tal cual"},
    {"SOURCE_DATE_EPOCH", ajuste_fecha, nullptr, sinvalor, describefecha,
     "fecha de los informes, en segundos desde 1970 (UTC), para informes reproducibles"},
};

// Takes the variable's value when it is set, not empty and fits; a cut path would name
// another file, so a long value is refused rather than shortened.
static bool tomavariable(const Ajuste& a)
{
    const char* v = std::getenv(a.variable);
    if (!v || !*v) return false;
    size_t largo = std::strlen(v);
    if (largo >= size_t(LARGO_AJUSTE)) {
        std::fprintf(stderr, "%s ignorado: %zu bytes, caben %d; se usa el valor por defecto\n",
                     a.variable, largo, LARGO_AJUSTE - 1);
        return false;
    }
    std::memcpy(a.valor, v, largo + 1);
    return true;
}

void leeajustes()
{
    for (const Ajuste& a : AJUSTES) {
        if (tomavariable(a)) continue;
        if (a.defecto)
            std::snprintf(a.valor, LARGO_AJUSTE, "%s", a.defecto);
        else
            a.buscadefecto(a.valor);
    }
}

void escribeajustes(FILE* f)
{
    for (const Ajuste& a : AJUSTES) {
        std::fprintf(f, "  %-21s %s\n      por defecto: ", a.variable, a.que);
        if (a.defecto)
            std::fprintf(f, "%s", a.defecto);
        else
            a.describedefecto(f);
        std::fprintf(f, "\n");
    }
}

// The last second whose date text still has a four-digit year: 9999-12-31 23:59:59 UTC.
static const int64_t FECHA_MAXIMA = 253402300799;

FechaFija leefechafija(int64_t* segundos)
{
    if (ajuste_fecha[0] == 0) return FECHA_ACTUAL;
    int64_t v = 0;
    for (const char* c = ajuste_fecha; *c; c++) {
        if (*c < '0' || *c > '9') return FECHA_NO_VALIDA;
        v = 10 * v + (*c - '0');
        if (v > FECHA_MAXIMA) return FECHA_NO_VALIDA;
    }
    *segundos = v;
    return FECHA_FIJADA;
}
