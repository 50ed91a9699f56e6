// Page 2 of the sheet, the figures: the report's statistics of the scene and the area and its
// figures of every marked point in one table of months, and the shares below the minimums.
// A table that reaches the foot of the page goes on on the next.
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/umbrales.h"
#include "reports/hoja.h"
#include "reports/hojalocal.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>

// Writes tables from top to bottom with one shared cursor, fila, which the blocks move down as
// they write and which sitio resets when it turns the page. paginacifras opens the page, places
// the cursor and runs the blocks in order: scene, area, shares, zones, points. The blocks read the
// engine's statistics directly and take sun percentages as 100 minus shade. llenacuotas draws
// nothing: it runs the threshold pass and leaves finished lines in the request, so it has to be
// called before the sheet is written for cuotas to print them.
constexpr double FILA_TABLA = 9.5;
constexpr double COLUMNA_ETIQUETA = 130.0;  // the label column's width
constexpr double SEPARA_SECCION = 8.0;
constexpr double COLUMNA_NUMERO_ZONA = 22.0;
enum : int32_t {
    COLUMNAS_CIFRAS = 13,
    LARGO_CELDA = 32,
    LARGO_TEXTO_CUOTA = 160,
    LARGO_NOMBRE_HOJA = 512,
};

static const char* const CABECERA[COLUMNAS_CIFRAS] = {
    "Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic", "TOTAL"};
static const char* const TITULO_CIFRAS = "Cifras del estudio";
static const float CIEN_CIFRAS = 100.0f;

static uint8_t marcashoja[PIXELES_MODELO];
static double fila;  // baseline of the next row

static double anchocolumna()
{
    return (HOJA_ANCHO - 2 * HOJA_MARGEN - COLUMNA_ETIQUETA) / COLUMNAS_CIFRAS;
}

static int32_t mesesvalidosde(uint8_t s)
{
    // A month counts when it is both chosen and valid in calendar s, 0 for the scene and 1 for the
    // area.
    int32_t n = 0;
    for (int32_t m = 0; m < MESES; m++) n += onscrmeses[s][m] && mesvalido[s][m] ? 1 : 0;
    return n;
}

// Room for n more rows, else the next page.
static void sitio(cairo_t* c, int32_t n)
{
    // Three rows need 28.5 points below the cursor, and ending exactly on HOJA_PIE still fits. One
    // page at most is turned, so n rows have to fit on an empty page.
    if (fila + n * FILA_TABLA <= HOJA_PIE) return;
    nuevapagina(c, TITULO_CIFRAS);
    fila = HOJA_MARGEN + 30;
}

static void cabecera(cairo_t* c)
{
    double w = anchocolumna(), x0 = HOJA_MARGEN + COLUMNA_ETIQUETA;
    // Titles are aligned to the right edge of their column, the same x that filacifrashoja uses,
    // so figures stand under their month.
    for (int32_t i = 0; i < COLUMNAS_CIFRAS; i++)
        escribederecha(c, x0 + w * (i + 1), fila, LETRA_TABLA, true, CABECERA[i]);
    cairo_move_to(c, HOJA_MARGEN, fila + 2.5);
    cairo_line_to(c, HOJA_ANCHO - HOJA_MARGEN, fila + 2.5);
    cairo_set_line_width(c, 0.4);
    cairo_stroke(c);
    fila += FILA_TABLA;
}

static void seccion(cairo_t* c, const char* titulo, const char* detalle, int32_t filas)
{
    // Two more rows are asked for the title and the header. With filas 2 that is 38 points; title
    // and header take 28 and the first row's own check 9.5, so a header is not left at the foot
    // without a row.
    sitio(c, filas + 2);
    fila += SEPARA_SECCION;
    escribetexto(c, HOJA_MARGEN, fila, LETRA_TEXTO, true, titulo);
    if (detalle) {
        // Measured in bold because the title is drawn in bold; the detail starts 8 points after
        // it.
        double x = HOJA_MARGEN + anchotexto(c, LETRA_TEXTO, true, titulo) + 8;
        escribetexto(c, x, fila, LETRA_TEXTO, false, detalle);
    }
    fila += FILA_TABLA + 1;
    cabecera(c);
}

