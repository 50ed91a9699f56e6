// ESRI ASCII grid of heights (what GDAL writes with -of AAIGrid): the head with its size,
// corner, cell size and NODATA, then the rows from the north, read one at a time so that a
// grid far larger than the model needs only one row of memory.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "tools/escena/sitio.h"

static const int64_t LADO_MAXIMO = 10000000;  // most columns or rows of a grid

enum : int32_t {
    CLAVE_NCOLS,
    CLAVE_NROWS,
    CLAVE_XLLCORNER,
    CLAVE_XLLCENTER,
    CLAVE_YLLCORNER,
    CLAVE_YLLCENTER,
    CLAVE_CELLSIZE,
    CLAVE_DX,
    CLAVE_DY,
    CLAVE_NODATA,
    CLAVES
};
static const char* const claves[CLAVES] = {"ncols",     "nrows",       "xllcorner", "xllcenter",
                                           "yllcorner", "yllcenter",   "cellsize",  "dx",
                                           "dy",        "nodata_value"};

// Next word of the file into palabra; false at the end of the file or on a word too long.
static bool siguientepalabra(Rejilla* r, char* palabra, bool* larga)
{
    size_t n = 0;
    *larga = false;
    for (;;) {
        if (r->posicion == r->lleno) {
            r->lleno = std::fread(r->bufer, 1, sizeof(r->bufer), r->f);
            r->posicion = 0;
            if (r->lleno == 0) break;
        }
        char c = r->bufer[r->posicion++];
        if (std::isspace((unsigned char)c)) {
            if (n > 0) break;
            continue;
        }
        if (n + 1 >= LARGO_PALABRA) {
            *larga = true;
            return false;
        }
        palabra[n++] = c;
    }
    palabra[n] = 0;
    return n > 0;
}

static bool leenumero(const char* palabra, double* valor)
{
    char* fin;
    *valor = std::strtod(palabra, &fin);
    return fin != palabra && !*fin;
}

static int32_t buscaclave(const char* palabra)
{
    for (int32_t k = 0; k < CLAVES; k++)
        if (strcasecmp(palabra, claves[k]) == 0) return k;
    return -1;
}

static bool leeentera(const Rejilla* r, const double* valor, int32_t clave, int64_t* n)
{
    double v = valor[clave];
    if (!(v >= 1 && v <= LADO_MAXIMO) || v != std::floor(v))
        return rechazaentrada(r->nombre, "%s no válido: %g", claves[clave], v);
    *n = (int64_t)v;
    return true;
}

// One of two keys that say the same edge: the corner, or the centre of the corner cell.
static bool leeesquina(const Rejilla* r, const double* valor, const bool* visto, int32_t esquina,
                       double celda, double* borde)
{
    int32_t centro = esquina + 1;
    if (visto[esquina] == visto[centro])
        return rechazaentrada(r->nombre, "la cabecera necesita %s o %s", claves[esquina],
                              claves[centro]);
    *borde = visto[esquina] ? valor[esquina] : valor[centro] - celda / 2;
    if (!std::isfinite(*borde))
        return rechazaentrada(r->nombre, "%s no válido", claves[visto[esquina] ? esquina : centro]);
    return true;
}

static bool leetamanocelda(Rejilla* r, const double* valor, const bool* visto)
{
    bool porejes = visto[CLAVE_DX] || visto[CLAVE_DY];
    if (visto[CLAVE_CELLSIZE] == porejes || (porejes && !(visto[CLAVE_DX] && visto[CLAVE_DY])))
        return rechazaentrada(r->nombre, "la cabecera necesita cellsize, o dx y dy");
    r->dx = porejes ? valor[CLAVE_DX] : valor[CLAVE_CELLSIZE];
    r->dy = porejes ? valor[CLAVE_DY] : valor[CLAVE_CELLSIZE];
    if (!(r->dx > 0 && r->dy > 0 && std::isfinite(r->dx) && std::isfinite(r->dy)))
        return rechazaentrada(r->nombre, "cellsize no válido: %g", r->dx > 0 ? r->dy : r->dx);
    return true;
}

