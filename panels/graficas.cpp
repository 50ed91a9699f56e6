// Monthly charts: a two-part bar per month and one for the average, labelled upwards under
// each bar; and the hour diagram, one cell per month and hour coloured by ordered rules.
#include "panels/graficas.h"

#include "assets/paleta.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>

int32_t imagmes[MESES_IMAGEN];

enum : int32_t {
    BARRAS = 13,                 // the twelve months and the average
    BARRA_MEDIA = 12,            // index of the average bar
    DIVISOR_HUECO = 48,          // gap = width / 48
    DIVISOR_COLUMNA = 13,        // bar = width / 13 - gap
    PORCIENTO = 100,             // a bar is 100 percent high
    PASO_VALORES = 3,            // floats per row of the statistics table
    OFS_PUNTO_PCT = 39,          // the point chart's table: it adds the hours line
    Y_SIN_HORAS = 323,           // charts from this row up have a single label line
    FONDO_ETIQUETAS = 31,        // rows repainted below a chart for its labels
    FONDO_ETIQUETAS_HORAS = 76,  // the same with the hours line
    ETIQUETA_DX = -2,            // labels from the bar's left edge
    ETIQUETA_DY = 2,             // first label below the bar
    ETIQUETA_HORAS_DY = 24,      // hours line below the bar
    ROTADO = 1,                  // labels read from bottom to top
    HORA_MAX_BIT = 32,           // hour h is bit h - 1 of a mask
};
constexpr uint32_t COLOR_CONTORNO = 0xF0F0F0;  // light outline of bars and cells
constexpr int32_t COLOR_ETIQUETA = 0;          // black chart labels

// Geometry shared by the bars of a chart and the columns of the diagram.
struct Columnas {
    int32_t paso;   // from one column's left edge to the next
    int32_t ancho;  // width of a bar or a cell
};

static Columnas midecolumnas(int32_t ancho)
{
    int32_t hueco = ancho / DIVISOR_HUECO;
    int32_t columna = ancho / DIVISOR_COLUMNA - hueco;
    return {columna + hueco, columna};
}

// Values outside 0..100 are not expected; they are drawn at the nearer end of the scale so
// that a bar never leaves its chart.
static int32_t porcentajebarra(float v)
{
    if (!(v > 0)) return 0;
    if (v >= PORCIENTO) return PORCIENTO;
    return int32_t(v);
}

// Upper part (the rest) over the lower part (shade), both filled and outlined.
static void pintabarra(SDL_Surface* s, int32_t bx, int32_t y, int32_t b, int32_t escala, int32_t p,
                       uint32_t alto, uint32_t bajo)
{
    int32_t tope = escala * (PORCIENTO - p);
    Pinta_Rectangulo(s, bx, y, b, tope, int32_t(alto));
    Pinta_Rectangulo(s, bx, y + tope, b, escala * p, int32_t(bajo));
    Cuadrado(s, bx, y, bx + b, y + tope, COLOR_CONTORNO);
    Cuadrado(s, bx, y + tope, bx + b, y + tope + escala * p, COLOR_CONTORNO);
}

static void etiquetabarra(SDL_Surface* s, int32_t bx, int32_t ybase, const float* valores,
                          const float* solpunto, const float* tabla, int32_t i, bool horas,
                          const uint32_t* fondo, TTF_Font* fuente)
{
    char etiqueta[48];
    std::snprintf(etiqueta, sizeof etiqueta, " %.1f", double(tabla[PASO_VALORES * i]));
    Escribe(s, bx + ETIQUETA_DX, ybase + ETIQUETA_DY, fuente, COLOR_ETIQUETA, etiqueta, fondo,
            ROTADO);
    if (!horas) return;
    std::snprintf(etiqueta, sizeof etiqueta, " %.0f-%.0f", double(valores[PASO_VALORES * i]),
                  double(solpunto[i]));
    Escribe(s, bx + ETIQUETA_DX, ybase + ETIQUETA_HORAS_DY, fuente, COLOR_ETIQUETA, etiqueta, fondo,
            ROTADO);
}