// What a row's cells hold: the figure of a chosen month that is valid, '-' for a chosen month
// that is not, nothing for a month not chosen; the total when some month is valid, else '-'
// or nothing as the report writes that row.
static void filacifrashoja(cairo_t* c, const char* etiqueta, const uint8_t* meses,
                           const uint8_t* validos, const float* v, const char* formato,
                           bool guiontotal)
{
    sitio(c, 1);
    double w = anchocolumna(), x0 = HOJA_MARGEN + COLUMNA_ETIQUETA;
    escribetexto(c, HOJA_MARGEN + 6, fila, LETRA_TABLA, false, etiqueta);
    bool alguno = false;
    char celda[LARGO_CELDA];
    for (int32_t m = 0; m < MESES; m++) {
        // The column is left blank but keeps its place, since x depends on m and not on how many
        // months were written.
        if (!meses[m]) continue;
        bool valido = validos[m] != 0;
        alguno = alguno || valido;
        if (valido)
            cifra(celda, LARGO_CELDA, formato, double(v[m]));
        else
            std::snprintf(celda, sizeof celda, "-");
        escribederecha(c, x0 + w * (m + 1), fila, LETRA_TABLA, false, celda);
    }
    const char* total = nullptr;
    if (alguno) {
        cifra(celda, LARGO_CELDA, formato, double(v[FILA_TOTAL]));
        // total points into celda, so celda must not be written again before the total is drawn.
        total = celda;
    } else if (guiontotal) {
        total = "-";
    }
    if (total) escribederecha(c, x0 + w * COLUMNAS_CIFRAS, fila, LETRA_TABLA, true, total);
    fila += FILA_TABLA;
}

// s picks the calendar and bloque the block of estad; the callers pair calendar 0 with block 3 for
// the scene and calendar 1 with block 2 for the area.
static void bloquevista(cairo_t* c, const char* titulo, uint8_t s, int32_t bloque)
{
    char periodo[LARGO_TEXTO_CUOTA * 2];
    textoperiodo(periodo, sizeof periodo, s);
    seccion(c, titulo, periodo, 2);
    float sombra[FILAS_ESTAD], sol[FILAS_ESTAD];
    for (int32_t i = 0; i < FILAS_ESTAD; i++) {
        // Column 0 is the shade percentage, and sun is its complement in the total row too: 30.5
        // gives 69.5.
        sombra[i] = estad[bloque][i][0];
        sol[i] = CIEN_CIFRAS - sombra[i];
    }
    filacifrashoja(c, "Porc de sombra", onscrmeses[s], mesvalido[s], sombra, "%.1f", false);
    // Without a valid month the sun row is left out, while the shade row stays with its dashes.
    if (mesesvalidosde(s) > 0)
        filacifrashoja(c, "Porc de sol", onscrmeses[s], mesvalido[s], sol, "%.1f", false);
}

// ---- Shares below a minimum ----

void textocuota(char* destino, int32_t capacidad, int32_t minimo, const char* que, CuotaUmbral c,
                const char* donde)
{
    char porcentaje[32];
    cifra(porcentaje, sizeof porcentaje, "%.1f", porcentajecuota(c));
    std::snprintf(destino, size_t(capacidad), "Bajo %d h de %s al día: %s %% %s (%d de %d píxeles)",
                  minimo, que, porcentaje, donde, c.marcados, c.modelo);
}

// The minimums the sheet's shares may be asked for, with their layer's request bit and mark.
struct MinimoHoja {
    const uint8_t* limite;
    uint32_t capa;
    uint8_t marca;
    const char* que;
};
// The order must match the minimos array in llenacuotas, which shares its index with this table.
static const MinimoHoja MINIMOS_HOJA[2] = {
    {&limhsoldia, PIDE_SOL, MARCA_SOL, "sol"},
    {&limhsmbdia, PIDE_SOMBRA, MARCA_SOMBRA, "sombra"},
};

static void anadecuota(PeticionHoja* p, int32_t minimo, const char* que, CuotaUmbral q,
                       const char* donde)
{
    // Two minimums in two regions make four lines at most, which is CUOTAS_HOJA; a line beyond
    // that would be dropped, not written past the array.
    if (p->ncuotas < CUOTAS_HOJA)
        textocuota(p->cuotas[p->ncuotas++], LARGO_CUOTA_HOJA, minimo, que, q, donde);
}

