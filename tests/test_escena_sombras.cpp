// The scene maker's shade of one sun against an exact ray test: on cities of boxes, each
// pixel's ray from its centre towards the sun is walked cell by cell, and a pixel is in shade
// when some box it crosses stands above the ray where the ray enters it.
#include "tools/escena/escena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const double ESCALA = 0.5;  // metres per pixel of the test cities, the maker's own

// The ground of a test: heights over the model and a margin of m pixels on each side, rows
// from the north.
struct Suelo {
    int32_t margen, ancho, alto;
    std::vector<float> h;
    float& en(int32_t x, int32_t y) { return h[static_cast<size_t>(y) * ancho + x]; }
    float en(int32_t x, int32_t y) const { return h[static_cast<size_t>(y) * ancho + x]; }
};

uint32_t azar = 12345;
int32_t entre(int32_t a, int32_t b)
{
    azar ^= azar << 13;
    azar ^= azar >> 17;
    azar ^= azar << 5;
    return a + static_cast<int32_t>(azar % static_cast<uint32_t>(b - a + 1));
}

// Boxes of 4 to 40 m a side and 3 to 30 m high, overlapping at random over the whole ground.
Suelo ciudad(int32_t margen, int32_t cajas)
{
    Suelo s = {margen, ANCHO + 2 * margen, ALTO + 2 * margen, {}};
    s.h.assign(static_cast<size_t>(s.ancho) * s.alto, 0.0f);
    for (int32_t k = 0; k < cajas; k++) {
        int32_t w = entre(8, 80), l = entre(8, 80), x0 = entre(0, s.ancho - w - 1),
                y0 = entre(0, s.alto - l - 1);
        float altura = static_cast<float>(entre(30, 300)) / 10.0f;
        for (int32_t y = y0; y < y0 + l; y++)
            for (int32_t x = x0; x < x0 + w; x++) s.en(x, y) = std::fmax(s.en(x, y), altura);
    }
    return s;
}

void cargasuelo(const Suelo& s)
{
    metrospixel = ESCALA;
    for (int32_t y = 0; y < s.alto; y++)
        for (int32_t x = 0; x < s.ancho; x++)
            entorno[MARGEN_MAXIMO - s.margen + y][MARGEN_MAXIMO - s.margen + x] = s.en(x, y);
    for (int32_t y = 0; y < ALTO; y++)
        for (int32_t x = 0; x < ANCHO; x++) alturas[y][x] = s.en(x + s.margen, y + s.margen);
    cierraentorno(s.margen);
}

// The exact ray from the centre of pixel (x, y) of the ground towards the sun, through the
// cells it crosses (screen y grows southwards).
bool rayoensombra(const Suelo& s, float mayor, int32_t x, int32_t y, double dx, double dy,
                  double tangente)
{
    double px = x + 0.5, py = y + 0.5;
    int32_t cx = x, cy = y;
    int32_t pasox = dx > 0 ? 1 : -1, pasoy = dy > 0 ? 1 : -1;
    double tx = dx != 0 ? ((dx > 0 ? cx + 1 - px : px - cx) / std::fabs(dx)) : HUGE_VAL;
    double ty = dy != 0 ? ((dy > 0 ? cy + 1 - py : py - cy) / std::fabs(dy)) : HUGE_VAL;
    double ddx = dx != 0 ? 1 / std::fabs(dx) : HUGE_VAL,
           ddy = dy != 0 ? 1 / std::fabs(dy) : HUGE_VAL;
    float h0 = s.en(x, y);
    for (;;) {
        double t;
        if (tx < ty) {
            t = tx;
            tx += ddx;
            cx += pasox;
        } else {
            t = ty;
            ty += ddy;
            cy += pasoy;
        }
        if (cx < 0 || cy < 0 || cx >= s.ancho || cy >= s.alto) return false;
        double rayo = h0 + t * ESCALA * tangente;
        if (rayo >= mayor) return false;
        if (s.en(cx, cy) > rayo) return true;
    }
}

struct Cotejo {
    int64_t iguales, distintos, lejos;  // lejos: wrong pixels 2 or more pixels from an edge
};

Cotejo coteja(const Suelo& s, double elevacion, double acimut)
{
    Sol sol = {elevacion, std::sin(acimut * M_PI / 180), std::cos(acimut * M_PI / 180)};
    static uint8_t sombra[ALTO][ANCHO];
    calculasombra(&sol, sombra);
    float mayor = *std::max_element(s.h.begin(), s.h.end());
    double tangente = std::tan(elevacion * M_PI / 180);
    static uint8_t exacta[ALTO][ANCHO];
    for (int32_t y = 0; y < ALTO; y++)
        for (int32_t x = 0; x < ANCHO; x++)
            exacta[y][x] =
                rayoensombra(s, mayor, x + s.margen, y + s.margen, sol.este, -sol.norte, tangente);
    Cotejo c = {0, 0, 0};
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            if (sombra[y][x] == exacta[y][x]) {
                c.iguales++;
                continue;
            }
            c.distintos++;
            bool borde = false;
            for (int32_t v = -1; v <= 1; v++)
                for (int32_t u = -1; u <= 1; u++) {
                    int32_t xx = x + u, yy = y + v;
                    if (xx >= 0 && yy >= 0 && xx < ANCHO && yy < ALTO)
                        borde = borde || exacta[yy][xx] != exacta[y][x];
                }
            c.lejos += !borde;
        }
    }
    return c;
}

