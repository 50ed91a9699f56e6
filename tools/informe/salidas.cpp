// The outputs of the report tool: the view pass computed as the viewer computes it, the report
// by the viewer's writers, the coloured model view, the grids and the shares below a minimum.
// Every file is written under a temporary beside it and renamed only once all are complete.
#include "app/inicio.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/umbrales.h"
#include "pantalla/recursos.h"
#include "platform/salida.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "reports/guardado.h"
#include "reports/informe.h"
#include "reports/rejilla.h"
#include "scene/fichero.h"
#include "tools/informe/informe.h"

#include <cerrno>
#include <cstring>
#include <png.h>
#include <strings.h>

static SalidaSegura parciales[SALIDAS];  // the temporary of each output asked for
static FILE* errores;

static void fallasalida(const char* nombre, const char* motivo)
{
    int e = errno;
    std::fprintf(errores, "%s: no se pudo escribir %s", PROGRAMA, nombre);
    if (motivo)
        std::fprintf(errores, ": %s", motivo);
    else if (e != 0)
        std::fprintf(errores, ": %s", std::strerror(e));
    std::fprintf(errores, "\n");
}

static bool esextension(const char* nombre, const char* extension)
{
    size_t n = std::strlen(nombre), e = std::strlen(extension);
    return n > e && strcasecmp(nombre + n - e, extension) == 0;
}

// ---- The model view ----

// The scene layer with the main calendar and, with an area, the area layer with its own, as
// the viewer's passes leave them; the report's statistics come from the same passes.
static void calculapasadas(bool convista)
{
    calculavista(1, convista ? pantcalend1 : nullptr, 0, 0);
    if (pintarec == AREA_DEFINIDA) {
        calculavista(0, convista ? pantcalend2 : nullptr, 0, 0);
        capason |= CAPA_AREA;
    }
}

static bool escribepng(SDL_Surface* s, const char* archivo)
{
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    static png_byte fila[ANCHO_MODELO * 3];
    bool bien = info != nullptr;
    if (bien && setjmp(png_jmpbuf(png))) bien = false;
    if (bien) {
        png_init_io(png, f);
        png_set_IHDR(png, info, uint32_t(s->w), uint32_t(s->h), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < s->h; y++) {
            for (int32_t x = 0; x < s->w; x++) {
                uint32_t c = GetPixel(s, x, y);
                fila[3 * x] = png_byte(c >> 16);
                fila[3 * x + 1] = png_byte(c >> 8);
                fila[3 * x + 2] = png_byte(c);
            }
            png_write_row(png, fila);
        }
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    bien = !std::ferror(f) && bien;
    return std::fclose(f) == 0 && bien;
}

static bool escribevista(const char* archivo)
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_MODELO, ALTO_MODELO, BPP_PANTALLA, 0, 0, 0, 0);
    if (!s) return false;
    componecapas(s, capason);
    bool png = esextension(opciones.salidas[SALIDA_VISTA], ".png");
    bool bien = png ? escribepng(s, archivo) : escribebmp(s, archivo);
    SDL_FreeSurface(s);
    return bien;
}

// ---- Grids ----

static bool escribearchivorejilla(const char* archivo, bool sol)
{
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    bool bien = escriberejilla(f, sol);
    return std::fclose(f) == 0 && bien;
}

// The report's note of a picture holds only when this run saves the view with it.
static bool escribeinformeherramienta(const char* archivo)
{
    return escribeinforme(archivo, opciones.salidas[SALIDA_VISTA] != nullptr);
}

static bool escribehorassol(const char* archivo) { return escribearchivorejilla(archivo, true); }
static bool escribehorassombra(const char* archivo)
{
    return escribearchivorejilla(archivo, false);
}

// ---- Shares below a minimum ----

struct Minimo {
    const int32_t* pedido;
    uint32_t capa;
    uint8_t marca;
    const char* que;
};
static const Minimo MINIMOS[] = {
    {&opciones.minimosol, PIDE_SOL, MARCA_SOL, "sol"},
    {&opciones.minimosombra, PIDE_SOMBRA, MARCA_SOMBRA, "sombra"},
};

