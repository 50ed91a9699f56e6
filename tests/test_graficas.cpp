// Monthly charts and hour diagram on the dummy screen: bar heights from the truncated
// percentage, months switched off, the average bar, the repainted place and its labels, and
// the hour diagram's colour rules and row geometry.
#include "panels/graficas.h"
#include "tests/pantalla_prueba.h"

#include <vector>

static constexpr uint32_t FONDO = 0x123456;     // background picture the charts repaint from
static constexpr uint32_t PANTALLA = 0x654321;  // screen before each drawing
static constexpr uint32_t CLARO = 0xF0F0F0;     // outline of bars and cells
static constexpr uint32_t NEGRO = 0x000000;     // chart labels
static constexpr int32_t X = 814, Y_ESCENA = 46, Y_PUNTO = 325, Y_DIAGRAMA = 509;

static uint32_t fondo[1024 * 768];
static float valores[4 * 13 * 3];  // the statistics table, 4 blocks
static float sol[13];
static uint8_t meses[12];

static int32_t barra(int32_t i) { return X + 15 * i; }

class Graficas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        abrepantallaprueba();
        for (uint32_t& v : fondo) v = FONDO;
    }
    void SetUp() override
    {
        Pinta_Rectangulo(pantalla, 0, 0, 1024, 768, PANTALLA);
        for (float& v : valores) v = 80.0f;
        for (float& v : sol) v = 3.0f;
        for (uint8_t& m : meses) m = 1;
    }
    void dibuja(int32_t y, uint8_t desp)
    {
        salegrafica(pantalla, X, y, 100, 196, palrgb, PAL_GRAF_ALTO, PAL_GRAF_BAJO, valores, sol,
                    meses, imagmes, fondo, fuente9, 0, desp);
    }
};

TEST_F(Graficas, LowerPartIsTheTruncatedPercentage)
{
    // Value, pixels of shade. Out-of-range values stay inside the chart.
    const struct {
        float v;
        int32_t p;
    } casos[] = {{37.9f, 37}, {0.0f, 0},     {100.0f, 100}, {99.99f, 99},
                 {0.6f, 0},   {150.0f, 100}, {-20.0f, 0}};
    for (int32_t i = 0; i < 7; i++) valores[117 + 3 * i] = casos[i].v;
    dibuja(Y_ESCENA, 117);
    for (int32_t i = 0; i < 7; i++) {
        SCOPED_TRACE(casos[i].v);
        int32_t bx = barra(i) + 5, tope = Y_ESCENA + 100 - casos[i].p;
        EXPECT_EQ(GetPixel(pantalla, bx, Y_ESCENA), CLARO);
        EXPECT_EQ(GetPixel(pantalla, bx, tope), CLARO);
        EXPECT_EQ(GetPixel(pantalla, bx, Y_ESCENA + 100), CLARO);
        for (int32_t j = Y_ESCENA + 1; j < Y_ESCENA + 100; j++) {
            if (j == tope) continue;
            uint32_t parte = j < tope ? palrgb[PAL_GRAF_ALTO] : palrgb[PAL_GRAF_BAJO];
            ASSERT_EQ(GetPixel(pantalla, bx, j), parte) << "row " << j;
        }
        EXPECT_EQ(GetPixel(pantalla, bx, Y_ESCENA - 1), PANTALLA);
        for (uint32_t color : {palrgb[PAL_GRAF_ALTO], palrgb[PAL_GRAF_BAJO]})
            EXPECT_EQ(cuentacolor(pantalla, barra(i), Y_ESCENA + 101, 12, 30, color), 0);
        // The label goes under the bar.
        EXPECT_GT(cuentacolor(pantalla, barra(i) - 2, Y_ESCENA + 102, 13, 29, NEGRO), 0);
    }
}

TEST_F(Graficas, MonthOffShowsOnlyALightOutline)
{
    meses[1] = 0, meses[2] = 0;
    valores[117 + 3] = 60.0f, valores[117 + 6] = 0.0f;
    dibuja(Y_ESCENA, 117);
    const struct {
        int32_t i, alto;  // bar, height of the outline
    } casos[] = {{1, 40}, {2, 100}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.i);
        int32_t bx = barra(c.i), abajo = Y_ESCENA + c.alto;
        EXPECT_EQ(GetPixel(pantalla, bx, Y_ESCENA + 20), CLARO);
        EXPECT_EQ(GetPixel(pantalla, bx + 11, Y_ESCENA + 20), CLARO);
        EXPECT_EQ(GetPixel(pantalla, bx + 5, Y_ESCENA), CLARO);
        EXPECT_EQ(GetPixel(pantalla, bx + 5, abajo), CLARO);
        EXPECT_EQ(cuentacolor(pantalla, bx + 1, Y_ESCENA + 1, 10, c.alto - 1, FONDO),
                  10 * (c.alto - 1));
        EXPECT_EQ(cuentacolor(pantalla, bx, abajo + 1, 12, Y_ESCENA + 131 - abajo - 1, FONDO),
                  12 * (Y_ESCENA + 131 - abajo - 1));
    }
}

