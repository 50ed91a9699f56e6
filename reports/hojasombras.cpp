// Page 3 of the sheet, the shadow study: for each chosen day, one small map per hour that has
// a frame, the model in its grey and the shade of that hour dark, each with its hour and day.
#include "assets/paleta.h"
#include "engine/cuadrosuelto.h"
#include "render/primitivas.h"
#include "reports/hoja.h"
#include "reports/hojalocal.h"
#include "scene/fichero.h"

#include <cstdio>
#include <vector>

constexpr double COLUMNAS_SOMBRAS = 10;
constexpr double HUECO_SOMBRAS = 5.0;
constexpr double SEPARA_DIA = 8.0;      // room above a day's title
constexpr double ROTULO_SOMBRAS = 9.0;  // room of a map's label above it
constexpr double MAPITA_ANCHO =
    (HOJA_ANCHO - 2 * HOJA_MARGEN - (COLUMNAS_SOMBRAS - 1) * HUECO_SOMBRAS) / COLUMNAS_SOMBRAS;
constexpr double MAPITA_ALTO = MAPITA_ANCHO * ALTO_MODELO / ANCHO_MODELO;
constexpr double CELDA_SOMBRAS = ROTULO_SOMBRAS + MAPITA_ALTO + HUECO_SOMBRAS;
enum : int32_t {
    REDUCCION = 2,  // model pixels per side of a small map's pixel
    MAPITA_PX = ANCHO_MODELO / REDUCCION,
    MAPITA_PY = ALTO_MODELO / REDUCCION,
    COLUMNAS_MAPITAS = 10,
};
static const char* const TITULO_SOMBRAS = "Estudio de sombras";
static const char* const ABREV_MES[MESES] = {"ene", "feb", "mar", "abr", "may", "jun",
                                             "jul", "ago", "sep", "oct", "nov", "dic"};

static std::vector<uint8_t> luzcuadro(PIXELES_MODELO);
static double filasombras;

// The frame as a small picture: the model image's grey where lit, the dark shade colour
// where in shade; each small pixel takes the model pixel at its centre.
static cairo_surface_t* mapita()
{
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, MAPITA_PX, MAPITA_PY);
    cairo_surface_flush(img);
    uint8_t* datos = cairo_image_surface_get_data(img);
    int32_t paso = cairo_image_surface_get_stride(img);
    const uint8_t* gris = imagenmodelo();
    const uint32_t sombra = palrgb[PAL_CELDA_SOMBRA];
    for (int32_t j = 0; j < MAPITA_PY; j++) {
        uint32_t* fila = reinterpret_cast<uint32_t*>(datos + j * paso);
        int32_t y = j * REDUCCION + REDUCCION / 2;
        for (int32_t i = 0; i < MAPITA_PX; i++) {
            int32_t x = i * REDUCCION + REDUCCION / 2;
            uint8_t l = luzcuadro[size_t(y * ANCHO_MODELO + x)];
            uint8_t g = gris[(ALTO_MODELO - 1 - y) * ANCHO_MODELO + x];
            fila[i] = luzensombra(l) ? sombra : palrgb[(g >> 4) + PAL_GRIS];
        }
    }
    cairo_surface_mark_dirty(img);
    return img;
}

static void pintamapita(cairo_t* c, cairo_surface_t* img, double x, double y)
{
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_scale(c, MAPITA_ANCHO / MAPITA_PX, MAPITA_ALTO / MAPITA_PY);
    cairo_set_source_surface(c, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
    cairo_paint(c);
    cairo_restore(c);
    cairo_rectangle(c, x, y, MAPITA_ANCHO, MAPITA_ALTO);
    colorrgb(c, 0x000000);
    cairo_set_line_width(c, 0.4);
    cairo_stroke(c);
}

static void titulodia(cairo_t* c, uint8_t mes, uint8_t dia, int32_t desde, int32_t cuadros)
{
    char nombre[48], titulo[128];
    nombradia(nombre, sizeof nombre, mes, dia);
    std::snprintf(titulo, sizeof titulo, "%s: %d horas con cuadros, de %dh a %dh", nombre, cuadros,
                  desde, desde + cuadros);
    colorrgb(c, 0x000000);
    escribetexto(c, HOJA_MARGEN, filasombras, LETRA_TEXTO, true, titulo);
    filasombras += 6;
}

// One day's maps, in rows of ten; a row that does not fit goes to the next page.
static bool diasombras(cairo_t* c, uint8_t mes, uint8_t dia)
{
    int32_t desde = horaorto(mes, dia), cuadros = cuadrosdia(mes, dia);
    filasombras += SEPARA_DIA;
    if (filasombras + 6 + CELDA_SOMBRAS > HOJA_PIE) {
        nuevapagina(c, TITULO_SOMBRAS);
        filasombras = HOJA_MARGEN + 30;
    }
    titulodia(c, mes, dia, desde, cuadros);
    for (int32_t k = 0; k < cuadros; k++) {
        if (k % COLUMNAS_MAPITAS == 0 && k > 0) filasombras += CELDA_SOMBRAS;
        if (filasombras + CELDA_SOMBRAS > HOJA_PIE) {
            nuevapagina(c, TITULO_SOMBRAS);
            filasombras = HOJA_MARGEN + 24;
        }
        if (!decodificacuadro(mes, dia, desde + k, luzcuadro.data())) return false;
        double x = HOJA_MARGEN + (k % COLUMNAS_MAPITAS) * (MAPITA_ANCHO + HUECO_SOMBRAS);
        char rotulo[32];
        std::snprintf(rotulo, sizeof rotulo, "%dh  %d %s", desde + k, dia + 1, ABREV_MES[mes]);
        colorrgb(c, 0x000000);
        escribetexto(c, x, filasombras + ROTULO_SOMBRAS - 2, LETRA_TABLA, false, rotulo);
        cairo_surface_t* img = mapita();
        pintamapita(c, img, x, filasombras + ROTULO_SOMBRAS);
        cairo_surface_destroy(img);
    }
    filasombras += CELDA_SOMBRAS + HUECO_SOMBRAS;
    return true;
}

bool paginasombras(cairo_t* c)
{
    nuevapagina(c, TITULO_SOMBRAS);
    filasombras = HOJA_MARGEN + 30;
    colorrgb(c, 0x000000);
    escribetexto(c, HOJA_MARGEN, filasombras, LETRA_TEXTO, false,
                 "Cada mapa es la escena a esa hora: el modelo en su gris, la sombra en oscuro.");
    filasombras += 14;
    const PeticionHoja& p = *datoshoja.peticion;
    for (int32_t i = 0; i < p.ndiagramas; i++)
        if (!diasombras(c, p.diagramas[i][0], p.diagramas[i][1])) return false;
    return true;
}
