// Page 1 of the sheet, the study: the title block, the coloured model view as the screen
// composes it with the area and the numbered points drawn over it, the legend of the colour
// scale, the scale bar and north arrow (or the metres per pixel), and the monthly charts.
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "pantalla/recursos.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "reports/hoja.h"
#include "reports/hojalocal.h"
#include "scene/fichero.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Layout of page 1, A4 points.
constexpr double BLOQUE_Y = 42.0, BLOQUE_ALTO = 60.0;
// The scale row, the charts and the right column are placed from these values, so moving or
// widening the map moves them along.
constexpr double MAPA_X = HOJA_MARGEN, MAPA_Y = 110.0, MAPA_ANCHO = 400.0;
// Keeps the model's proportions, so that the single factor PUNTOS_POR_PIXEL serves both axes.
constexpr double MAPA_ALTO = MAPA_ANCHO * ALTO_MODELO / ANCHO_MODELO;
constexpr double PUNTOS_POR_PIXEL = MAPA_ANCHO / ANCHO_MODELO;
constexpr double ESCALA_Y = MAPA_Y + MAPA_ALTO + 8.0;  // the row under the map
constexpr double GRAFICAS_Y = ESCALA_Y + 30.0;
constexpr double GRAFICA_ANCHO_HOJA = 195.0, GRAFICA_HUECO = 10.0;
constexpr double COLUMNA_X = MAPA_X + MAPA_ANCHO + 16.0;
constexpr double COLUMNA_ANCHO = HOJA_ANCHO - HOJA_MARGEN - COLUMNA_X;
constexpr double LEYENDA_FILA = 9.5, MUESTRA_ANCHO = 16.0, MUESTRA_ALTO = 6.5;
constexpr double MARCA_RADIO = 4.5, LINEA_MAPA = 0.6, LINEA_AREA = 1.2;
constexpr double BARRA_ESCALA_ALTO = 4.0, FLECHA_LARGO = 22.0, FLECHA_ANCHO = 5.0;
constexpr double PROPORCION_BARRA = 0.25;  // the scale bar is at most this part of the map
constexpr double GRAFICA_PUNTO_ALTO_MAX = 150.0;
// Two legend columns of 9 rows hold 18 entries, enough for the grey row and the 16 tones. A larger
// TONOS_HOJA could need more rows, or the entries would run into a third column.
enum : int32_t { LARGO_LINEA_HOJA = 512, FILAS_LEYENDA = 9, TONOS_HOJA = 16, GRIS_MUESTRA = 8 };
constexpr uint32_t BORDE_MUESTRA = 0x606060;
constexpr uint32_t COLOR_ZONA = 0x000000;  // zone outlines, on a white halo

// ---- Title block ----

static void lineasitio(char* destino, int32_t capacidad)
{
    // The letter carries the sign, so the figures are written without it: latitude -33.45 reads
    // "33,4500° S", and a negative longitude gets "O".
    SitioEscena s = sitioescena();
    destino[0] = 0;
    if (s.con) {
        char lat[32], lon[32];
        cifra(lat, sizeof lat, "%.4f", std::fabs(s.latitud));
        cifra(lon, sizeof lon, "%.4f", std::fabs(s.longitud));
        std::snprintf(destino, size_t(capacidad), "Latitud %s° %s   Longitud %s° %s", lat,
                      s.latitud < 0 ? "S" : "N", lon, s.longitud < 0 ? "O" : "E");
    } else {
        std::snprintf(destino, size_t(capacidad), "Latitud y longitud no indicadas en la escena");
    }
    if (datoshoja.geo.con) {
        size_t n = std::strlen(destino);
        // Appends after either text, within the room left.
        std::snprintf(destino + n, size_t(capacidad) - n, "   CRS: %s", datoshoja.geo.crs);
    }
}

