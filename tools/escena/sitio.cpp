// A real site as the model: the surface model sampled at the pixel centres by the nearest
// cell, the footprints filled even-odd at the pixel centres and raised on the ground, and a
// grey plan drawn from the heights. North is up; what no input covers is outside.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "tools/escena/escena.h"
#include "tools/escena/sitio.h"

static const double ESCALA_HUELLAS = 0.5;   // metres per pixel with footprints alone
static const int32_t GRIS_FUERA = 246;      // plan grey of the outside, as in the district
static const int32_t GRIS_BAJO = 112;       // plan grey of the lowest surface
static const int32_t GRIS_ALTO = 232;       // plan grey of the highest surface
static const double RANGO_MINIMO = 20.0;    // metres the grey ramp spans at least
static const double PENDIENTE_MURO = 1.73;  // tan 60 degrees: a steeper drop is a wall's edge
static const int32_t TRAZO_MURO = 40;       // darkening of the top of a wall

char resumensitio[256];

// A run of pixels of one footprint on one row: desde <= x < hasta.
struct Tramo {
    int32_t y, desde, hasta, elemento;
};

static double oestemodelo, nortemodelo;  // outer west and north edges of the model picture

bool rechazaentrada(const char* fichero, const char* formato, ...)
{
    std::fprintf(stderr, "ombralumina-escena: %s: ", fichero);
    va_list lista;
    va_start(lista, formato);
    std::vfprintf(stderr, formato, lista);
    va_end(lista);
    std::fputc('\n', stderr);
    return false;
}

static double centropixelx(int32_t x) { return oestemodelo + (x + 0.5) * metrospixel; }

static double centropixely(int32_t y) { return nortemodelo - (y + 0.5) * metrospixel; }

// Index of the cell of a coordinate along one axis, -1 when off the grid.
static int64_t celdade(double distancia, double celda, int64_t celdas)
{
    double i = std::floor(distancia / celda);
    return i >= 0 && i < (double)celdas ? (int64_t)i : -1;
}

static void vaciamodelo(uint8_t clase)
{
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            clases[y][x] = clase;
            alturas[y][x] = 0.0f;
            facetas[y][x] = FACETA_PLANA;
        }
    }
}

// The grid's rows in file order, each copied to the pixel rows whose centres fall in it.
static bool cargarejilla(Rejilla* r, int32_t* celdas)
{
    static int64_t columnade[ANCHO];
    static int64_t filade[ALTO];
    for (int32_t x = 0; x < ANCHO; x++)
        columnade[x] = celdade(centropixelx(x) - r->oeste, r->dx, r->columnas);
    for (int32_t y = 0; y < ALTO; y++)
        filade[y] = celdade(r->norte - centropixely(y), r->dy, r->filas);
    std::vector<float> valores((size_t)r->columnas);
    std::vector<uint8_t> validas((size_t)r->columnas);
    int32_t y = 0;
    while (y < ALTO && filade[y] < 0)  // the rows north of the grid
        y++;
    *celdas = 0;
    for (int64_t fila = 0; fila < r->filas; fila++) {
        if (!leefilarejilla(r, valores.data(), validas.data())) {
            sueltarejilla(r);
            return false;
        }
        while (y < ALTO && filade[y] >= 0 && filade[y] < fila) y++;
        for (int32_t yy = y; yy < ALTO && filade[yy] == fila; yy++) {
            for (int32_t x = 0; x < ANCHO; x++) {
                int64_t c = columnade[x];
                if (c < 0 || !validas[(size_t)c]) continue;
                clases[yy][x] = CLASE_SUELO;
                alturas[yy][x] = valores[(size_t)c];
                (*celdas)++;
            }
        }
    }
    return cierrarejilla(r);
}