// Suns of every side, low and high, the wall nearly parallel to a western sun, and the suns
// of the 21st of four months at Madrid, hour by hour.
std::vector<std::pair<double, double>> soles()
{
    std::vector<std::pair<double, double>> v = {
        {40.56, 267.65}, {26.14, 180.0}, {5.0, 90.0},   {8.0, 44.3},   {12.0, 135.7},
        {60.0, 0.0},     {20.0, 224.6},  {33.3, 315.4}, {15.0, 271.0}, {45.0, 181.5},
    };
    Lugar madrid = {40.42, -3.70, 1.0, nullptr};
    for (int32_t mes : {3, 6, 9, 12}) {
        for (int32_t hora = 1; hora <= 24; hora++) {
            Sol s = calculasol(2025, mes, 21, hora, &madrid);
            if (s.elevacion < 2) continue;
            double acimut = std::atan2(s.este, s.norte) * 180 / M_PI;
            v.push_back({s.elevacion, acimut});
        }
    }
    return v;
}

void compruebasoles(const Suelo& s)
{
    for (const auto& [elevacion, acimut] : soles()) {
        Cotejo c = coteja(s, elevacion, acimut);
        double parte = static_cast<double>(c.iguales) / (c.iguales + c.distintos);
        EXPECT_GE(parte, 0.999) << "sol " << elevacion << "/" << acimut << ": " << c.distintos;
        // Away from the edges, only strips along walls where a ray grazes a wall's end or top
        // within the sweep's 1/16 of a pixel may still disagree.
        EXPECT_LE(c.lejos, PIXELES / 5000) << "sol " << elevacion << "/" << acimut;
    }
}

TEST(EscenaSombras, BoxesAgreeWithTheExactRayAtEveryPixelCentre)
{
    Suelo s = ciudad(0, 140);
    cargasuelo(s);
    compruebasoles(s);
}

// The same, with the neighbours around the model casting into it from a margin.
TEST(EscenaSombras, NeighboursInTheMarginCastIntoTheModel)
{
    Suelo s = ciudad(400, 500);
    cargasuelo(s);
    compruebasoles(s);
}

// Without a margin the ground outside the model casts nothing: a tall wall just south of the
// model shades its southern rows only when it is in the margin.
TEST(EscenaSombras, AWallOutsideTheModelShadesItOnlyFromTheMargin)
{
    Suelo s = {100, ANCHO + 200, ALTO + 200, {}};
    s.h.assign(static_cast<size_t>(s.ancho) * s.alto, 0.0f);
    for (int32_t y = ALTO + 110; y < ALTO + 120; y++)
        for (int32_t x = 0; x < s.ancho; x++) s.en(x, y) = 30;
    cargasuelo(s);
    Sol sol = {26.14, 0.0, -1.0};  // due south
    static uint8_t sombra[ALTO][ANCHO];
    calculasombra(&sol, sombra);
    // 30 m / tan 26.14 = 61.1 m of shadow from the wall's north face, 5 m south of the model.
    int32_t filas = 0;
    while (filas < ALTO && sombra[ALTO - 1 - filas][ANCHO / 2]) filas++;
    EXPECT_NEAR(filas * ESCALA, 30 / std::tan(26.14 * M_PI / 180) - 5, ESCALA);
    cierraentorno(0);
    calculasombra(&sol, sombra);
    EXPECT_FALSE(sombra[ALTO - 1][ANCHO / 2]);
}

// The sweep on the widest vectors the processor has gives the plain sweep's shade, pixel for
// pixel: suns of every side (both axes, both ways, slopes from none to one), low and high, with
// and without neighbours in a margin, and a margin only partly filled.
TEST(EscenaSombras, WideVectorsGiveThePlainSweepsShade)
{
    struct Caso {
        int32_t margen, cajas, cierre;  // the ground's margin and the margin the field keeps
    };
    const Caso casos[] = {{0, 140, 0}, {400, 500, 400}, {300, 400, 120}};
    std::vector<std::pair<double, double>> suns = soles();
    for (double acimut = 0; acimut < 360; acimut += 11.25)
        suns.push_back({3 + acimut / 12, acimut});
    static uint8_t ancha[ALTO][ANCHO], llana[ALTO][ANCHO];
    for (const Caso& c : casos) {
        Suelo s = ciudad(c.margen, c.cajas);
        cargasuelo(s);
        cierraentorno(c.cierre);
        for (const auto& [elevacion, acimut] : suns) {
            Sol sol = {elevacion, std::sin(acimut * M_PI / 180), std::cos(acimut * M_PI / 180)};
            barridollano = false;
            calculasombra(&sol, ancha);
            barridollano = true;
            calculasombra(&sol, llana);
            barridollano = false;
            int64_t distintos = 0, sombreados = 0;
            for (int32_t y = 0; y < ALTO; y++)
                for (int32_t x = 0; x < ANCHO; x++) {
                    distintos += ancha[y][x] != llana[y][x];
                    sombreados += llana[y][x] != 0;
                }
            EXPECT_EQ(distintos, 0)
                << "margen " << c.cierre << ", sol " << elevacion << "/" << acimut;
            EXPECT_GT(sombreados, 0) << "sol " << elevacion << "/" << acimut;
        }
    }
}

}  // namespace