TEST_F(Graficas, AverageBarIsAlwaysFilledInItsOwnColours)
{
    valores[117 + 36] = 50.0f;
    for (uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int(flag));
        for (uint8_t& m : meses) m = flag;
        dibuja(Y_ESCENA, 117);
        EXPECT_EQ(GetPixel(pantalla, barra(12) + 5, Y_ESCENA + 25), palrgb[PAL_MEDIA_ALTO]);
        EXPECT_EQ(GetPixel(pantalla, barra(12) + 5, Y_ESCENA + 75), palrgb[PAL_MEDIA_BAJO]);
    }
}

// The place and its labels are repainted from the background, two label lines for the point.
TEST_F(Graficas, RepaintsThePlaceWithItsLabels)
{
    const struct {
        int32_t y, alto;
        uint8_t desp;
    } casos[] = {{Y_ESCENA, 131, 117}, {Y_PUNTO, 176, 39}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.y);
        SetUp();
        dibuja(c.y, c.desp);
        EXPECT_EQ(cuentacolor(pantalla, X + 194, c.y, 2, c.alto, FONDO), 2 * c.alto);
        EXPECT_EQ(GetPixel(pantalla, X + 194, c.y + c.alto), PANTALLA);
        EXPECT_EQ(GetPixel(pantalla, X + 196, c.y), PANTALLA);
        EXPECT_EQ(GetPixel(pantalla, X - 1, c.y), PANTALLA);
    }
}

TEST_F(Graficas, PointChartAddsTheHoursLine)
{
    int32_t ancho = 0, alto = 0;
    TTF_SizeText(fuente9, " 5.0", &ancho, &alto);
    ASSERT_LT(ancho + 2, 22);  // the first label ends above the second line
    for (uint8_t desp : {39, 117}) {
        SetUp();
        for (int32_t i = 0; i < 13; i++) valores[39 + 3 * i] = 5.0f, valores[3 * i] = 12.0f;
        dibuja(Y_PUNTO, desp);
        int32_t segunda = cuentacolor(pantalla, X, Y_PUNTO + 124, 196, 52, NEGRO);
        if (desp == 39)
            EXPECT_GT(segunda, 0);
        else
            EXPECT_EQ(segunda, 0);
    }
}

// The hour diagram.
static constexpr int32_t PX = 10, PY = 20;
static std::vector<uint32_t> mapa(12 * 480000);
static uint8_t ortos[24];

static uint32_t& punto(int32_t m, int32_t x, int32_t y) { return mapa[m * 480000 + y * 800 + x]; }
static uint32_t horas(std::initializer_list<int> h)
{
    uint32_t v = 0;
    for (int k : h) v |= 1u << (k - 1);
    return v;
}

// Every neighbour of the point is in shade at all hours, so a wrong index shows.
static void preparamapa()
{
    for (uint32_t& v : mapa) v = 0;
    for (int32_t m = 0; m < 12; m++) {
        punto(m, PX + 1, PY) = punto(m, PX - 1, PY) = ~0u;
        punto(m, PX, PY + 1) = punto(m, PX, PY - 1) = punto(m, PY, PX) = ~0u;
    }
}

static uint32_t celda(int32_t m, int32_t fila)
{
    return GetPixel(pantalla, X + 15 * m + 5, Y_DIAGRAMA + 12 * fila + 6);
}

