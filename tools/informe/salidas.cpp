// The outputs of the report tool: the view pass computed as the viewer computes it, the report
// by the viewer's writers, the coloured model view, the grids and the shares below a minimum.
// Every file is written under a temporary beside it and renamed only once all are complete.
#include "app/inicio.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/escena.h"
#include "engine/umbrales.h"
#include "pantalla/recursos.h"
#include "platform/lectura.h"
#include "platform/salida.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "reports/guardado.h"
#include "reports/hoja.h"
#include "reports/informe.h"
#include "reports/rejilla.h"
#include "scene/fichero.h"
#include "tools/informe/campos.h"
#include "tools/informe/georref.h"
#include "tools/informe/informe.h"
#include "tools/informe/tablazonas.h"
#include "tools/informe/zonas.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <png.h>
#include <strings.h>

enum : int32_t { ARCHIVOS_MAXIMOS = 3 * SALIDAS, LARGO_CIFRA = 40 };

typedef bool (*Escritor)(const char* archivo);

// Every file of the run, the outputs and the world files and .prj beside them, in order.
struct Archivo {
    char nombre[LARGO_RUTA];
    SalidaSegura salida;  // its temporary beside it, "" once renamed or never made
    Escritor escribe;
};
static Archivo archivos[ARCHIVOS_MAXIMOS];
static int32_t narchivos;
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

static bool escribetifvista(SDL_Surface* s, const char* archivo)
{
    static uint32_t colores[PIXELES_MODELO];
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = 0; x < ANCHO_MODELO; x++)
            colores[y * ANCHO_MODELO + x] = GetPixel(s, x, y);
    return escribegeotiffrgb(archivo, colores, georrefescena);
}

static bool escribevista(const char* archivo, bool (*formato)(SDL_Surface*, const char*))
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_MODELO, ALTO_MODELO, BPP_PANTALLA, 0, 0, 0, 0);
    if (!s) return false;
    componecapas(s, capason);
    bool bien = formato(s, archivo);
    SDL_FreeSurface(s);
    return bien;
}
static bool escribevistapng(const char* archivo) { return escribevista(archivo, escribepng); }
static bool escribevistabmp(const char* archivo) { return escribevista(archivo, escribebmp); }
static bool escribevistatif(const char* archivo) { return escribevista(archivo, escribetifvista); }

// ---- Grids ----