static void bloquetitulo(cairo_t* c)
{
    const double x = HOJA_MARGEN + 8, derecha = HOJA_ANCHO - HOJA_MARGEN - 8;
    cairo_rectangle(c, HOJA_MARGEN, BLOQUE_Y, HOJA_ANCHO - 2 * HOJA_MARGEN, BLOQUE_ALTO);
    cairo_set_line_width(c, LINEA_MAPA);
    colorrgb(c, 0x000000);
    cairo_stroke(c);
    escribetexto(c, x, BLOQUE_Y + 18, LETRA_TITULO, true, datoshoja.nombre);
    // linea is twice as long as periodo, so the words before the period do not cut it.
    char linea[LARGO_LINEA_HOJA * 2], periodo[LARGO_LINEA_HOJA];
    lineasitio(linea, sizeof linea);
    escribetexto(c, x, BLOQUE_Y + 31, LETRA_TEXTO, false, linea);
    textoperiodo(periodo, LARGO_LINEA_HOJA, 0);
    std::snprintf(linea, sizeof linea, "Periodo de la escena: %s", periodo);
    escribetexto(c, x, BLOQUE_Y + 42, LETRA_TEXTO, false, linea);
    if (pintarec == AREA_DEFINIDA) {
        textoperiodo(periodo, LARGO_LINEA_HOJA, 1);
        std::snprintf(linea, sizeof linea, "Periodo del área: %s", periodo);
        escribetexto(c, x, BLOQUE_Y + 53, LETRA_TEXTO, false, linea);
    }
    std::snprintf(linea, sizeof linea, "Fecha: %s", datoshoja.fecha);
    escribederecha(c, derecha, BLOQUE_Y + 16, LETRA_TEXTO, false, linea);
    escribederecha(c, derecha, BLOQUE_Y + 29, LETRA_TEXTO, true,
                   "Ombralumina Visor " OMBRA_VERSION);
}

// ---- The model view ----

// The screen's composition of the visible layers, as an image cairo embeds.
static cairo_surface_t* imagenvista()
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_MODELO, ALTO_MODELO, BPP_PANTALLA, 0, 0, 0, 0);
    cairo_surface_t* img =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, ANCHO_MODELO, ALTO_MODELO);
    // The image is new and zeroed at this point; returning it lets dibujamapa paint and destroy it
    // as usual.
    if (!s) return img;
    componevista(s, capason);
    // Cairo asks for a flush before its pixels are written directly and for mark_dirty afterwards,
    // or it could use stale contents.
    cairo_surface_flush(img);
    uint8_t* datos = cairo_image_surface_get_data(img);
    int32_t paso = cairo_image_surface_get_stride(img);
    for (int32_t y = 0; y < ALTO_MODELO; y++) {
        // Rows are found by the stride, in bytes, which cairo chooses and which may differ from
        // the width times four.
        uint32_t* fila = reinterpret_cast<uint32_t*>(datos + y * paso);
        // RGB24 takes 32 bits per pixel with the top byte unused; the mask leaves the colour in
        // the lower 24.
        for (int32_t x = 0; x < ANCHO_MODELO; x++) fila[x] = GetPixel(s, x, y) & 0xFFFFFF;
    }
    cairo_surface_mark_dirty(img);
    SDL_FreeSurface(s);
    return img;
}

static void marcapunto(cairo_t* c, int32_t i)
{
    // Half a pixel more puts the mark on the pixel's centre instead of its top left corner. Rows
    // count from the top here as on the page, so y is not turned over.
    double x = MAPA_X + (xyclip[i][0] + 0.5) * PUNTOS_POR_PIXEL;
    double y = MAPA_Y + (xyclip[i][1] + 0.5) * PUNTOS_POR_PIXEL;
    // Without a new sub-path cairo_arc would draw a line from the point where the last text ended.
    cairo_new_sub_path(c);
    cairo_arc(c, x, y, MARCA_RADIO, 0, 2 * M_PI);
    colorrgb(c, 0xFFFFFF);
    cairo_fill_preserve(c);
    colorrgb(c, 0x000000);
    cairo_set_line_width(c, LINEA_MAPA);
    cairo_stroke(c);
    char numero[12];
    std::snprintf(numero, sizeof numero, "%d", i + 1);
    // The y of a text is its baseline, so it goes down by 0.36 of the size to centre the digit in
    // the circle.
    escribecentro(c, x, y + LETRA_PEQUENA * 0.36, LETRA_PEQUENA, true, numero);
}