// Column where a pixel row's centre line crosses the edges of a polygon, as picture x units.
static void cruces(const Poligono* p, double yc, std::vector<double>* xs)
{
    xs->clear();
    for (const std::vector<Punto>& anillo : p->anillos) {
        for (size_t i = 0; i + 1 < anillo.size(); i++) {
            const Punto& a = anillo[i];
            const Punto& b = anillo[i + 1];
            if ((a.y > yc) == (b.y > yc)) continue;
            double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xs->push_back((x - oestemodelo) / metrospixel);
        }
    }
    std::sort(xs->begin(), xs->end());
}

static int32_t acotapixel(double u, int32_t tope)
{
    return u <= 0 ? 0 : (u >= tope ? tope : (int32_t)u);
}

// Even-odd fill: a pixel is inside when its centre lies between an odd crossing and the next.
static void rellenapoligono(const Poligono* p, std::vector<Tramo>* tramos)
{
    double sur = HUGE_VAL, norte = -HUGE_VAL;
    for (const Punto& q : p->anillos[0]) {
        sur = std::fmin(sur, q.y);
        norte = std::fmax(norte, q.y);
    }
    int32_t y0 = acotapixel(std::ceil((nortemodelo - norte) / metrospixel - 0.5), ALTO);
    int32_t y1 = acotapixel(std::floor((nortemodelo - sur) / metrospixel - 0.5) + 1, ALTO);
    std::vector<double> xs;
    for (int32_t y = y0; y < y1; y++) {
        cruces(p, centropixely(y), &xs);
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int32_t desde = acotapixel(std::ceil(xs[k] - 0.5), ANCHO);
            int32_t hasta = acotapixel(std::ceil(xs[k + 1] - 0.5), ANCHO);
            if (desde < hasta) tramos->push_back({y, desde, hasta, p->elemento});
        }
    }
}

// Every footprint stands on the lowest ground under it; where footprints overlap the taller
// one wins. Returns the number of pixels raised.
static int32_t levantahuellas(const Huellas* h)
{
    std::vector<Tramo> tramos;
    for (const Poligono& p : h->poligonos) rellenapoligono(&p, &tramos);
    std::vector<double> base(h->alturas.size(), HUGE_VAL);
    for (const Tramo& t : tramos)
        for (int32_t x = t.desde; x < t.hasta; x++)
            if (clases[t.y][x] != CLASE_FUERA)
                base[(size_t)t.elemento] = std::fmin(base[(size_t)t.elemento], alturas[t.y][x]);
    static uint8_t levantado[ALTO][ANCHO];
    std::memset(levantado, 0, sizeof(levantado));
    int32_t pixeles = 0;
    for (const Tramo& t : tramos) {
        float tejado = (float)(base[(size_t)t.elemento] + h->alturas[(size_t)t.elemento]);
        for (int32_t x = t.desde; x < t.hasta; x++) {
            if (clases[t.y][x] == CLASE_FUERA) continue;
            if (levantado[t.y][x] && alturas[t.y][x] >= tejado) continue;
            pixeles += !levantado[t.y][x];
            levantado[t.y][x] = 1;
            clases[t.y][x] = CLASE_TEJADO;
            alturas[t.y][x] = tejado;
        }
    }
    return pixeles;
}

// Heights from the lowest surface up, so that a site high above the sea keeps its precision;
// the outside sits at the lowest level and casts no shade.
static void bajaalturas(double* rango)
{
    float menor = HUGE_VALF, mayor = -HUGE_VALF;
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            if (clases[y][x] == CLASE_FUERA) continue;
            menor = std::fmin(menor, alturas[y][x]);
            mayor = std::fmax(mayor, alturas[y][x]);
        }
    }
    for (int32_t y = 0; y < ALTO; y++)
        for (int32_t x = 0; x < ANCHO; x++)
            alturas[y][x] = clases[y][x] == CLASE_FUERA ? 0.0f : alturas[y][x] - menor;
    *rango = mayor - menor;
}

