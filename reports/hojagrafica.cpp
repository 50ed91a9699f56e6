// The monthly charts of the sheet, drawn as vectors in the screen's proportions and colours:
// thirteen two-part bars (the months and the average), each figure written upwards under its
// bar, the point's hours of shade and sun under that; and the period of a calendar in words.
#include "assets/paleta.h"
#include "engine/calendario.h"
#include "render/primitivas.h"
#include "reports/hojalocal.h"
#include "scene/fichero.h"

#include <cmath>
#include <cstdio>
#include <cstring>

enum : int32_t { BARRAS_HOJA = 13, BARRA_MEDIA_HOJA = 12, DIVISOR_HUECO_HOJA = 48 };
constexpr double TITULO_GRAFICA = 11.0;  // room of the chart's title above the bars
constexpr double SEPARA_ETIQUETA = 2.0;
constexpr double LETRA_BARRA_MAX = 6.0;
constexpr double LETRA_BARRA_PASO = 0.8;  // label size from the bars' pitch
constexpr double CIEN_HOJA = 100.0;
constexpr double LINEA_FINA = 0.4;
// On paper the screen's light outline vanishes, so a month not chosen keeps a visible frame.
constexpr uint32_t CONTORNO_BARRA = 0xF0F0F0;
constexpr uint32_t CONTORNO_MES_VACIO = 0xA8A8A8;
enum : int32_t { LARGO_ETIQUETA_BARRA = 48, LARGO_LISTA_HOJA = 256 };

static const char* const ABREVIATURAS[MESES] = {"ene", "feb", "mar", "abr", "may", "jun",
                                                "jul", "ago", "sep", "oct", "nov", "dic"};

static double acota(double v)
{
    if (!(v > 0)) return 0;
    return v >= CIEN_HOJA ? CIEN_HOJA : std::trunc(v);
}

static void caja(cairo_t* c, double x, double y, double w, double h, uint32_t relleno,
                 uint32_t borde, bool rellena)
{
    cairo_rectangle(c, x, y, w, h);
    if (rellena) {
        colorrgb(c, relleno);
        cairo_fill_preserve(c);
    }
    colorrgb(c, borde);
    cairo_set_line_width(c, LINEA_FINA);
    cairo_stroke(c);
}

// Text reading upwards whose end stands at (x, arriba): it hangs from the bar downwards.
static void escribesubiendo(cairo_t* c, double x, double arriba, double tam, const char* t)
{
    double largo = anchotexto(c, tam, false, t);
    cairo_save(c);
    cairo_move_to(c, x, arriba + largo);
    cairo_rotate(c, -M_PI / 2);
    colorrgb(c, 0x000000);
    cairo_show_text(c, t);
    cairo_restore(c);
}

struct Etiquetas {
    char porcentaje[BARRAS_HOJA][LARGO_ETIQUETA_BARRA];
    char horas[BARRAS_HOJA][LARGO_ETIQUETA_BARRA];
    double largo1, largo2;  // the longest of each line
};

static void preparaetiquetas(cairo_t* c, double tam, const float* v, const float* horas,
                             const float* sol, Etiquetas* e)
{
    e->largo1 = e->largo2 = 0;
    for (int32_t i = 0; i < BARRAS_HOJA; i++) {
        cifra(e->porcentaje[i], LARGO_ETIQUETA_BARRA, " %.1f", double(v[i]));
        e->largo1 = std::fmax(e->largo1, anchotexto(c, tam, false, e->porcentaje[i]));
        e->horas[i][0] = 0;
        if (!horas) continue;
        std::snprintf(e->horas[i], LARGO_ETIQUETA_BARRA, " %.0f-%.0f", double(horas[i]),
                      double(sol[i]));
        e->largo2 = std::fmax(e->largo2, anchotexto(c, tam, false, e->horas[i]));
    }
}