static uint8_t marcas[PIXELES_MODELO];

static void escribecuota(FILE* f, const Minimo& m, CuotaUmbral c, const char* donde)
{
    char porcentaje[32];
    std::snprintf(porcentaje, sizeof porcentaje, "%.1f", porcentajecuota(c));
    for (char* p = porcentaje; *p; p++)
        if (*p == '.') *p = ',';
    std::fprintf(f, "Bajo %d h de %s al día: %s %% %s (%d de %d píxeles)\n", *m.pedido, m.que,
                 porcentaje, donde, c.marcados, c.modelo);
}

// The threshold pass of the layers, with the limits asked for, and its shares.
static void escribecuotas(FILE* f)
{
    uint32_t capas = 0;
    for (const Minimo& m : MINIMOS)
        if (*m.pedido != SIN_MINIMO) {
            ponminimo(m.capa, uint8_t(*m.pedido));
            capas |= m.capa;
        }
    if (capas == 0) return;
    umbralesregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, capas, marcas);
    for (const Minimo& m : MINIMOS) {
        if (!(capas & m.capa)) continue;
        escribecuota(f, m, cuentacuota(marcas, m.marca, 0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1),
                     "de la escena");
        if (hayarea())
            escribecuota(f, m, cuentacuota(marcas, m.marca, xarea1, yarea1, xarea2, yarea2),
                         "del área");
    }
}

// ---- All outputs ----

typedef bool (*Escritor)(const char* archivo);
static const Escritor ESCRITORES[SALIDAS] = {escribeinformeherramienta, escribevista,
                                             escribehorassol, escribehorassombra};

static void quitaparciales()
{
    for (SalidaSegura& p : parciales) descartasalida(&p);
}

// Every output's temporary is made before any is written, so that a name that cannot be
// written stops the run before the long passes.
static bool abreparciales()
{
    for (int32_t i = 0; i < SALIDAS; i++) {
        parciales[i].temporal[0] = 0;
        if (!opciones.salidas[i]) continue;
        errno = 0;
        EstadoSalida e = abresalida(&parciales[i], opciones.salidas[i]);
        if (e != SALIDA_ABIERTA) {
            fallasalida(opciones.salidas[i], motivosalida(e));
            return false;
        }
    }
    return true;
}

static bool escribeparciales()
{
    for (int32_t i = 0; i < SALIDAS; i++) {
        if (!opciones.salidas[i]) continue;
        errno = 0;
        if (!ESCRITORES[i](parciales[i].temporal)) {
            fallasalida(opciones.salidas[i], nullptr);
            return false;
        }
    }
    return true;
}

static bool renombraparciales()
{
    for (int32_t i = 0; i < SALIDAS; i++) {
        if (!opciones.salidas[i]) continue;
        errno = 0;
        if (!terminasalida(&parciales[i])) {
            fallasalida(opciones.salidas[i], nullptr);
            return false;
        }
    }
    return true;
}

// The view needs the layers and the colour table; the markers, their artwork.
static bool preparacapas()
{
    apuntagraficos();
    setpalrgb(paleta_general, palrgb, 256);
    if (const char* fallo = creacapas()) {
        std::fprintf(errores, "%s: %s\n", PROGRAMA, fallo);
        return false;
    }
    reiniciacapas();
    return true;
}

int escribesalidas(FILE* salida, FILE* f)
{
    errores = f;
    const bool convista = opciones.salidas[SALIDA_VISTA] != nullptr;
    if (!abreparciales()) {
        quitaparciales();
        return SALIDA_FALLO;
    }
    if (convista && !preparacapas()) {
        quitaparciales();
        return SALIDA_FALLO;
    }
    calculapasadas(convista);
    bool bien = escribeparciales() && renombraparciales();
    if (!bien) {
        quitaparciales();
        return SALIDA_FALLO;
    }
    escribecuotas(salida);
    return SALIDA_BIEN;
}