TEST_F(Graficas, HourDiagramRulesInOrder)
{
    preparamapa();
    const uint8_t ORTOS[4][2] = {{7, 19}, {7, 19}, {18, 20}, {5, 8}};
    for (int32_t m = 0; m < 12; m++) ortos[2 * m] = 7, ortos[2 * m + 1] = 19;
    for (int32_t m = 0; m < 4; m++) ortos[2 * m] = ORTOS[m][0], ortos[2 * m + 1] = ORTOS[m][1];
    punto(0, PX, PY) = horas({10, 11, 14, 17});
    punto(1, PX, PY) = horas({10});
    punto(2, PX, PY) = horas({19});
    punto(3, PX, PY) = horas({6, 12});
    meses[1] = 0;
    uint32_t mascara = ~horas({14});
    diagramahoras(pantalla, X, Y_DIAGRAMA, 170, 196, palrgb, PAL_HORA_SEL, PAL_CELDA_SOMBRA,
                  mapa.data(), &mascara, fondo, fuente9, PX, PY, 14, 6, 20, 8, 18, meses, ortos, 0);
    const struct {
        int32_t m, h;
        uint8_t e;
    } casos[] = {
        {0, 10, PAL_CELDA_SOMBRA}, {0, 12, PAL_HORA_SEL},  // shade, sun
        {0, 14, PAL_HORA_SEL},                             // shade but hour not in the mask
        {0, 17, PAL_CELDA_SOMBRA}, {0, 18, PAL_NO_SEL},    // end of the selection exclusive
        {0, 7, PAL_NO_SEL},                                // before the selection
        {0, 6, PAL_NOCHE},         {0, 19, PAL_NOCHE},     // night overrides everything
        {1, 10, PAL_NO_SEL},       {1, 12, PAL_NO_SEL},    // month not selected
        {1, 6, PAL_NOCHE},         {2, 18, PAL_NO_SEL},
        {2, 19, PAL_NO_SEL},  // sunrise after the selection
        {2, 10, PAL_NOCHE},        {3, 6, PAL_NO_SEL},
        {3, 7, PAL_NO_SEL},                                // sunset before the selection
        {3, 12, PAL_NOCHE},        {4, 12, PAL_HORA_SEL},  // the neighbours' shade is not read
    };
    for (const auto& c : casos)
        EXPECT_EQ(celda(c.m, c.h - 6), palrgb[c.e]) << "month " << c.m << " hour " << c.h;
}

TEST_F(Graficas, HourZeroIsNeverShade)
{
    preparamapa();
    for (int32_t m = 0; m < 12; m++) ortos[2 * m] = 0, ortos[2 * m + 1] = 24;
    for (int32_t m = 0; m < 12; m++) punto(m, PX, PY) = ~0u;
    uint32_t mascara = ~0u;
    diagramahoras(pantalla, X, Y_DIAGRAMA, 36, 196, palrgb, PAL_HORA_SEL, PAL_CELDA_SOMBRA,
                  mapa.data(), &mascara, fondo, fuente9, PX, PY, 3, 0, 3, 0, 3, meses, ortos, 0);
    EXPECT_EQ(celda(0, 0), palrgb[PAL_HORA_SEL]);
    EXPECT_EQ(celda(0, 1), palrgb[PAL_CELDA_SOMBRA]);
}

// 170 / 14 = 12: rows of 12 pixels, 168 pixels used, an hour label right of December per row.
TEST_F(Graficas, HourDiagramRowsOf12Pixels)
{
    preparamapa();
    for (int32_t m = 0; m < 12; m++) ortos[2 * m] = 5, ortos[2 * m + 1] = 21;
    uint32_t mascara = ~0u;
    diagramahoras(pantalla, X, Y_DIAGRAMA, 170, 196, palrgb, PAL_HORA_SEL, PAL_CELDA_SOMBRA,
                  mapa.data(), &mascara, fondo, fuente9, PX, PY, 14, 6, 20, 6, 20, meses, ortos, 0);
    for (int32_t r = 0; r <= 14; r++)
        EXPECT_EQ(GetPixel(pantalla, X + 5, Y_DIAGRAMA + 12 * r), CLARO) << r;
    for (int32_t r = 0; r < 14; r++) {
        EXPECT_EQ(GetPixel(pantalla, X + 5, Y_DIAGRAMA + 12 * r + 11), palrgb[PAL_HORA_SEL]);
        EXPECT_GT(cuentacolor(pantalla, X + 180, Y_DIAGRAMA + 12 * r, 16, 12, NEGRO), 0) << r;
    }
    EXPECT_EQ(GetPixel(pantalla, X + 5, Y_DIAGRAMA + 169), PANTALLA);
    // Columns 11 wide every 15 pixels.
    EXPECT_EQ(GetPixel(pantalla, X + 15 * 11 + 11, Y_DIAGRAMA + 6), CLARO);
    EXPECT_EQ(GetPixel(pantalla, X + 15 * 11 + 12, Y_DIAGRAMA + 6), PANTALLA);
}