// ---- Zones ----

static uint8_t enzona[ALTO_MODELO][ANCHO_MODELO];  // 1 = pixel of the zone being outlined

struct Caja {
    int32_t x1, y1, x2, y2;  // bounds included
};

static Caja marcazona(const ZonasHoja& z, int32_t i)
{
    // Starts inside out, so the first run sets the four bounds; with no usable run x2 stays below
    // x1, which dibujazonas takes as empty.
    Caja k = {ANCHO_MODELO, ALTO_MODELO, -1, -1};
    for (int32_t t = z.primertramo[i]; t < z.primertramo[i] + z.ntramos[i]; t++) {
        const TramoHoja& r = z.tramos[t];
        if (r.fila < 0 || r.fila >= ALTO_MODELO) continue;
        // The marks are clipped to the model, but the box below takes the run's own columns.
        // dentro and limpiazona therefore check the bounds again.
        for (int32_t x = std::max<int32_t>(r.desde, 0); x <= r.hasta && x < ANCHO_MODELO; x++)
            enzona[r.fila][x] = 1;
        k = {std::min<int32_t>(k.x1, r.desde), std::min<int32_t>(k.y1, r.fila),
             std::max<int32_t>(k.x2, r.hasta), std::max<int32_t>(k.y2, r.fila)};
    }
    return k;
}

static bool dentro(int32_t x, int32_t y)
{
    // Outside the model counts as outside the zone, so a zone that touches the border is closed
    // there too.
    return x >= 0 && y >= 0 && x < ANCHO_MODELO && y < ALTO_MODELO && enzona[y][x];
}

// The pixel edges between the zone and the rest, joined along each row and each column.
static void bordezona(cairo_t* c, const Caja& k)
{
    // Edge y lies between rows y - 1 and y, hence one step beyond y2 for the bottom side. A zone
    // of the single pixel (5, 7) gives horizontal edges at y 7 and 8 and vertical ones at x 5 and
    // 6. The function just builds the path; the caller strokes it.
    for (int32_t y = k.y1; y <= k.y2 + 1; y++)
        for (int32_t x = k.x1; x <= k.x2; x++) {
            if (dentro(x, y) == dentro(x, y - 1)) continue;
            int32_t fin = x;
            // The line grows while the next column also has an edge with the zone on the same
            // side. Where two pixels touch at a corner the side changes, and a new line begins.
            while (fin + 1 <= k.x2 && dentro(fin + 1, y) != dentro(fin + 1, y - 1) &&
                   dentro(fin + 1, y) == dentro(x, y))
                fin++;
            cairo_move_to(c, MAPA_X + x * PUNTOS_POR_PIXEL, MAPA_Y + y * PUNTOS_POR_PIXEL);
            cairo_line_to(c, MAPA_X + (fin + 1) * PUNTOS_POR_PIXEL, MAPA_Y + y * PUNTOS_POR_PIXEL);
            // Columns up to fin are done; the loop's own step moves past it.
            x = fin;
        }
    // The same for the vertical edges, with rows and columns exchanged.
    for (int32_t x = k.x1; x <= k.x2 + 1; x++)
        for (int32_t y = k.y1; y <= k.y2; y++) {
            if (dentro(x, y) == dentro(x - 1, y)) continue;
            int32_t fin = y;
            while (fin + 1 <= k.y2 && dentro(x, fin + 1) != dentro(x - 1, fin + 1) &&
                   dentro(x, fin + 1) == dentro(x, y))
                fin++;
            cairo_move_to(c, MAPA_X + x * PUNTOS_POR_PIXEL, MAPA_Y + y * PUNTOS_POR_PIXEL);
            cairo_line_to(c, MAPA_X + x * PUNTOS_POR_PIXEL, MAPA_Y + (fin + 1) * PUNTOS_POR_PIXEL);
            y = fin;
        }
}

