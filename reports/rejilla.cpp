// Mean daily hours of every pixel as an ESRI ASCII grid: for each selected month its hours
// divided by its selected days, averaged over the selected months, with the area calendar
// inside the area. The figure is exact and rounded to two decimals, half up, in integers.
#include "reports/rejilla.h"

#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <cstdlib>
#include <cstring>

static const char* const NODATA = "-9999";
enum : int32_t { LARGO_CIFRA = 16, LARGO_CIFRA_MAPA = 40, PRECISION_DOBLE = 17 };

// One selection's divisors: the mean is N / (mcm x meses) with N the sum of each month's
// hours times mcm / its selected days.
struct Divisores {
    uint64_t factor[MESES];  // mcm / selected days; 0: the month adds nothing
    uint64_t denominador;    // mcm x selected months; 0: the mean is 0
};

static uint64_t mcd(uint64_t a, uint64_t b)
{
    while (b != 0) {
        uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

static Divisores preparadivisores(uint8_t s)
{
    Divisores v;
    int32_t dias[MESES], meses = 0;
    uint64_t mcm = 1;
    for (uint8_t m = 0; m < MESES; m++) {
        dias[m] = 0;
        if (!onscrmeses[s][m]) continue;
        meses++;
        for (uint8_t d = 0; d < diasdelmes(m); d++) dias[m] += onscrdias[s][d] != 0;
        if (dias[m] > 0) mcm = mcm / mcd(mcm, uint64_t(dias[m])) * uint64_t(dias[m]);
    }
    for (uint8_t m = 0; m < MESES; m++) v.factor[m] = dias[m] > 0 ? mcm / uint64_t(dias[m]) : 0;
    v.denominador = mcm * uint64_t(meses);
    return v;
}

// Hundredths of the mean, rounded half up.
static uint64_t centesimas(int32_t x, int32_t y, uint8_t s, const Divisores& v, bool sol)
{
    if (v.denominador == 0) return 0;
    unsigned __int128 n = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        if (v.factor[m] == 0) continue;
        int32_t h = sol ? horassolpunto(m, x, y, s) : horassombpunto(m, x, y, s);
        n += (unsigned __int128)(uint32_t(h)) * v.factor[m];
    }
    unsigned __int128 d = v.denominador;
    return uint64_t((200 * n + d) / (2 * d));
}

// "12.34" into p; returns the characters written.
static int32_t escribecentesimas(char* p, uint64_t c)
{
    char inverso[LARGO_CIFRA];
    int32_t n = 0;
    uint64_t entero = c / 100;
    do {
        inverso[n++] = char('0' + entero % 10);
        entero /= 10;
    } while (entero != 0);
    int32_t k = 0;
    while (n > 0) p[k++] = inverso[--n];
    p[k++] = '.';
    p[k++] = char('0' + (c / 10) % 10);
    p[k++] = char('0' + c % 10);
    return k;
}

void cifracorta(char* destino, size_t largo, double v)
{
    for (int decimales = 0; decimales <= PRECISION_DOBLE; decimales++) {
        std::snprintf(destino, largo, "%.*f", decimales, v);
        if (std::strtod(destino, nullptr) == v) return;
    }
    std::snprintf(destino, largo, "%.*g", PRECISION_DOBLE, v);
}

// The exact mean of one pixel with its calendar.
static double media(int32_t x, int32_t y, uint8_t s, const Divisores& v, bool sol)
{
    if (v.denominador == 0) return 0;
    unsigned __int128 n = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        if (v.factor[m] == 0) continue;
        int32_t h = sol ? horassolpunto(m, x, y, s) : horassombpunto(m, x, y, s);
        n += static_cast<unsigned __int128>(uint32_t(h)) * v.factor[m];
    }
    return static_cast<double>(n) / static_cast<double>(v.denominador);
}

void mediasdiarias(bool sol, bool conarea, double fondo, double* medias)
{
    const Divisores divisores[2] = {preparadivisores(0), preparadivisores(1)};
    uint8_t fondos[ANCHO_MODELO];
    for (int32_t y = 0; y < ALTO_MODELO; y++) {
        fondodefila(y, fondos);
        double* fila = medias + size_t(y) * ANCHO_MODELO;
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            uint8_t s = conarea && enarea(x, y) ? 1 : 0;
            fila[x] = fondos[x] ? fondo : media(x, y, s, divisores[s], sol);
        }
    }
}

bool escriberejilla(FILE* f, bool sol) { return escriberejillaen(f, sol, 0, 0, 1); }

bool escriberejillaen(FILE* f, bool sol, double xll, double yll, double celda)
{
    char esquina[2][LARGO_CIFRA_MAPA], lado[LARGO_CIFRA_MAPA];
    cifracorta(esquina[0], LARGO_CIFRA_MAPA, xll);
    cifracorta(esquina[1], LARGO_CIFRA_MAPA, yll);
    cifracorta(lado, LARGO_CIFRA_MAPA, celda);
    std::fprintf(f,
                 "ncols        %d\nnrows        %d\nxllcorner    %s\nyllcorner    %s\n"
                 "cellsize     %s\nNODATA_value %s\n",
                 ANCHO_MODELO, ALTO_MODELO, esquina[0], esquina[1], lado, NODATA);
    const Divisores divisores[2] = {preparadivisores(0), preparadivisores(1)};
    static char fila[ANCHO_MODELO * LARGO_CIFRA + 2];
    uint8_t fondos[ANCHO_MODELO];
    const size_t largonodata = std::strlen(NODATA);
    for (int32_t y = 0; y < ALTO_MODELO; y++) {
        fondodefila(y, fondos);
        char* p = fila;
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            if (x != 0) *p++ = ' ';
            if (fondos[x]) {
                std::memcpy(p, NODATA, largonodata);
                p += largonodata;
                continue;
            }
            uint8_t s = enarea(x, y) ? 1 : 0;
            p += escribecentesimas(p, centesimas(x, y, s, divisores[s], sol));
        }
        *p++ = '\n';
        if (std::fwrite(fila, 1, size_t(p - fila), f) != size_t(p - fila)) return false;
    }
    return !std::ferror(f);
}
