// The chooser's command line is built as an argument vector of fixed buffers; the desktop
// side speaks UTF-8, so the viewer's Windows-1252 title and proposed name are converted.
#include "platform/selector.h"

#include "platform/ajustes.h"
#include "platform/proceso.h"
#include "platform/texto.h"

#include <cstdio>
#include <cstring>

enum : int32_t {
    MAX_FILTROS = 8,                   // filter pairs passed on; more are left out
    MAX_ARGUMENTOS = 6 + MAX_FILTROS,  // program, mode, save, overwrite, title, name, filters
    LARGO_ARGUMENTO = 2048,            // folder (288) and a converted name (3 x 260) fit
    LARGO_CONVERTIDO = 1024,           // a converted title or name
    LARGO_SALIDA = 4096,               // output kept; the real length is counted apart
};

static const char* const VARIABLE_DIALOGO = "OMBRALUMINA_DIALOGO";
static const char* const AVISO_NO_INICIA = "No se pudo iniciar el selector de archivos '%s' (%s)";
static const char* const AVISO_LARGO = "Nombre de archivo demasiado largo (%d bytes, caben %d)";
static const char* const AVISO_ORDEN = "Nombre propuesto demasiado largo para el selector";
// UTF-8, as the chooser speaks: "El archivo %s ya existe. ¿Desea reemplazarlo?"
static const char* const PREGUNTA_REEMPLAZO = "--text=El archivo %s ya existe. \xC2\xBF"
                                              "Desea reemplazarlo?";

static char argtitulo[LARGO_ARGUMENTO];                // --title=
static char argnombre[LARGO_ARGUMENTO];                // --filename=
static char argfiltros[MAX_FILTROS][LARGO_ARGUMENTO];  // --file-filter=
static const char* argumentos[MAX_ARGUMENTOS + 1];     // the vector, null-ended
static int32_t nargumentos;                            // entries of argumentos in use

static void anadeargumento(const char* a) { argumentos[nargumentos++] = a; }

static bool cabe(int n) { return n >= 0 && n < LARGO_ARGUMENTO; }

// --filename= is the start folder joined with the name; an absolute name stands alone, and
// with no name the trailing '/' opens the folder itself.
static bool ponenombre(const PeticionSelector& p)
{
    char convertido[LARGO_CONVERTIDO];
    const char* nombre = p.propuesto ? p.propuesto : "";
    if (p.propuesto1252) {
        if (!pasaautf8(convertido, sizeof convertido, nombre)) return false;
        nombre = convertido;
    }
    const char* carpeta = p.carpeta && *p.carpeta ? p.carpeta : ".";
    int n = nombre[0] == '/'
                ? std::snprintf(argnombre, LARGO_ARGUMENTO, "--filename=%s", nombre)
                : std::snprintf(argnombre, LARGO_ARGUMENTO, "--filename=%s/%s", carpeta, nombre);
    anadeargumento(argnombre);
    return cabe(n);
}

static bool ponetitulo(const char* titulo)
{
    if (!titulo) return true;
    char convertido[LARGO_CONVERTIDO];
    if (!pasaautf8(convertido, sizeof convertido, titulo)) return false;
    anadeargumento(argtitulo);
    return cabe(std::snprintf(argtitulo, LARGO_ARGUMENTO, "--title=%s", convertido));
}

// One --file-filter per pair of the NUL-separated list.
static bool ponefiltros(const char* filtro)
{
    const char* d = filtro;
    for (int32_t i = 0; d && *d && i < MAX_FILTROS; i++) {
        const char* patron = d + std::strlen(d) + 1;
        if (!*patron) break;
        int n = std::snprintf(argfiltros[i], LARGO_ARGUMENTO, "--file-filter=%s | %s", d, patron);
        if (!cabe(n)) return false;
        anadeargumento(argfiltros[i]);
        d = patron + std::strlen(patron) + 1;
    }
    return true;
}

static bool preparaargumentos(const PeticionSelector& p)
{
    nargumentos = 0;
    anadeargumento(ajuste_dialogo);
    anadeargumento("--file-selection");
    if (p.guardar) anadeargumento("--save");
    if (p.confirmar) anadeargumento("--confirm-overwrite");
    bool bien = ponetitulo(p.titulo) && ponenombre(p) && ponefiltros(p.filtro);
    argumentos[nargumentos] = nullptr;
    return bien;
}

static void avisanoinicia(char* aviso, int32_t largoaviso)
{
    char programa[LARGO_AJUSTE];
    pasaa1252(programa, sizeof programa, ajuste_dialogo);
    std::snprintf(aviso, size_t(largoaviso), AVISO_NO_INICIA, programa, VARIABLE_DIALOGO);
}

bool eligearchivo(const PeticionSelector& peticion, char* elegido, int32_t capacidad, char* aviso,
                  int32_t largoaviso)
{
    aviso[0] = 0;
    if (!preparaargumentos(peticion)) {
        std::snprintf(aviso, size_t(largoaviso), "%s", AVISO_ORDEN);
        return false;
    }
    static char salida[LARGO_SALIDA];
    int32_t escritos = 0;
    int estado = capturasalida(argumentos, salida, LARGO_SALIDA, &escritos);
    if (estado == PROCESO_NO_INICIA) {
        avisanoinicia(aviso, largoaviso);
        return false;
    }
    int32_t largo = escritos;
    if (largo > 0 && largo < LARGO_SALIDA && salida[largo - 1] == '\n') salida[--largo] = 0;
    if (estado != 0 || largo == 0) return false;
    if (largo >= capacidad) {
        std::snprintf(aviso, size_t(largoaviso), AVISO_LARGO, int(largo), int(capacidad - 1));
        return false;
    }
    std::memcpy(elegido, salida, size_t(largo) + 1);
    return true;
}

bool confirmareemplazo(const char* nombre, char* aviso, int32_t largoaviso)
{
    aviso[0] = 0;
    if (!cabe(std::snprintf(argtitulo, LARGO_ARGUMENTO, PREGUNTA_REEMPLAZO, nombre))) return false;
    const char* orden[] = {ajuste_dialogo, "--question", "--no-markup", argtitulo, nullptr};
    static char salida[LARGO_SALIDA];
    int32_t escritos = 0;
    int estado = capturasalida(orden, salida, LARGO_SALIDA, &escritos);
    if (estado == PROCESO_NO_INICIA) avisanoinicia(aviso, largoaviso);
    return estado == 0;
}