static void limpiazona(const Caja& k)
{
    // The next zone uses the same array, so marks left here would be outlined with it. Clearing
    // the box is enough, since the marks lie inside it.
    for (int32_t y = std::max(k.y1, 0); y <= k.y2 && y < ALTO_MODELO; y++)
        for (int32_t x = std::max(k.x1, 0); x <= k.x2 && x < ANCHO_MODELO; x++) enzona[y][x] = 0;
}

// "Z3" on a white label, readable over any tone.
static void rotulazona(cairo_t* c, int32_t i, double x, double y)
{
    char numero[16];
    std::snprintf(numero, sizeof numero, "Z%d", i + 1);
    // The 3 extra points leave 1.5 on either side of the text.
    double ancho = anchotexto(c, LETRA_PEQUENA, true, numero) + 3;
    cairo_rectangle(c, x - ancho / 2, y - LETRA_PEQUENA / 2 - 1, ancho, LETRA_PEQUENA + 2);
    colorrgb(c, 0xFFFFFF);
    cairo_fill_preserve(c);
    colorrgb(c, COLOR_ZONA);
    cairo_set_line_width(c, LINEA_MAPA / 2);
    cairo_stroke(c);
    colorrgb(c, 0x000000);
    escribecentro(c, x, y + LETRA_PEQUENA * 0.36, LETRA_PEQUENA, true, numero);
}

// Each zone outlined in the zones' colour with its number at its box's centre; the number is
// its row in the zone table of page 2.
static void dibujazonas(cairo_t* c)
{
    const ZonasHoja* z = datoshoja.peticion->zonas;
    if (!z) return;
    for (int32_t i = 0; i < z->nzonas; i++) {
        Caja k = marcazona(*z, i);
        if (k.x2 < k.x1) continue;
        bordezona(c, k);
        colorrgb(c, 0xFFFFFF);
        // The white line is 2.4 wide and the black one over it 1.2, which leaves 0.6 of halo on
        // each side. The path is preserved so that both follow the same edges.
        cairo_set_line_width(c, 2 * LINEA_AREA);
        cairo_stroke_preserve(c);
        colorrgb(c, COLOR_ZONA);
        cairo_set_line_width(c, LINEA_AREA);
        cairo_stroke(c);
        limpiazona(k);
        // The bounds are included, hence the 1: columns 10 to 13 have their centre at 12, the edge
        // between the second and the third. In a bent zone the centre of the box may fall outside
        // the zone.
        rotulazona(c, i, MAPA_X + (k.x1 + k.x2 + 1) / 2.0 * PUNTOS_POR_PIXEL,
                   MAPA_Y + (k.y1 + k.y2 + 1) / 2.0 * PUNTOS_POR_PIXEL);
    }
}

static void dibujamapa(cairo_t* c)
{
    cairo_surface_t* img = imagenvista();
    // The scale in pixels is confined to the image; the lines drawn afterwards have their widths
    // in points.
    cairo_save(c);
    cairo_translate(c, MAPA_X, MAPA_Y);
    cairo_scale(c, PUNTOS_POR_PIXEL, PUNTOS_POR_PIXEL);
    cairo_set_source_surface(c, img, 0, 0);
    // Keeps the model's pixels as sharp squares instead of blending neighbours when enlarged or
    // printed.
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
    cairo_paint(c);
    cairo_restore(c);
    cairo_surface_destroy(img);
    if (pintarec == AREA_DEFINIDA) {
        // Both corners belong to the area, hence the 1: columns 10 to 19 are 10 pixels wide.
        cairo_rectangle(c, MAPA_X + xarea1 * PUNTOS_POR_PIXEL, MAPA_Y + yarea1 * PUNTOS_POR_PIXEL,
                        (xarea2 - xarea1 + 1) * PUNTOS_POR_PIXEL,
                        (yarea2 - yarea1 + 1) * PUNTOS_POR_PIXEL);
        colorrgb(c, palrgb[PAL_CONTORNO]);
        cairo_set_line_width(c, LINEA_AREA);
        cairo_stroke(c);
    }
    dibujazonas(c);
    // The points go over the area and the zones so that their numbers stay readable, and the frame
    // comes last to cover what reaches the map's edge.
    for (int32_t i = 0; i < clips; i++) marcapunto(c, i);
    cairo_rectangle(c, MAPA_X, MAPA_Y, MAPA_ANCHO, MAPA_ALTO);
    colorrgb(c, 0x000000);
    cairo_set_line_width(c, LINEA_MAPA);
    cairo_stroke(c);
}