// The keys of the head, in any order, up to the first word that is no key: the first cell.
static bool leecabecera(Rejilla* r)
{
    double valor[CLAVES] = {0};
    bool visto[CLAVES] = {false};
    char palabra[LARGO_PALABRA], dato[LARGO_PALABRA];
    bool larga;
    while (siguientepalabra(r, palabra, &larga)) {
        int32_t k = buscaclave(palabra);
        if (k < 0) {
            std::strcpy(r->pendiente, palabra);
            r->hapendiente = true;
            break;
        }
        if (visto[k]) return rechazaentrada(r->nombre, "%s repetido en la cabecera", claves[k]);
        if (!siguientepalabra(r, dato, &larga) || !leenumero(dato, &valor[k]))
            return rechazaentrada(r->nombre, "%s sin un número detrás", claves[k]);
        visto[k] = true;
    }
    if (larga) return rechazaentrada(r->nombre, "palabra demasiado larga");
    for (int32_t k : {CLAVE_NCOLS, CLAVE_NROWS})
        if (!visto[k]) return rechazaentrada(r->nombre, "falta %s en la cabecera", claves[k]);
    double sur = 0;
    if (!leeentera(r, valor, CLAVE_NCOLS, &r->columnas) ||
        !leeentera(r, valor, CLAVE_NROWS, &r->filas) || !leetamanocelda(r, valor, visto) ||
        !leeesquina(r, valor, visto, CLAVE_XLLCORNER, r->dx, &r->oeste) ||
        !leeesquina(r, valor, visto, CLAVE_YLLCORNER, r->dy, &sur))
        return false;
    r->norte = sur + (double)r->filas * r->dy;
    r->connodata = visto[CLAVE_NODATA];
    r->nodata = valor[CLAVE_NODATA];
    return true;
}

// The coordinate system GDAL writes beside the grid (NAME.prj): a geographic one gives the
// cells in degrees, which the shadows cannot use.
static bool compruebaprj(const char* nombre)
{
    std::string prj = nombre;
    size_t punto = prj.find_last_of('.'), barra = prj.find_last_of('/');
    if (punto != std::string::npos && (barra == std::string::npos || punto > barra))
        prj.resize(punto);
    prj += ".prj";
    FILE* f = std::fopen(prj.c_str(), "rb");
    if (!f) return true;
    char texto[256] = {0};
    size_t n = std::fread(texto, 1, sizeof(texto) - 1, f);
    std::fclose(f);
    std::string mayus;
    for (size_t i = 0; i < n; i++)
        if (!std::isspace((unsigned char)texto[i]) || !mayus.empty())
            mayus += (char)std::toupper((unsigned char)texto[i]);
    std::string primera =
        mayus.substr(0, mayus.find('\n'));  // old Arc/Info: "Projection GEOGRAPHIC"
    bool grados =
        mayus.rfind("GEOG", 0) == 0 || mayus.rfind("GEOD", 0) == 0 ||
        mayus.rfind("GEOCCS", 0) == 0 ||
        (primera.rfind("PROJECTION", 0) == 0 && primera.find("GEOGRAPHIC") != std::string::npos);
    if (grados)
        return rechazaentrada(nombre,
                              "su sistema de coordenadas (%s) es geográfico, en grados; "
                              "hace falta uno proyectado en metros",
                              prj.c_str());
    return true;
}

bool abrerejilla(const char* nombre, Rejilla* r)
{
    r->nombre = nombre;
    r->posicion = r->lleno = 0;
    r->filasleidas = 0;
    r->hapendiente = false;
    r->f = std::fopen(nombre, "rb");
    if (!r->f) return rechazaentrada(nombre, "no se puede abrir");
    if (leecabecera(r) && compruebaprj(nombre)) return true;
    std::fclose(r->f);
    r->f = nullptr;
    return false;
}

static bool esnodata(const Rejilla* r, double v)
{
    if (!r->connodata) return false;
    return std::isnan(r->nodata) ? std::isnan(v) : v == r->nodata;
}

bool leefilarejilla(Rejilla* r, float* valores, uint8_t* validas)
{
    char palabra[LARGO_PALABRA];
    bool larga = false;
    int64_t fila = ++r->filasleidas;
    for (int64_t c = 0; c < r->columnas; c++) {
        bool hay = r->hapendiente || siguientepalabra(r, palabra, &larga);
        if (r->hapendiente) std::strcpy(palabra, r->pendiente);
        r->hapendiente = false;
        if (!hay)
            return rechazaentrada(r->nombre, "%s en la fila %lld, columna %lld",
                                  larga ? "palabra demasiado larga" : "faltan celdas: acaba",
                                  (long long)fila, (long long)c + 1);
        double v;
        bool numero = leenumero(palabra, &v);
        validas[c] = !esnodata(r, v);
        if (!numero || (validas[c] && !std::isfinite(v)))
            return rechazaentrada(r->nombre, "celda no válida en la fila %lld, columna %lld: %s",
                                  (long long)fila, (long long)c + 1, palabra);
        valores[c] = validas[c] ? (float)v : 0.0f;
    }
    return true;
}

bool cierrarejilla(Rejilla* r)
{
    char palabra[LARGO_PALABRA];
    bool larga;
    bool sobra = r->hapendiente || siguientepalabra(r, palabra, &larga) || larga;
    std::fclose(r->f);
    r->f = nullptr;
    if (sobra)
        return rechazaentrada(r->nombre, "sobran datos tras las %lld filas que dice nrows",
                              (long long)r->filas);
    return true;
}

void sueltarejilla(Rejilla* r)
{
    if (r->f) std::fclose(r->f);
    r->f = nullptr;
}
