// The commands of the report, image and help buttons, above the reports and the help mode
// they start and the button bar they press.
#include "app/comandos.h"

#include "app/dialogos.h"
#include "messages/ayuda.h"
#include "panels/botonera.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "reports/guardado.h"
#include "reports/imagen.h"
#include "reports/informe.h"
#include "scene/fichero.h"

#include <cstring>

enum : int32_t { LARGO_FILTRO = 64 };

static void redibujabotonera() { botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones)); }

// The dialog's filter: label and pattern, each NUL-ended, then an empty string.
static void componefiltro(char* filtro, const char* etiqueta, const char* patron)
{
    size_t a = std::strlen(etiqueta), b = std::strlen(patron);
    std::memset(filtro, 0, LARGO_FILTRO);
    if (a + b + 3 > size_t(LARGO_FILTRO)) return;
    std::memcpy(filtro, etiqueta, a);
    std::memcpy(filtro + a + 1, patron, b);
}

// The dialog confirmed the name it gave; a forced extension that names another file asks again.
static bool fuerzaypregunta(const char* extension)
{
    char elegido[LARGO_NAMEFILE];
    std::memcpy(elegido, namefile, sizeof elegido);
    if (!fuerzaextension(namefile, extension)) return false;
    return std::strcmp(elegido, namefile) == 0 || confirmasiexiste(namefile);
}

// A chooser that could not start says so, as when opening a scene; a plain cancel gets the
// refusal text.
bool eligenombre(const char* etiqueta, const char* patron, const char* extension)
{
    char filtro[LARGO_FILTRO];
    componefiltro(filtro, etiqueta, patron);
    copianombreescena(namefile, LARGO_NAMEFILE);
    Guardar(nullptr, filtro, nullptr, nullptr, path, extension, namefile);
    if (nombreaceptado(namefile, path) && fuerzaypregunta(extension)) return true;
    avisa(avisodialogo[0] && !dialogoelegido ? avisodialogo : AVISO_CANCELADO);
    return false;
}

void guardainforme()
{
    pulsaboton(BOTON_INFORME);
    redibujabotonera();
    muestrapantalla();
    if (eligenombre("CSV files", "*.csv", "csv")) guardainformeelegido();
    tiempo = 0;
}

void guardaimagen(uint8_t modo)
{
    pulsaboton(BOTON_IMAGEN);
    redibujabotonera();
    muestrapantalla();
    if (eligenombre("BMP files", "*.bmp", "bmp")) guardaimagenelegida(modo);
    tiempo = 0;
}

void entraayuda()
{
    pulsaboton(BOTON_AYUDA);
    redibujabotonera();
    if (informacion() != 0) salir = 1;
    sueltaboton(BOTON_AYUDA);
    redibujabotonera();
}