// The top of a wall: a neighbour lower by more than a steep slope would drop.
static bool esmuro(int32_t x, int32_t y)
{
    static const int32_t vecinos[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    double salto = PENDIENTE_MURO * metrospixel;
    for (int32_t v = 0; v < 4; v++) {
        int32_t nx = x + vecinos[v][0], ny = y + vecinos[v][1];
        if (nx < 0 || ny < 0 || nx >= ANCHO || ny >= ALTO || clases[ny][nx] == CLASE_FUERA)
            continue;
        if (alturas[y][x] - alturas[ny][nx] > salto) return true;
    }
    return false;
}

// Plan greys by height alone, so the same surfaces give the same plan from either input.
static void pintaplanositio(double rango)
{
    double paso = (GRIS_ALTO - GRIS_BAJO) / std::fmax(rango, RANGO_MINIMO);
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            if (clases[y][x] == CLASE_FUERA) {
                plano[y][x] = GRIS_FUERA;
                continue;
            }
            int32_t gris = GRIS_BAJO + (int32_t)std::lround(alturas[y][x] * paso);
            if (esmuro(x, y)) gris -= TRAZO_MURO;
            plano[y][x] = (uint8_t)gris;
        }
    }
}

// Scale and centre: the options, else the grid's cell size and centre, else 0.5 m and the
// centre of the footprints' bounds.
static void situamodelo(const Opciones* op, const Rejilla* r, const Huellas* h)
{
    double escala = ESCALA_HUELLAS, cx, cy;
    if (r) {
        escala = std::fmin(r->dx, r->dy);
        cx = r->oeste + (double)r->columnas * r->dx / 2;
        cy = r->norte - (double)r->filas * r->dy / 2;
    } else {
        cx = (h->oeste + h->este) / 2;
        cy = (h->sur + h->norte) / 2;
    }
    if (op->escala > 0) escala = op->escala;
    if (op->concentro) {
        cx = op->centrox;
        cy = op->centroy;
    }
    metrospixel = escala;
    oestemodelo = cx - ANCHO / 2.0 * escala;
    nortemodelo = cy + ALTO / 2.0 * escala;
}

static void resumesitio(const Huellas* h)
{
    int32_t n = std::snprintf(
        resumensitio, sizeof(resumensitio), ", %g m por píxel, centro %.2f,%.2f", metrospixel,
        oestemodelo + ANCHO / 2.0 * metrospixel, nortemodelo - ALTO / 2.0 * metrospixel);
    if (h && n > 0 && n < (int32_t)sizeof(resumensitio))
        std::snprintf(resumensitio + n, sizeof(resumensitio) - (size_t)n,
                      ", %zu edificios (%d con la altura por defecto)", h->alturas.size(),
                      h->sinaltura);
}

bool construyesitio(const Opciones* op)
{
    static Rejilla rejilla;
    static Huellas huellas;
    const Rejilla* r = op->ficheroalturas ? &rejilla : nullptr;
    const Huellas* h = op->ficheroedificios ? &huellas : nullptr;
    if (r && !abrerejilla(op->ficheroalturas, &rejilla)) return false;
    if (h && !leehuellas(op->ficheroedificios, op->propiedadaltura, op->alturadefecto, &huellas)) {
        if (r) sueltarejilla(&rejilla);
        return false;
    }
    situamodelo(op, r, h);
    vaciamodelo(r ? CLASE_FUERA : CLASE_SUELO);
    int32_t celdas = 0;
    if (r && !cargarejilla(&rejilla, &celdas)) return false;
    if (r && celdas == 0)
        return rechazaentrada(op->ficheroalturas, "ninguna celda con datos cae dentro del modelo");
    if (h && levantahuellas(h) == 0)
        return rechazaentrada(op->ficheroedificios, "ningún edificio cae dentro del modelo");
    double rango;
    bajaalturas(&rango);
    pintaplanositio(rango);
    entornodelmodelo();
    resumesitio(h);
    return true;
}
