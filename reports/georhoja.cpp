// World file and WKT reading: six numbers, one a line, and the first quoted name of the WKT.
#include "reports/georhoja.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum : int32_t { LARGO_RUTA_GEO = 4096, LARGO_WKT = 8192, NUMEROS_WLD = 6 };

// The scene's name with its extension replaced; false when it does not fit.
static bool rutahermana(const char* escena, const char* extension, char* ruta)
{
    const char* barra = std::strrchr(escena, '/');
    const char* punto = std::strrchr(escena, '.');
    size_t n = punto && (!barra || punto > barra) ? size_t(punto - escena) : std::strlen(escena);
    int r = std::snprintf(ruta, LARGO_RUTA_GEO, "%.*s%s", int(n), escena, extension);
    return r > 0 && r < LARGO_RUTA_GEO;
}

static bool leemundo(const char* ruta, double* v)
{
    FILE* f = std::fopen(ruta, "rb");
    if (!f) return false;
    int32_t n = 0;
    while (n < NUMEROS_WLD && std::fscanf(f, "%lf", &v[n]) == 1) n++;
    std::fclose(f);
    return n == NUMEROS_WLD;
}

// The name in the first quotes of the WKT: PROJCS["ETRS89 / UTM zone 30N", ...
static bool leecrs(const char* ruta, char* crs)
{
    FILE* f = std::fopen(ruta, "rb");
    if (!f) return false;
    static char wkt[LARGO_WKT];
    size_t n = std::fread(wkt, 1, sizeof wkt - 1, f);
    std::fclose(f);
    wkt[n] = 0;
    const char* abre = std::strchr(wkt, '"');
    const char* cierra = abre ? std::strchr(abre + 1, '"') : nullptr;
    if (!cierra || cierra - abre - 1 >= LARGO_CRS) return false;
    std::snprintf(crs, LARGO_CRS, "%.*s", int(cierra - abre - 1), abre + 1);
    return true;
}

void leegeorrefhoja(const char* escena, GeorrefHoja* g)
{
    std::memset(g, 0, sizeof *g);
    char ruta[LARGO_RUTA_GEO];
    double v[NUMEROS_WLD];
    if (!escena || !rutahermana(escena, ".wld", ruta) || !leemundo(ruta, v)) return;
    if (!rutahermana(escena, ".prj", ruta) || !leecrs(ruta, g->crs)) return;
    g->a = v[0], g->d = v[1], g->b = v[2], g->e = v[3], g->c = v[4], g->f = v[5];
    g->con = std::fabs(g->a * g->e - g->b * g->d) > 0;
}

double metrosporpixelgeo(const GeorrefHoja& g)
{
    return g.con ? std::sqrt(g.a * g.a + g.d * g.d) : 0;
}

void nortepixeles(const GeorrefHoja& g, double* dx, double* dy)
{
    // The pixel step that moves one unit north on the map: the inverse transform of (0, 1).
    double det = g.a * g.e - g.b * g.d;
    double x = det != 0 ? -g.b / det : 0, y = det != 0 ? g.a / det : -1;
    double largo = std::sqrt(x * x + y * y);
    *dx = largo > 0 ? x / largo : 0;
    *dy = largo > 0 ? y / largo : -1;
}
