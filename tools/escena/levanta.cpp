// The ground of a real site laid out: footprints filled even-odd at the pixel centres of the
// model and its margin and raised on the lowest ground under each, the heights brought down
// to the lowest surface, and the grey plan of the model drawn from them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/escena/escena.h"
#include "tools/escena/sitio.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

static const int32_t GRIS_FUERA = 246;      // plan grey of the outside, as in the district
static const int32_t GRIS_BAJO = 112;       // plan grey of the lowest surface
static const int32_t GRIS_ALTO = 232;       // plan grey of the highest surface
static const double RANGO_MINIMO = 20.0;    // metres the grey ramp spans at least
static const double PENDIENTE_MURO = 1.73;  // tan 60 degrees: a steeper drop is a wall's edge
static const int32_t TRAZO_MURO = 40;       // darkening of the top of a wall

// A run of pixels of one footprint on one row of the ground, desde <= x < hasta, in entorno's
// indices.
struct Tramo {
    int32_t y, desde, hasta, elemento;
};

static uint8_t levantado[ALTO_ENTORNO][ANCHO_ENTORNO];  // 1 = a roof stands on the cell

// Column where a row's centre line crosses the edges of a polygon, in entorno's x units.
static void cruces(const Poligono* p, double yc, double oeste, double escala,
                   std::vector<double>* xs)
{
    xs->clear();
    for (const std::vector<Punto>& anillo : p->anillos) {
        for (size_t i = 0; i + 1 < anillo.size(); i++) {
            const Punto& a = anillo[i];
            const Punto& b = anillo[i + 1];
            if ((a.y > yc) == (b.y > yc)) continue;
            double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xs->push_back((x - oeste) / escala);
        }
    }
    std::sort(xs->begin(), xs->end());
}

static int32_t acota(double u, int32_t menor, int32_t mayor)
{
    return u <= menor ? menor : (u >= mayor ? mayor : static_cast<int32_t>(u));
}

// Even-odd fill: a cell is inside when its centre lies between an odd crossing and the next.
static void rellenapoligono(const Poligono* p, const Marco* m, std::vector<Tramo>* tramos)
{
    double sur = HUGE_VAL, norte = -HUGE_VAL;
    for (const Punto& q : p->anillos[0]) {
        sur = std::fmin(sur, q.y);
        norte = std::fmax(norte, q.y);
    }
    int32_t y0 = MARGEN_MAXIMO - m->margen, y1 = MARGEN_MAXIMO + ALTO + m->margen;
    int32_t x0 = MARGEN_MAXIMO - m->margen, x1 = MARGEN_MAXIMO + ANCHO + m->margen;
    double oeste = m->oeste - MARGEN_MAXIMO * m->escala;  // map x of entorno's column 0
    double techo = m->norte + MARGEN_MAXIMO * m->escala;  // map y of entorno's row 0
    int32_t desde = acota(std::ceil((techo - norte) / m->escala - 0.5), y0, y1);
    int32_t hasta = acota(std::floor((techo - sur) / m->escala - 0.5) + 1, y0, y1);
    std::vector<double> xs;
    for (int32_t y = desde; y < hasta; y++) {
        cruces(p, techo - (y + 0.5) * m->escala, oeste, m->escala, &xs);
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int32_t a = acota(std::ceil(xs[k] - 0.5), x0, x1);
            int32_t b = acota(std::ceil(xs[k + 1] - 0.5), x0, x1);
            if (a < b) tramos->push_back({y, a, b, p->elemento});
        }
    }
}

static bool enmodelo(int32_t x, int32_t y)
{
    return x >= MARGEN_MAXIMO && x < MARGEN_MAXIMO + ANCHO && y >= MARGEN_MAXIMO &&
           y < MARGEN_MAXIMO + ALTO;
}

void clasificamodelo()
{
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            bool dato = !std::isnan(entorno[MARGEN_MAXIMO + y][MARGEN_MAXIMO + x]);
            clases[y][x] = dato ? CLASE_SUELO : CLASE_FUERA;
            facetas[y][x] = FACETA_PLANA;
        }
    }
}

// Buildings whose bounds miss the model (*fuera), and those that reach it (*dentro).
static void cuentafuera(const Huellas* h, const Marco* m, int32_t* fuera, int32_t* dentro)
{
    std::vector<uint8_t> toca(h->alturas.size(), 0);
    double este = m->oeste + ANCHO * m->escala, sur = m->norte - ALTO * m->escala;
    for (const Poligono& p : h->poligonos) {
        double o = HUGE_VAL, e = -HUGE_VAL, s = HUGE_VAL, n = -HUGE_VAL;
        for (const Punto& q : p.anillos[0]) {
            o = std::fmin(o, q.x), e = std::fmax(e, q.x);
            s = std::fmin(s, q.y), n = std::fmax(n, q.y);
        }
        if (e >= m->oeste && o <= este && n >= sur && s <= m->norte)
            toca[static_cast<size_t>(p.elemento)] = 1;
    }
    *dentro = static_cast<int32_t>(std::count(toca.begin(), toca.end(), 1));
    *fuera = static_cast<int32_t>(h->alturas.size()) - *dentro;
}