// With a georeference the grid takes its real corner and cell; escribesalidas has checked that
// the cells are square and unrotated.
static bool escribearchivorejilla(const char* archivo, bool sol)
{
    double xll = 0, yll = 0, celda = 1;
    if (georrefescena.tiene) esquinarejilla(georrefescena, &xll, &yll, &celda);
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    bool bien = escriberejillaen(f, sol, xll, yll, celda);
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

static double medias[PIXELES_MODELO];
static float valores[PIXELES_MODELO];

static bool escribetifhoras(const char* archivo, bool sol)
{
    mediasdiarias(sol, true, SIN_DATO, medias);
    for (int32_t i = 0; i < PIXELES_MODELO; i++) valores[i] = float(medias[i]);
    return escribegeotiff(archivo, valores, georrefescena,
                          sol ? "horas de sol al día" : "horas de sombra al día");
}
static bool escribetifsol(const char* archivo) { return escribetifhoras(archivo, true); }
static bool escribetifsombra(const char* archivo) { return escribetifhoras(archivo, false); }

// After minus before, where both are model pixels.
static bool escribediferencia(const char* archivo)
{
    const double* despues = campos[CAMPO_DESPUES].horas;
    const double* antes = campos[CAMPO_ANTES].horas;
    for (int32_t i = 0; i < PIXELES_MODELO; i++)
        valores[i] =
            esdato(despues[i]) && esdato(antes[i]) ? float(despues[i] - antes[i]) : float(SIN_DATO);
    return escribegeotiff(archivo, valores, campos[CAMPO_DESPUES].geo,
                          "horas de sol al día, después menos antes");
}

static bool escribeprjescena(const char* archivo) { return escribeprj(archivo, georrefescena); }
static bool escribemundoescena(const char* archivo) { return escribemundo(archivo, georrefescena); }

// ---- Shares below a minimum ----

static bool minimoentero(double v) { return v == std::floor(v); }

struct Minimo {
    const double* pedido;
    uint32_t capa;
    uint8_t marca;
    const char* que;
};
static const Minimo MINIMOS[] = {
    {&opciones.minimosol, PIDE_SOL, MARCA_SOL, "sol"},
    {&opciones.minimosombra, PIDE_SOMBRA, MARCA_SOMBRA, "sombra"},
};

static uint8_t marcas[PIXELES_MODELO];
static PeticionHoja peticionhoja;  // the sheet asked for, with the shares below the minimums

// One share as the tool prints it and the sheet shows it, into the sheet's lines.
static void anotacuota(const Minimo& m, CuotaUmbral c, const char* donde)
{
    if (peticionhoja.ncuotas >= CUOTAS_HOJA) return;
    char porcentaje[LARGO_CIFRA], horas[LARGO_CIFRA];
    std::snprintf(porcentaje, sizeof porcentaje, "%.1f", porcentajecuota(c));
    cifracorta(horas, sizeof horas, *m.pedido);
    for (char* t : {porcentaje, horas})
        for (char* p = t; *p; p++)
            if (*p == '.') *p = ',';
    std::snprintf(peticionhoja.cuotas[peticionhoja.ncuotas++], LARGO_CUOTA_HOJA,
                  "Bajo %s h de %s al día: %s %% %s (%d de %d píxeles)", horas, m.que, porcentaje,
                  donde, c.marcados, c.modelo);
}

// A minimum with decimals against the exact mean of each pixel, as the grid holds it; a whole
// one goes through the threshold pass of the layers, as the viewer counts.
static void marcaexacto(const Minimo& m)
{
    mediasdiarias(m.marca == MARCA_SOL, true, SIN_DATO, medias);
    for (int32_t i = 0; i < PIXELES_MODELO; i++) {
        const bool bajo = esdato(medias[i]) && medias[i] < *m.pedido;
        marcas[i] = uint8_t(bajo ? marcas[i] | m.marca : marcas[i] & ~m.marca);
    }
}

// The threshold pass of the layers, with the limits asked for, and its shares, computed before
// the outputs are written (the sheet shows them) and printed once all are.
static void calculacuotas()
{
    peticionhoja.ncuotas = 0;
    uint32_t capas = 0, pedidas = 0;
    for (const Minimo& m : MINIMOS) {
        if (*m.pedido < 0) continue;
        pedidas |= m.capa;
        if (!minimoentero(*m.pedido)) {
            marcaexacto(m);
            continue;
        }
        ponminimo(m.capa, uint8_t(*m.pedido));
        capas |= m.capa;
    }
    if (pedidas == 0) return;
    umbralesregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, capas, marcas);
    for (const Minimo& m : MINIMOS) {
        if (!(pedidas & m.capa)) continue;
        anotacuota(m, cuentacuota(marcas, m.marca, 0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1),
                   "de la escena");
        if (hayarea())
            anotacuota(m, cuentacuota(marcas, m.marca, xarea1, yarea1, xarea2, yarea2), "del área");
    }
}

static void escribecuotas(FILE* f)
{
    for (int32_t i = 0; i < peticionhoja.ncuotas; i++)
        std::fprintf(f, "%s\n", peticionhoja.cuotas[i]);
}

// ---- The study sheet ----

// The zone table as the sheet lays it out: the table's own columns and cells, with the decimal
// commas of the sheet's other figures, and each zone's runs of pixels for its outline.
static char celdashoja[ZONAS_MAXIMAS][COLUMNAS_MAXIMAS][LARGO_CELDA];
static const char* punteroscelda[ZONAS_MAXIMAS * COLUMNAS_MAXIMAS];
static const char* nombreshoja[ZONAS_MAXIMAS];
static int32_t primerohoja[ZONAS_MAXIMAS], cuantoshoja[ZONAS_MAXIMAS];
static TramoHoja tramoshoja[TRAMOS_MAXIMOS];
static ZonasHoja tablahoja;