void salegrafica(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
                 const uint32_t* paleta, uint8_t colalto, uint8_t colbajo, const float* valores,
                 const float* solpunto, const uint8_t* meses, const int32_t* imagenes,
                 const uint32_t* fondo, TTF_Font* fuente, uint8_t desp1, uint8_t desp2)
{
    (void)imagenes;
    Columnas col = midecolumnas(ancho);
    int32_t escala = alto / PORCIENTO;
    int32_t extra = y > Y_SIN_HORAS ? FONDO_ETIQUETAS_HORAS : FONDO_ETIQUETAS;
    restauraregion(s, fondo, x, y, ancho, alto + extra);
    const float* tabla = valores + desp1 + desp2;
    bool horas = desp2 == OFS_PUNTO_PCT;
    for (int32_t i = 0; i < BARRAS; i++) {
        int32_t bx = x + col.paso * i;
        int32_t p = porcentajebarra(tabla[PASO_VALORES * i]);
        if (i < BARRA_MEDIA && meses[i] == 0) {
            Cuadrado(s, bx, y, bx + col.ancho, y + escala * (PORCIENTO - p), COLOR_CONTORNO);
            continue;
        }
        bool media = i == BARRA_MEDIA;
        uint32_t arriba = paleta[media ? uint8_t(PAL_MEDIA_ALTO) : colalto];
        uint32_t abajo = paleta[media ? uint8_t(PAL_MEDIA_BAJO) : colbajo];
        pintabarra(s, bx, y, col.ancho, escala, p, arriba, abajo);
        etiquetabarra(s, bx, y + escala * PORCIENTO, valores, solpunto, tabla, i, horas, fondo,
                      fuente);
    }
}

// What colours the cells of one month in the diagram.
struct MesDiagrama {
    uint32_t sombra;  // selected hours of the point in shade
    bool activo;      // month selected in the calendar
    uint8_t orto;     // first daylight hour
    uint8_t ocaso;    // first night hour after daylight
};
struct VentanaHoras {
    uint8_t inicio, fin;       // selected hours, end exclusive
    uint8_t sol, sombramarca;  // palette entries of sun and shade cells
};

static bool horaensombra(uint32_t sombra, uint8_t h)
{
    return h >= 1 && h <= HORA_MAX_BIT && ((sombra >> (h - 1)) & 1u);
}

// Each later rule overrides the earlier ones: sun or shade, not selected, night.
static uint8_t colorcelda(uint8_t h, const MesDiagrama& m, const VentanaHoras& v)
{
    uint8_t e = horaensombra(m.sombra, h) ? v.sombramarca : v.sol;
    if (!m.activo) e = PAL_NO_SEL;
    if (h >= v.fin || h < v.inicio || m.orto >= v.fin || m.ocaso <= v.inicio) e = PAL_NO_SEL;
    if (h < m.orto || h >= m.ocaso) e = PAL_NOCHE;
    return e;
}

void diagramahoras(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho,
                   const uint32_t* paleta, uint8_t colsol, uint8_t colsombra, const uint32_t* mapa,
                   const uint32_t* mascara, const uint32_t* fondo, TTF_Font* fuente, int32_t px,
                   int32_t py, uint8_t filas, uint8_t hora1, uint8_t hora2, uint8_t selinicio,
                   uint8_t selfin, const uint8_t* meses, const uint8_t* ortos, uint8_t libre)
{
    (void)libre;
    if (filas == 0 || px < 0 || px >= ANCHO_MODELO || py < 0 || py >= ALTO_MODELO) return;
    Columnas col = midecolumnas(ancho);
    int32_t celda = uint8_t(alto / filas);
    VentanaHoras v = {selinicio, selfin, colsol, colsombra};
    for (int32_t m = 0; m < MESES; m++) {
        uint32_t punto = mapa[m * PIXELES_MODELO + py * ANCHO_MODELO + px];
        MesDiagrama mes = {*mascara & punto, meses[m] != 0, ortos[2 * m], ortos[2 * m + 1]};
        int32_t cx = x + m * col.paso;
        for (int32_t h = hora1; h < hora2; h++) {
            int32_t cy = y + (h - hora1) * celda;
            Pinta_Rectangulo(s, cx, cy, col.ancho, celda,
                             int32_t(paleta[colorcelda(uint8_t(h), mes, v)]));
            Cuadrado(s, cx, cy, cx + col.ancho, cy + celda, COLOR_CONTORNO);
        }
    }
    char hora[12];  // any int fits
    for (int32_t h = hora1; h < hora2; h++) {
        std::snprintf(hora, sizeof hora, "%d", h);
        Escribe(s, x + MESES * col.paso, y + (h - hora1) * celda, fuente,
                int32_t(paleta[PAL_TEXTO]), hora, fondo, 0);
    }
}