void llenacuotas(PeticionHoja* p, int32_t minimosol, int32_t minimosombra)
{
    const int32_t minimos[2] = {minimosol, minimosombra};
    uint8_t antes[2];
    uint32_t capas = 0;
    p->ncuotas = 0;
    for (int32_t i = 0; i < 2; i++) {
        // Saved before ponminimo changes it, because limite points at the live value.
        antes[i] = *MINIMOS_HOJA[i].limite;
        if (minimos[i] == SIN_MINIMO_HOJA) continue;
        // The minimum is narrowed to a byte, so the caller must keep it within 0 to 255.
        ponminimo(MINIMOS_HOJA[i].capa, uint8_t(minimos[i]));
        capas |= MINIMOS_HOJA[i].capa;
    }
    // Nothing was changed up to here, so there is nothing to give back.
    if (capas == 0) return;
    // One pass over the whole model marks both layers; the area is then counted from the same
    // marks, without a second pass.
    umbralesregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, capas, marcashoja);
    for (int32_t i = 0; i < 2; i++) {
        const MinimoHoja& m = MINIMOS_HOJA[i];
        if (!(capas & m.capa)) continue;
        anadecuota(p, minimos[i], m.que,
                   cuentacuota(marcashoja, m.marca, 0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1),
                   "de la escena");
        if (pintarec == AREA_DEFINIDA)
            anadecuota(p, minimos[i], m.que,
                       cuentacuota(marcashoja, m.marca, xarea1, yarea1, xarea2, yarea2),
                       "del área");
        // Only the minimums that were changed reach this line, and each gets its earlier value
        // back.
        ponminimo(m.capa, antes[i]);
    }
}

// The lines of the shares the sheet was given.
static void cuotas(cairo_t* c)
{
    const PeticionHoja& p = *datoshoja.peticion;
    if (p.ncuotas == 0) return;
    sitio(c, p.ncuotas + 2);
    fila += SEPARA_SECCION;
    escribetexto(c, HOJA_MARGEN, fila, LETRA_TEXTO, true, "Parte bajo el mínimo");
    fila += FILA_TABLA + 1;
    for (int32_t i = 0; i < p.ncuotas; i++) {
        escribetexto(c, HOJA_MARGEN + 6, fila, LETRA_TABLA, false, p.cuotas[i]);
        fila += FILA_TABLA;
    }
}

// ---- Marked points ----

static void bloquepuntohoja(cairo_t* c, int32_t t)
{
    // The point's view decides which calendar its months, days and heading come from.
    uint8_t s = vclip[t] ? 1 : 0;
    float sombra[FILAS_ESTAD], sol[FILAS_ESTAD], porc[FILAS_ESTAD], porcsol[FILAS_ESTAD],
        dia[FILAS_ESTAD];
    int32_t dias = 0;
    for (int32_t d = 0; d < DIAS; d++) dias += onscrdias[s][d] ? 1 : 0;
    for (int32_t m = 0; m < FILAS_ESTAD; m++) {
        sombra[m] = hclip[t][m][0];
        sol[m] = hclip[t][m][3];
        porc[m] = porclip[t][m][0];
        porcsol[m] = CIEN_CIFRAS - porc[m];
        // Mean sun hours per chosen day: 90 h over 15 days give 6. With no day chosen it is 0
        // rather than a division by zero.
        dia[m] = dias > 0 ? sol[m] / float(dias) : 0.0f;
    }
    int32_t validos = mesesvalidosde(s);
    // Replaces what the loop put in the total row, since the total spans several months: 540 h
    // over 15 days in each of 6 valid months give 6, not 36.
    dia[FILA_TOTAL] = validos > 0 && dias > 0 ? sol[FILA_TOTAL] / float(dias * validos) : 0.0f;
    char titulo[64], detalle[LARGO_TEXTO_CUOTA * 3], periodo[LARGO_TEXTO_CUOTA * 2];
    // Rows are stored from the top, but Y is printed from the bottom, so the lowest row reads Y 0.
    std::snprintf(titulo, sizeof titulo, "Punto %d: X %d, Y %d", t + 1, xyclip[t][0],
                  ALTO_MODELO - 1 - xyclip[t][1]);
    textoperiodo(periodo, sizeof periodo, s);
    std::snprintf(detalle, sizeof detalle, "%s: %s",
                  s ? "calendario del área" : "calendario de la escena", periodo);
    seccion(c, titulo, detalle, 5);
    const uint8_t* m = onscrmeses[s];
    const uint8_t* v = mesvalido[s];
    filacifrashoja(c, "Horas de sombra", m, v, sombra, "%.0f", true);
    filacifrashoja(c, "Horas de sol", m, v, sol, "%.0f", true);
    filacifrashoja(c, "Porc de sombra", m, v, porc, "%.1f", true);
    filacifrashoja(c, "Porc de sol", m, v, porcsol, "%.1f", true);
    filacifrashoja(c, "Horas sol/dia", m, v, dia, "%.1f", true);
}