static const ZonasHoja* zonashoja()
{
    ZonasHoja& t = tablahoja;
    const char* cabecera[COLUMNAS_MAXIMAS];
    t.columnas = columnastablazonas(cabecera);
    if (t.columnas > COLUMNAS_ZONA_HOJA) t.columnas = COLUMNAS_ZONA_HOJA;
    for (int32_t k = 0; k < t.columnas; k++) t.cabecera[k] = cabecera[k];
    t.nzonas = nzonas;
    for (int32_t i = 0; i < nzonas; i++) {
        for (int32_t k = 0; k < t.columnas; k++) {
            char* celda = celdashoja[i][k];
            celdatablazonas(i, k, celda);
            for (char* c = celda; *c; c++)
                if (*c == '.') *c = ',';
            punteroscelda[i * t.columnas + k] = celda;
        }
        nombreshoja[i] = zonas[i].nombre;
        primerohoja[i] = zonas[i].primertramo;
        cuantoshoja[i] = zonas[i].ntramos;
    }
    for (int32_t r = 0; r < ntramoszona; r++)
        tramoshoja[r] = {tramoszona[r].fila, tramoszona[r].desde, tramoszona[r].hasta};
    t.nombres = nombreshoja;
    t.celdas = punteroscelda;
    t.tramos = tramoshoja;
    t.primertramo = primerohoja;
    t.ntramos = cuantoshoja;
    return &t;
}

static void preparapeticion()
{
    PeticionHoja& p = peticionhoja;
    p.papel = opciones.papel;
    p.escena = opciones.escena;
    p.ndiagramas = opciones.ndiagramas;
    std::memcpy(p.diagramas, opciones.diagramas, sizeof p.diagramas);
    p.zonas = nzonas > 0 ? zonashoja() : nullptr;
}

static bool escribehojapedida(const char* archivo)
{
    if (peticionhoja.ndiagramas == 0) return escribehoja(archivo, peticionhoja);
    // The shadow study reads single frames from the scene's file, open again for it; a file
    // that is no longer the length loaded is not the scene.
    int64_t largo = 0;
    int32_t escena = abrelectura(opciones.escena, &largo);
    bool bien = escena >= 0 && largo == dimreg;
    if (bien) {
        releearchivoescena(escena, dimreg);
        bien = escribehoja(archivo, peticionhoja);
        releearchivoescena(-1, dimreg);
    }
    cierralectura(escena);
    return bien;
}

// ---- All outputs ----

// How each output is written by its name's ending ("" any other), and what goes beside it when
// the scene is georeferenced.
struct Forma {
    Salida salida;
    const char* extension;
    Escritor escribe;
    const char* mundo;  // the world file's extension, or null
    bool conprj;
};
static const Forma FORMAS[] = {
    {SALIDA_INFORME, "", escribeinformeherramienta, nullptr, false},
    {SALIDA_VISTA, ".png", escribevistapng, ".pgw", true},
    {SALIDA_VISTA, ".bmp", escribevistabmp, ".bpw", true},
    {SALIDA_VISTA, "", escribevistatif, nullptr, false},
    {SALIDA_HORAS_SOL, ".tif", escribetifsol, nullptr, false},
    {SALIDA_HORAS_SOL, ".tiff", escribetifsol, nullptr, false},
    {SALIDA_HORAS_SOL, "", escribehorassol, nullptr, true},
    {SALIDA_HORAS_SOMBRA, ".tif", escribetifsombra, nullptr, false},
    {SALIDA_HORAS_SOMBRA, ".tiff", escribetifsombra, nullptr, false},
    {SALIDA_HORAS_SOMBRA, "", escribehorassombra, nullptr, true},
    {SALIDA_TABLA_ZONAS, "", escribetablazonas, nullptr, false},
    {SALIDA_ZONAS, "", escribezonasgeojson, nullptr, false},
    {SALIDA_DIFERENCIA, "", escribediferencia, nullptr, false},
    {SALIDA_HOJA, "", escribehojapedida, nullptr, false},
};

static const Forma& formade(int32_t salida)
{
    for (const Forma& f : FORMAS)
        if (f.salida == salida &&
            (!*f.extension || esextension(opciones.salidas[salida], f.extension)))
            return f;
    return FORMAS[0];
}