// Every footprint stands on the lowest ground under it; where footprints overlap the taller
// one wins; nothing stands where no input has data.
bool levantahuellas(const char* fichero, const Huellas* h, float (*suelo)[ANCHO_ENTORNO],
                    const Marco* m, int32_t* fuera, int32_t* diminutos)
{
    std::vector<Tramo> tramos;
    for (const Poligono& p : h->poligonos) rellenapoligono(&p, m, &tramos);
    std::vector<double> base(h->alturas.size(), HUGE_VAL);
    for (const Tramo& t : tramos)
        for (int32_t x = t.desde; x < t.hasta; x++)
            if (!std::isnan(suelo[t.y][x]))
                base[static_cast<size_t>(t.elemento)] =
                    std::fmin(base[static_cast<size_t>(t.elemento)], suelo[t.y][x]);
    for (int32_t y = MARGEN_MAXIMO - m->margen; y < MARGEN_MAXIMO + ALTO + m->margen; y++)
        std::memset(&levantado[y][MARGEN_MAXIMO - m->margen], 0, ANCHO + 2 * m->margen);
    std::vector<uint8_t> dentro(h->alturas.size(), 0);
    for (const Tramo& t : tramos) {
        size_t e = static_cast<size_t>(t.elemento);
        float tejado = static_cast<float>(base[e] + h->alturas[e]);
        for (int32_t x = t.desde; x < t.hasta; x++) {
            if (std::isnan(entorno[t.y][x]) || std::isnan(suelo[t.y][x])) continue;
            if (levantado[t.y][x] && entorno[t.y][x] >= tejado) continue;
            levantado[t.y][x] = 1;
            entorno[t.y][x] = tejado;
            if (!enmodelo(x, t.y)) continue;
            dentro[e] = 1;
            clases[t.y - MARGEN_MAXIMO][x - MARGEN_MAXIMO] = CLASE_TEJADO;
        }
    }
    int32_t cuantos = static_cast<int32_t>(std::count(dentro.begin(), dentro.end(), 1));
    if (cuantos == 0) return rechazaentrada(fichero, "ningún edificio cae dentro del modelo");
    cuentafuera(h, m, fuera, diminutos);
    *diminutos -= cuantos;
    return true;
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

// Plan greys by height above the model's lowest surface alone, so the same surfaces give the
// same plan from either input.
static void pintaplanositio()
{
    float menor = HUGE_VALF, mayor = -HUGE_VALF;
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            if (clases[y][x] == CLASE_FUERA) continue;
            menor = std::fmin(menor, alturas[y][x]);
            mayor = std::fmax(mayor, alturas[y][x]);
        }
    }
    double paso = (GRIS_ALTO - GRIS_BAJO) / std::fmax(mayor - menor, RANGO_MINIMO);
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            if (clases[y][x] == CLASE_FUERA) {
                plano[y][x] = GRIS_FUERA;
                continue;
            }
            int32_t gris =
                GRIS_BAJO + static_cast<int32_t>(std::lround((alturas[y][x] - menor) * paso));
            if (esmuro(x, y)) gris -= TRAZO_MURO;
            plano[y][x] = static_cast<uint8_t>(gris);
        }
    }
}

// The lowest height of the cells [y0, y1) x [x0, x1) of entorno, NaN left out, HUGE_VALF if
// none; four lanes at a time, where minps is fmin but for the sign of a zero it keeps.
static float menorrapido(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    float menor = HUGE_VALF;
#ifdef __SSE2__
    const int32_t CARRILES = 4;
    __m128 menores = _mm_set1_ps(HUGE_VALF);
    for (int32_t y = y0; y < y1; y++) {
        int32_t x = x0;
        for (; x + CARRILES <= x1; x += CARRILES)
            menores = _mm_min_ps(_mm_loadu_ps(&entorno[y][x]), menores);
        for (; x < x1; x++)
            if (!std::isnan(entorno[y][x])) menor = std::fmin(menor, entorno[y][x]);
    }
    float carril[CARRILES];
    _mm_storeu_ps(carril, menores);
    for (float c : carril) menor = std::fmin(menor, c);
#else
    for (int32_t y = y0; y < y1; y++)
        for (int32_t x = x0; x < x1; x++)
            if (!std::isnan(entorno[y][x])) menor = std::fmin(menor, entorno[y][x]);
#endif
    return menor;
}

// Heights from the lowest surface up, so that a site high above the sea keeps its precision;
// cells without data sit at the lowest level and cast no shade.
void asientaentorno(const Marco* m)
{
    int32_t y0 = MARGEN_MAXIMO - m->margen, y1 = MARGEN_MAXIMO + ALTO + m->margen;
    int32_t x0 = MARGEN_MAXIMO - m->margen, x1 = MARGEN_MAXIMO + ANCHO + m->margen;
    float menor = menorrapido(y0, y1, x0, x1);
    if (menor == 0)  // which zero, when both are there, is the last one's: walk it as fmin does
        for (int32_t y = y0; y < y1; y++)
            for (int32_t x = x0; x < x1; x++)
                if (!std::isnan(entorno[y][x])) menor = std::fmin(menor, entorno[y][x]);
    for (int32_t y = y0; y < y1; y++)
        for (int32_t x = x0; x < x1; x++)
            entorno[y][x] = std::isnan(entorno[y][x]) ? 0.0f : entorno[y][x] - menor;
    for (int32_t y = 0; y < ALTO; y++)
        for (int32_t x = 0; x < ANCHO; x++)
            alturas[y][x] =
                clases[y][x] == CLASE_FUERA ? 0.0f : entorno[MARGEN_MAXIMO + y][MARGEN_MAXIMO + x];
    pintaplanositio();
    mideentorno(m->margen);
}