// ---- Zones ----

// A name cut to the width it has, at a character's start, with "…" when cut.
static void nombreajustado(cairo_t* c, const char* nombre, double ancho, char* destino)
{
    // destino must hold LARGO_NOMBRE_HOJA bytes.
    std::snprintf(destino, LARGO_NOMBRE_HOJA, "%s", nombre);
    size_t n = std::strlen(destino);
    while (n > 0 && anchotexto(c, LETRA_TABLA, false, destino) > ancho) {
        // n is the count of bytes kept. Each pass drops one character and writes the "…" over the
        // place of the last one: "Plaza" becomes "Plaz…", then "Pla…". Bytes of the form 10xxxxxx
        // continue a UTF-8 character, so the step goes on back to its first byte. If nothing fits,
        // "…" alone remains.
        do n--;
        while (n > 0 && (uint8_t(destino[n]) & 0xC0) == 0x80);
        std::snprintf(destino + n, LARGO_NOMBRE_HOJA - n, "…");
    }
}

// The zone table: the number drawn on the map, the name, then the tool's columns.
static void tablazonas(cairo_t* c)
{
    const ZonasHoja* z = datoshoja.peticion->zonas;
    if (!z || z->nzonas == 0) return;
    const double x0 = HOJA_MARGEN + COLUMNA_ETIQUETA + COLUMNA_NUMERO_ZONA;
    // The columns share what the number and name leave; the 1 avoids dividing by zero in a table
    // with names alone.
    const double w = (HOJA_ANCHO - HOJA_MARGEN - x0) / (z->columnas > 0 ? z->columnas : 1);
    for (int32_t i = 0; i < z->nzonas; i++) {
        // The heading is written for the first zone and again on each new page. When one row does
        // not fit, the three asked for do not either, so sitio turns the page here.
        if (i == 0 || fila + FILA_TABLA > HOJA_PIE) {
            sitio(c, 3);
            fila += SEPARA_SECCION;
            escribetexto(c, HOJA_MARGEN, fila, LETRA_TEXTO, true, "Zonas");
            fila += FILA_TABLA + 1;
            escribetexto(c, HOJA_MARGEN + COLUMNA_NUMERO_ZONA, fila, LETRA_TABLA, true, "zona");
            for (int32_t k = 0; k < z->columnas; k++)
                escribederecha(c, x0 + w * (k + 1), fila, LETRA_TABLA, true, z->cabecera[k]);
            fila += FILA_TABLA;
        }
        char numero[16];
        std::snprintf(numero, sizeof numero, "Z%d", i + 1);
        escribetexto(c, HOJA_MARGEN, fila, LETRA_TABLA, true, numero);
        char nombre[LARGO_NOMBRE_HOJA];
        // The name starts 22 points in and may be 126 wide, which ends it 4 points before the area
        // of the columns.
        nombreajustado(c, z->nombres[i], COLUMNA_ETIQUETA - 4, nombre);
        escribetexto(c, HOJA_MARGEN + COLUMNA_NUMERO_ZONA, fila, LETRA_TABLA, false, nombre);
        // Cells lie row after row: with 5 columns, i 2 and k 3 read celdas[13].
        for (int32_t k = 0; k < z->columnas; k++)
            escribederecha(c, x0 + w * (k + 1), fila, LETRA_TABLA, false,
                           z->celdas[i * z->columnas + k]);
        fila += FILA_TABLA;
    }
}

void paginacifras(cairo_t* c)
{
    nuevapagina(c, TITULO_CIFRAS);
    fila = HOJA_MARGEN + 30;
    colorrgb(c, 0x000000);
    bloquevista(c, "Escena", 0, 3);
    if (pintarec == AREA_DEFINIDA) bloquevista(c, "Área", 1, 2);
    cuotas(c);
    tablazonas(c);
    // Runs once, before the point blocks read porclip.
    if (clips > 0) gporclip();
    for (int32_t t = 0; t < clips; t++) bloquepuntohoja(c, t);
}