void dibujagrafica(cairo_t* c, double x, double y, double ancho, double alto, const char* titulo,
                   const float* valores, const float* horas, const float* sol, const uint8_t* meses)
{
    double hueco = ancho / DIVISOR_HUECO_HOJA, paso = ancho / BARRAS_HOJA;
    double barra = paso - hueco;
    double tam = std::fmin(LETRA_BARRA_MAX, barra * LETRA_BARRA_PASO + hueco);
    Etiquetas e;
    preparaetiquetas(c, tam, valores, horas, sol, &e);
    double etiquetas = e.largo1 + (horas ? SEPARA_ETIQUETA + e.largo2 : 0) + 2 * SEPARA_ETIQUETA;
    double arriba = y + TITULO_GRAFICA, altobarras = alto - TITULO_GRAFICA - etiquetas;
    colorrgb(c, 0x000000);
    escribetexto(c, x, y + LETRA_TEXTO, LETRA_TEXTO, true, titulo);
    for (int32_t i = 0; i < BARRAS_HOJA; i++) {
        double bx = x + paso * i, p = acota(valores[i]);
        double tope = altobarras * (CIEN_HOJA - p) / CIEN_HOJA;
        if (i < BARRA_MEDIA_HOJA && meses[i] == 0) {
            caja(c, bx, arriba, barra, tope, 0, CONTORNO_MES_VACIO, false);
            continue;
        }
        bool media = i == BARRA_MEDIA_HOJA;
        caja(c, bx, arriba, barra, tope, palrgb[media ? PAL_MEDIA_ALTO : PAL_GRAF_ALTO],
             CONTORNO_BARRA, true);
        caja(c, bx, arriba + tope, barra, altobarras - tope,
             palrgb[media ? PAL_MEDIA_BAJO : PAL_GRAF_BAJO], CONTORNO_BARRA, true);
        double base = arriba + altobarras + SEPARA_ETIQUETA, centro = bx + barra / 2 + tam * 0.35;
        escribesubiendo(c, centro, base, tam, e.porcentaje[i]);
        if (horas) escribesubiendo(c, centro, base + e.largo1 + SEPARA_ETIQUETA, tam, e.horas[i]);
    }
}

// ---- The period in words ----

// "marzo a mayo, julio": runs of consecutive entries joined.
static void listatramos(char* destino, int32_t capacidad, const uint8_t* marcas, int32_t n,
                        const char* const* nombres)
{
    destino[0] = 0;
    char trozo[LARGO_LISTA_HOJA];
    for (int32_t i = 0; i < n; i++) {
        if (!marcas[i]) continue;
        int32_t j = i;
        while (j + 1 < n && marcas[j + 1]) j++;
        char a[16], b[16];
        std::snprintf(a, sizeof a, "%d", i + 1);
        std::snprintf(b, sizeof b, "%d", j + 1);
        const char* desde = nombres ? nombres[i] : a;
        const char* hasta = nombres ? nombres[j] : b;
        if (j == i)
            std::snprintf(trozo, sizeof trozo, "%s%s", destino[0] ? ", " : "", desde);
        else
            std::snprintf(trozo, sizeof trozo, "%s%s a %s", destino[0] ? ", " : "", desde, hasta);
        std::strncat(destino, trozo, size_t(capacidad) - std::strlen(destino) - 1);
        i = j;
    }
}

void textoperiodo(char* destino, int32_t capacidad, uint8_t s)
{
    char meses[LARGO_LISTA_HOJA], dias[LARGO_LISTA_HOJA];
    listatramos(meses, LARGO_LISTA_HOJA, onscrmeses[s], MESES, ABREVIATURAS);
    listatramos(dias, LARGO_LISTA_HOJA, onscrdias[s], DIAS, nullptr);
    std::snprintf(destino, size_t(capacidad), "meses %s; días %s; de %dh a %dh", meses, dias,
                  onscrhoras[s][0], onscrhoras[s][1]);
}
