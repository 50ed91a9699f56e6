// The checks GDAL's ESRI ASCII reader leaves out: it takes a word that is no number, a short
// last row or data after the last row as zeros. Here the head and every cell are walked once,
// in blocks, before GDAL reads the grid, so that a malformed grid is refused, not guessed at.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "tools/escena/sitio.h"

enum : int32_t { LARGO_PALABRA = 64 };  // longest number or key of a grid, with its NUL

// An ESRI ASCII grid being walked: its head, then its cells row by row from the north.
struct Rejilla {
    const char* nombre;
    FILE* f;
    int64_t columnas, filas;
    double dx, dy;  // cell size
    bool connodata;
    double nodata;
    char pendiente[LARGO_PALABRA];  // a word read ahead while looking for the end of the head
    bool hapendiente;
    char bufer[1 << 16];  // the file is read in blocks and cut into words here
    size_t posicion, lleno;
    int32_t tipo;                 // how a kept cell is stored: CELDAS_*
    std::vector<double>* celdas;  // where the cells are kept, or none
};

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

// The bytes the C locale's isspace takes, which end a word.
static bool esespacio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Next word of the file into palabra; false at the end of the file or on a word too long. The
// block is walked a run of spaces and a run of the word's bytes at a time.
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
        const char* b = r->bufer;
        size_t i = r->posicion, fin = r->lleno;
        if (n == 0)
            while (i < fin && esespacio(b[i])) i++;
        size_t desde = i;
        while (i < fin && !esespacio(b[i])) i++;
        if (n + (i - desde) >= LARGO_PALABRA) {
            *larga = true;
            return false;
        }
        std::memcpy(palabra + n, b + desde, i - desde);
        n += i - desde;
        r->posicion = i;
        if (i < fin && n > 0) {
            r->posicion = i + 1;  // the space that ends the word
            break;
        }
    }
    palabra[n] = 0;
    return n > 0;
}

enum : int32_t {
    CIFRAS_EXACTAS = 15,    // digits whose integer a double holds exactly
    DECIMALES_EXACTOS = 22  // the highest power of ten a double holds exactly
};
static const double POTENCIAS[DECIMALES_EXACTOS + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A word of the plain form -ddd or -ddd.ddd with few enough digits: its digits as an integer
// over a power of ten, both exact, so that the one rounding of the division is strtod's.
static bool leesencillo(const char* p, double* valor)
{
    bool menos = *p == '-';
    p += menos;
    uint64_t m = 0;
    int32_t cifras = 0, decimales = 0;
    for (; *p >= '0' && *p <= '9'; p++, cifras++) m = m * 10 + static_cast<uint64_t>(*p - '0');
    if (cifras == 0) return false;
    if (*p == '.') {
        for (p++; *p >= '0' && *p <= '9'; p++, decimales++)
            m = m * 10 + static_cast<uint64_t>(*p - '0');
        if (decimales == 0) return false;
    }
    if (*p != 0 || cifras + decimales > CIFRAS_EXACTAS || decimales > DECIMALES_EXACTOS)
        return false;
    double v = static_cast<double>(m) / POTENCIAS[decimales];
    *valor = menos ? -v : v;
    return true;
}

static bool leenumero(const char* palabra, double* valor)
{
    if (leesencillo(palabra, valor)) return true;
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
    *n = static_cast<int64_t>(v);
    return true;
}

// One of two keys that say the same edge: the corner, or the centre of the corner cell.
static bool leeesquina(const Rejilla* r, const double* valor, const bool* visto, int32_t esquina)
{
    int32_t centro = esquina + 1;
    if (visto[esquina] == visto[centro])
        return rechazaentrada(r->nombre, "la cabecera necesita %s o %s", claves[esquina],
                              claves[centro]);
    if (!std::isfinite(valor[visto[esquina] ? esquina : centro]))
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
    if (!leeentera(r, valor, CLAVE_NCOLS, &r->columnas) ||
        !leeentera(r, valor, CLAVE_NROWS, &r->filas) || !leetamanocelda(r, valor, visto) ||
        !leeesquina(r, valor, visto, CLAVE_XLLCORNER) ||
        !leeesquina(r, valor, visto, CLAVE_YLLCORNER))
        return false;
    r->connodata = visto[CLAVE_NODATA];
    r->nodata = valor[CLAVE_NODATA];
    return true;
}

static bool esnodata(const Rejilla* r, double v)
{
    if (!r->connodata) return false;
    return std::isnan(r->nodata) ? std::isnan(v) : v == r->nodata;
}

// A cell as GDAL's reader leaves it in a band of floats: beyond their range, their largest.
static double comosimple(double v)
{
    if (v <= -FLT_MAX) return -FLT_MAX;
    if (v >= FLT_MAX) return FLT_MAX;
    return static_cast<float>(v);
}

// One row, west to east. A cell that no float holds (1e39) is no height either.
static bool compruebafila(Rejilla* r, int64_t fila)
{
    char palabra[LARGO_PALABRA];
    bool larga = false;
    for (int64_t c = 0; c < r->columnas; c++) {
        bool hay = r->hapendiente || siguientepalabra(r, palabra, &larga);
        if (r->hapendiente) std::strcpy(palabra, r->pendiente);
        r->hapendiente = false;
        if (!hay)
            return rechazaentrada(r->nombre, "%s en la fila %lld, columna %lld",
                                  larga ? "palabra demasiado larga" : "faltan celdas: acaba",
                                  static_cast<long long>(fila), static_cast<long long>(c) + 1);
        double v;
        bool numero = leenumero(palabra, &v);
        if (!numero || (!esnodata(r, v) && !(std::fabs(v) <= FLT_MAX)))
            return rechazaentrada(r->nombre, "celda no válida en la fila %lld, columna %lld: %s",
                                  static_cast<long long>(fila), static_cast<long long>(c) + 1,
                                  palabra);
        if (r->celdas) r->celdas->push_back(r->tipo == CELDAS_SIMPLES ? comosimple(v) : v);
    }
    return true;
}

bool compruebarejilla(const char* nombre, int32_t tipo, std::vector<double>* celdas)
{
    static Rejilla rejilla;
    Rejilla* r = &rejilla;
    r->nombre = nombre;
    r->tipo = tipo;
    r->celdas = nullptr;
    r->posicion = r->lleno = 0;
    r->hapendiente = false;
    r->f = std::fopen(nombre, "rb");
    if (!r->f) return rechazaentrada(nombre, "no se puede abrir");
    bool bien = leecabecera(r);
    if (bien && celdas) {
        celdas->clear();
        r->celdas = celdas;
    }
    for (int64_t fila = 1; bien && fila <= r->filas; fila++) bien = compruebafila(r, fila);
    char palabra[LARGO_PALABRA];
    bool larga;
    if (bien && (r->hapendiente || siguientepalabra(r, palabra, &larga) || larga))
        bien = rechazaentrada(r->nombre, "sobran datos tras las %lld filas que dice nrows",
                              static_cast<long long>(r->filas));
    std::fclose(r->f);
    if (!bien && celdas) celdas->clear();
    return bien;
}