// ---- Scale and north ----

// The longest of 1, 2 or 5 times a power of ten that fits in maximo.
static double redondo(double maximo)
{
    static const double PASOS[] = {5, 2, 1};
    // maximo must be above 0 for the logarithm. For 730 the power is 100 and 5 × 100 fits, giving
    // 500; for 137 neither 500 nor 200 fits, so it gives 100.
    double potencia = std::pow(10.0, std::floor(std::log10(maximo)));
    for (double p : PASOS)
        if (p * potencia <= maximo) return p * potencia;
    // Reached only if rounding in log10 or pow puts the power slightly above maximo.
    return potencia;
}

static void barraescala(cairo_t* c, double metrospixel)
{
    // On a map 1400 m wide a quarter is 350 m, so the bar stands for 200 m and measures 200 / 1400
    // of 400 points, about 57.
    double metros = redondo(ANCHO_MODELO * metrospixel * PROPORCION_BARRA);
    double largo = metros / metrospixel * PUNTOS_POR_PIXEL, y = ESCALA_Y + 4;
    for (int32_t i = 0; i < 4; i++) {
        cairo_rectangle(c, MAPA_X + largo * i / 4, y, largo / 4, BARRA_ESCALA_ALTO);
        colorrgb(c, i % 2 ? 0xFFFFFF : 0x000000);
        cairo_fill_preserve(c);
        colorrgb(c, 0x000000);
        cairo_set_line_width(c, LINEA_MAPA / 2);
        cairo_stroke(c);
    }
    char etiqueta[48], valor[32];
    cifra(valor, sizeof valor, "%g", metros);
    std::snprintf(etiqueta, sizeof etiqueta, "%s m", valor);
    escribetexto(c, MAPA_X, y + BARRA_ESCALA_ALTO + 8, LETRA_PEQUENA, false, "0");
    escribecentro(c, MAPA_X + largo, y + BARRA_ESCALA_ALTO + 8, LETRA_PEQUENA, false, etiqueta);
}

static void flechanorte(cairo_t* c)
{
    double dx, dy;
    // dx and dy are used as a direction of length 1 in page axes, with y growing downwards.
    nortepixeles(datoshoja.geo, &dx, &dy);
    double cx = MAPA_X + MAPA_ANCHO - FLECHA_LARGO, cy = ESCALA_Y + FLECHA_LARGO / 2;
    double px = cx + dx * FLECHA_LARGO / 2, py = cy + dy * FLECHA_LARGO / 2;
    cairo_move_to(c, px, py);
    // The tail corners lie to either side, at right angles to the direction. With dx 0 and dy -1
    // the tip is 11 points above the centre, the corners 11 below and 5 to each side, and the
    // notch between them 5.5 below.
    cairo_line_to(c, cx - dx * FLECHA_LARGO / 2 - dy * FLECHA_ANCHO,
                  cy - dy * FLECHA_LARGO / 2 + dx * FLECHA_ANCHO);
    cairo_line_to(c, cx - dx * FLECHA_LARGO / 4, cy - dy * FLECHA_LARGO / 4);
    cairo_line_to(c, cx - dx * FLECHA_LARGO / 2 + dy * FLECHA_ANCHO,
                  cy - dy * FLECHA_LARGO / 2 - dx * FLECHA_ANCHO);
    cairo_close_path(c);
    colorrgb(c, 0x000000);
    cairo_fill(c);
    // The letter keeps its place and stays upright whichever way the arrow turns.
    escribecentro(c, cx + FLECHA_LARGO * 0.75, cy + LETRA_TEXTO / 2, LETRA_TEXTO, true, "N");
}