// A file joins the list once: two outputs may share the .prj beside them.
static bool anadearchivo(const char* nombre, const char* extension, Escritor escribe)
{
    char completo[LARGO_RUTA];
    const char* barra = std::strrchr(nombre, '/');
    const char* punto = std::strrchr(nombre, '.');
    size_t base = extension && punto && (!barra || punto > barra) ? size_t(punto - nombre)
                                                                  : std::strlen(nombre);
    int n = std::snprintf(completo, sizeof completo, "%.*s%s", int(base), nombre,
                          extension ? extension : "");
    if (n < 0 || n >= LARGO_RUTA) return false;
    for (int32_t i = 0; i < narchivos; i++)
        if (std::strcmp(archivos[i].nombre, completo) == 0) return true;
    Archivo* a = &archivos[narchivos++];
    std::strcpy(a->nombre, completo);
    a->salida.temporal[0] = 0;
    a->escribe = escribe;
    return true;
}

static bool listaarchivos()
{
    narchivos = 0;
    for (int32_t i = 0; i < SALIDAS; i++) {
        if (!opciones.salidas[i]) continue;
        const Forma& f = formade(i);
        if (!anadearchivo(opciones.salidas[i], nullptr, f.escribe)) return false;
        if (!georrefescena.tiene) continue;
        if (f.mundo && !anadearchivo(opciones.salidas[i], f.mundo, escribemundoescena))
            return false;
        if (f.conprj && tienesistema(georrefescena) &&
            !anadearchivo(opciones.salidas[i], ".prj", escribeprjescena))
            return false;
    }
    return true;
}

static void quitaparciales()
{
    for (int32_t i = 0; i < narchivos; i++) descartasalida(&archivos[i].salida);
}

// Every file's temporary is made before any is written, so that a name that cannot be written
// stops the run before the long passes.
static bool abreparciales()
{
    for (int32_t i = 0; i < narchivos; i++) {
        errno = 0;
        EstadoSalida e = abresalida(&archivos[i].salida, archivos[i].nombre);
        if (e != SALIDA_ABIERTA) {
            fallasalida(archivos[i].nombre, motivosalida(e));
            return false;
        }
    }
    return true;
}

static bool escribeparciales()
{
    for (int32_t i = 0; i < narchivos; i++) {
        errno = 0;
        if (!archivos[i].escribe(archivos[i].salida.temporal)) {
            fallasalida(archivos[i].nombre, nullptr);
            return false;
        }
    }
    return true;
}

static bool renombraparciales()
{
    for (int32_t i = 0; i < narchivos; i++) {
        errno = 0;
        if (!terminasalida(&archivos[i].salida)) {
            fallasalida(archivos[i].nombre, nullptr);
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

// An ESRI grid holds square, unrotated cells only.
static bool rejillasposibles()
{
    double xll, yll, celda;
    if (!georrefescena.tiene || esquinarejilla(georrefescena, &xll, &yll, &celda)) return true;
    for (Salida s : {SALIDA_HORAS_SOL, SALIDA_HORAS_SOMBRA})
        if (opciones.salidas[s] && formade(s).conprj) {
            std::fprintf(errores,
                         "%s: %s: una rejilla ESRI pide celdas cuadradas y sin giro; "
                         "pida un .tif\n",
                         PROGRAMA, opciones.salidas[s]);
            return false;
        }
    return true;
}

int escribesalidas(FILE* salida, FILE* f)
{
    errores = f;
    if (!rejillasposibles()) return SALIDA_USO;
    if (!listaarchivos()) {
        errno = ENAMETOOLONG;
        fallasalida(opciones.salidas[SALIDA_INFORME] ? opciones.salidas[SALIDA_INFORME] : "",
                    nullptr);
        return SALIDA_FALLO;
    }
    const bool convista = opciones.salidas[SALIDA_VISTA] || opciones.salidas[SALIDA_HOJA];
    if (!abreparciales() || (convista && !preparacapas())) {
        quitaparciales();
        return SALIDA_FALLO;
    }
    if (opciones.escena) calculapasadas(convista);
    if (nzonas > 0) calculazonas(minimozonas(), opciones.continuo, opciones.criterio);
    if (opciones.escena) calculacuotas();
    preparapeticion();
    bool bien = escribeparciales() && renombraparciales();
    if (!bien) {
        quitaparciales();
        return SALIDA_FALLO;
    }
    if (opciones.escena) escribecuotas(salida);
    if (nzonas > 0) imprimetablazonas(salida);
    return SALIDA_BIEN;
}