static void escalaynorte(cairo_t* c)
{
    // A georeference decides: with it come the bar and the arrow, without it just the scene's
    // metres per pixel, as the direction of north is not drawn then.
    if (datoshoja.geo.con) {
        barraescala(c, metrosporpixelgeo(datoshoja.geo));
        flechanorte(c);
        return;
    }
    SitioEscena s = sitioescena();
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // values.
    if (!s.con || !(s.metrospixel > 0)) return;
    char valor[32], texto[96];
    cifra(valor, sizeof valor, "%.2f", s.metrospixel);
    std::snprintf(texto, sizeof texto, "%s m por píxel (sin georreferencia)", valor);
    escribetexto(c, MAPA_X, ESCALA_Y + 10, LETRA_PEQUENA, false, texto);
}

// ---- Legend ----

// "sin sombra" with the model's grey ramp, then each tone of the scale row r with the shade
// hours it stands for: from the label of the tone before up to its own, as the scale reads.
// Where the legend's rows go: in columns of FILAS_LEYENDA rows, or all in one column.
struct Leyenda {
    double x, y, ancho;
    int32_t columnas, n;
};

static void filaleyenda(cairo_t* c, Leyenda* l, uint32_t color, const char* texto)
{
    // Integer division picks the column and the remainder the row: with two columns, entry 10 goes
    // to the second column, second row, 9.5 points below its top.
    double fx = l->x + (l->n / FILAS_LEYENDA) * l->ancho / l->columnas;
    double fy = l->y + (l->n % FILAS_LEYENDA) * LEYENDA_FILA;
    // A single column does not break after FILAS_LEYENDA rows but goes on downwards.
    if (l->columnas == 1) fx = l->x, fy = l->y + l->n * LEYENDA_FILA;
    cairo_rectangle(c, fx, fy, MUESTRA_ANCHO, MUESTRA_ALTO);
    colorrgb(c, color);
    cairo_fill_preserve(c);
    colorrgb(c, BORDE_MUESTRA);
    cairo_set_line_width(c, LINEA_MAPA / 2);
    cairo_stroke(c);
    colorrgb(c, 0x000000);
    escribetexto(c, fx + MUESTRA_ANCHO + 4, fy + MUESTRA_ALTO, LETRA_TEXTO, false, texto);
    l->n++;
}

static double leyenda(cairo_t* c, double x, double y, int32_t columnas, double ancho, int32_t r,
                      const char* titulo)
{
    colorrgb(c, 0x000000);
    escribetexto(c, x, y + LETRA_TEXTO, LETRA_TEXTO, true, titulo);
    Leyenda l = {x, y + LETRA_TEXTO + 4, ancho, columnas, 0};
    filaleyenda(c, &l, palrgb[PAL_GRIS + GRIS_MUESTRA], "sin sombra (el gris del modelo)");
    int32_t anterior = 0;
    for (int32_t t = 0; t < TONOS_HOJA; t++) {
        // Colour index 0 marks a tone that the scale does not use; anterior stays as it was, so
        // the next range begins after the last tone shown.
        if (escalacolor[r][t] == 0) continue;
        char texto[64];
        // The scale's rows come in pairs, colours in r and upper hours in r + 1. Upper hours 1, 3
        // and 6 read "1 h", "2 a 3 h" and "4 a 6 h".
        int32_t hasta = escalacolor[r + 1][t];
        if (hasta == anterior + 1)
            std::snprintf(texto, sizeof texto, "%d h de sombra", hasta);
        else
            std::snprintf(texto, sizeof texto, "%d a %d h de sombra", anterior + 1, hasta);
        filaleyenda(c, &l, palrgb[escalacolor[r][t]], texto);
        anterior = hasta;
    }
    // The height is that of the fullest column: 12 entries in two columns take 9 rows, 85.5
    // points. The caller places the charts below the y returned.
    int32_t filas = columnas == 1 ? l.n : (l.n < FILAS_LEYENDA ? l.n : FILAS_LEYENDA);
    return l.y + filas * LEYENDA_FILA;
}

// ---- Charts ----

static void valoresbloque(int32_t bloque, float* v)
{
    for (int32_t i = 0; i < FILAS_ESTAD; i++) v[i] = estad[bloque][i][0];
}

static void graficasescenaarea(cairo_t* c)
{
    float v[FILAS_ESTAD];
    double alto = HOJA_PIE - GRAFICAS_Y;
    valoresbloque(3, v);
    // The two null series leave this chart with percentages alone, unlike those of the points,
    // which pass hours of shade and sun too.
    dibujagrafica(c, MAPA_X, GRAFICAS_Y, GRAFICA_ANCHO_HOJA, alto, "Escena: % de sombra por mes", v,
                  nullptr, nullptr, onscrmeses[0]);
    // Without an area its place on the right stays empty; the scene's chart does not widen.
    if (pintarec != AREA_DEFINIDA) return;
    valoresbloque(2, v);
    dibujagrafica(c, MAPA_X + GRAFICA_ANCHO_HOJA + GRAFICA_HUECO, GRAFICAS_Y, GRAFICA_ANCHO_HOJA,
                  alto, "Área: % de sombra por mes", v, nullptr, nullptr, onscrmeses[1]);
}

// One chart per marked point in a grid of the right column, the point's calendar's months.
static void graficaspuntos(cairo_t* c, double y)
{
    if (clips == 0) {
        escribetexto(c, COLUMNA_X, y + LETRA_TEXTO, LETRA_TEXTO, false, "Sin puntos marcados.");
        return;
    }
    // Has to come before the loop, which copies porclip.
    gporclip();
    // Up to 2 points go in one column, up to 6 in two, more in three. The rows are rounded up: 7
    // points in 3 columns need 3.
    int32_t columnas = clips <= 2 ? 1 : clips <= 6 ? 2 : 3;
    int32_t filas = (clips + columnas - 1) / columnas;
    // The rows share the height left under the legend, up to a limit, so that one or two points do
    // not get stretched charts.
    double ancho = COLUMNA_ANCHO / columnas,
           alto = std::fmin((HOJA_PIE - y) / filas, GRAFICA_PUNTO_ALTO_MAX);
    for (int32_t i = 0; i < clips; i++) {
        float p[FILAS_ESTAD], h[FILAS_ESTAD], s[FILAS_ESTAD];
        for (int32_t m = 0; m < FILAS_ESTAD; m++) {
            p[m] = porclip[i][m][0];
            h[m] = hclip[i][m][0];
            s[m] = hclip[i][m][3];
        }
        char titulo[64];
        std::snprintf(titulo, sizeof titulo, "Punto %d (%d, %d)", i + 1, xyclip[i][0],
                      ALTO_MODELO - 1 - xyclip[i][1]);
        // Filled row by row: with 2 columns, i 4 goes to the first column of the third row.
        dibujagrafica(c, COLUMNA_X + (i % columnas) * ancho, y + (i / columnas) * alto,
                      ancho - GRAFICA_HUECO, alto - 4, titulo, p, h, s,
                      onscrmeses[vclip[i] ? 1 : 0]);
    }
}

void paginaestudio(cairo_t* c)
{
    nuevapagina(c, "Estudio de soleamiento");
    bloquetitulo(c);
    dibujamapa(c);
    escalaynorte(c);
    graficasescenaarea(c);
    double y;
    // With an area the scene and the area have their own scales, rows 0 and 2, side by side in one
    // column each. The charts then start under the longer of the two.
    if (pintarec == AREA_DEFINIDA) {
        double a =
            leyenda(c, COLUMNA_X, MAPA_Y, 1, COLUMNA_ANCHO / 2, 0, "Horas de sombra: escena");
        double b = leyenda(c, COLUMNA_X + COLUMNA_ANCHO / 2, MAPA_Y, 1, COLUMNA_ANCHO / 2, 2,
                           "Horas de sombra: área");
        y = std::fmax(a, b);
    } else {
        y = leyenda(c, COLUMNA_X, MAPA_Y, 2, COLUMNA_ANCHO, 0, "Horas de sombra del periodo");
    }
    graficaspuntos(c, y + 12);
}
