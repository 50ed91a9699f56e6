// The model view: tone mapping, the colour scale bar and the view statistics of scene and area.
#include "capas_prueba.h"
#include "escena_prueba.h"

#include "app/pasadas.h"
#include "pantalla/estado.h"
#include "render/capas.h"
#include "render/vista.h"

#include <random>

// Draws synthetic shade through volcadopantv2 and checks how shaded hours turn into palette
// colours, a scale bar and percentages. The fixture sets up the scene and the layers again before
// each of its tests, because the hour maps, surfaces and statistics are global. A test then plants
// shade with ponsombra or straight into mapahoras, calls volcadopantv2, and reads pixels from the
// surfaces and figures from escalacolor and estad. compruebacolores repeats the calculation pixel
// by pixel as a reference for random maps.
static const uint32_t CONTORNO = 0xECEEF4;

class Vista : public ::testing::Test {
protected:
    void SetUp() override
    {
        creacapasprueba();
        preparaescenaprueba(0x37);
        reiniciacapas();
    }
};

TEST(Tonos, BoundariesFallAtMultiplesOfTheSelectedHoursOverFifteen)
{
    struct Caso {
        int32_t total, horas;
        uint8_t tono;
    };
    // The tone is 15 × total / horas rounded down and held at 15: 7 of 120 gives 0.875 and so 0, 8
    // gives exactly 1, 119 gives 14.875 and so 14, and 240 would give 30 but stays at 15.
    const Caso casos[] = {{1, 120, 0},    {7, 120, 0},    {8, 120, 1},
                          {15, 120, 1},   {16, 120, 2},   {119, 120, 14},
                          {120, 120, 15}, {240, 120, 15}, {1, 1, 15}};
    for (const Caso& c : casos)
        EXPECT_EQ(tonosombra(c.total, c.horas), c.tono) << c.total << "/" << c.horas;
}

TEST_F(Vista, NoShadeShowsTheModelGreyFullShadeBlackOneHourRed)
{
    ponsombra(10, 20, PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ);  // every selected hour
    mapahoras[0][20][11] = 1u << (PRUEBA_ORTO - 1);            // one hour in January
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    EXPECT_EQ(hsolanual[0], 12 * PRUEBA_LUZ);
    EXPECT_EQ(GetPixel(pantcalend1, 10, 20), palrgb[239]);
    // A single hour in the whole year rounds down to tone 0, yet it must show as entry 224 and not
    // as the grey of an unshaded pixel.
    EXPECT_EQ(GetPixel(pantcalend1, 11, 20), palrgb[224]);
    // Without shade the upper four bits of the model grey pick the entry: 0x37 gives 3, so 211.
    EXPECT_EQ(GetPixel(pantcalend1, 12, 20), palrgb[208 + (0x37 >> 4)]);
    EXPECT_EQ(GetPixel(pantalla, 10, 20), palrgb[239]);  // composed onto the screen
    EXPECT_EQ(escalacolor[0][15], 239);
    EXPECT_EQ(escalacolor[1][15], 12 * PRUEBA_LUZ);
    EXPECT_EQ(escalacolor[0][0], 224);
    EXPECT_EQ(escalacolor[1][0], 1);
    // Without an area both layers hold the same picture.
    EXPECT_EQ(GetPixel(pantcalend2, 10, 20), palrgb[239]);
}

// The copy into the area layer is a copy, whatever opacity the scene layer was last shown with.
TEST_F(Vista, WithoutAnAreaTheAreaLayerGetsTheScenePictureAtAnyOpacity)
{
    ponsombra(10, 20, PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ);
    for (uint8_t opacidad : {uint8_t(0), uint8_t(100), uint8_t(255)}) {
        alpha[0] = opacidad;
        regencapas(capason);
        // The green fill makes a copy that was skipped or blended visible in the pixels read
        // below.
        SDL_FillRect(pantcalend2, nullptr, SDL_MapRGB(pantcalend2->format, 0, 90, 0));
        volcadopantv2(0, 0, 1, 0, pantcalend1);
        EXPECT_EQ(GetPixel(pantcalend2, 10, 20), palrgb[239]) << int(opacidad);
        EXPECT_EQ(GetPixel(pantcalend2, 12, 20), palrgb[208 + (0x37 >> 4)]) << int(opacidad);
    }
    alpha[0] = 255;
}

TEST_F(Vista, ScaleBarSplitsItsWidthAmongTheTonesPresentAndEndsAtColumn786)
{
    ponsombra(10, 20, PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ);
    mapahoras[0][20][11] = 1u << (PRUEBA_ORTO - 1);
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    // The probes sit on both ends of each segment: columns 11 to 402 are 392 wide and 403 to 785
    // are 383, together the 775 columns inside the outline.
    EXPECT_EQ(GetPixel(pantalla, 11, 617), palrgb[224]);
    EXPECT_EQ(GetPixel(pantalla, 402, 617), palrgb[224]);
    EXPECT_EQ(GetPixel(pantalla, 403, 617), palrgb[239]);
    EXPECT_EQ(GetPixel(pantalla, 785, 617), palrgb[239]);
    EXPECT_EQ(GetPixel(pantalla, 786, 617), CONTORNO);
    EXPECT_EQ(GetPixel(pantalla, 10, 617), CONTORNO);
}

TEST_F(Vista, ScaleBarOfOneToneIsOneSegmentAndOfNoShadeOnlyItsOutline)
{
    ponsombra(10, 20, PRUEBA_ORTO, PRUEBA_ORTO + 5);
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    // Five of the ten selected hours in each month make half shade, and 15 × 0.5 = 7.5 rounds down
    // to tone 7. As the lone tone it fills all 775 columns.
    EXPECT_EQ(cuentacolor(pantalla, 11, 617, 775, 1, palrgb[PAL_SOMBRA + 7]), 775);

    mapahoras[0][20][10] = mapahoras[1][20][10] = 0;
    iniciamapas();
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    EXPECT_EQ(cuentacolor(pantalla, 10, 614, 1, 8, CONTORNO), 8);
    EXPECT_EQ(cuentacolor(pantalla, 11, 614, 790, 8, CONTORNO), 0);
}

TEST_F(Vista, ScenePercentagesLeaveOutTheBackgroundPixels)
{
    // One model pixel, shaded half of every month's selected hours; all others background.
    fondo = PIXELES_MODELO - 1;
    // With fondo at all pixels but one, the divisor is a single pixel, so five of ten hours come
    // out as 50 %. Dividing by the whole picture would give almost nothing.
    ponsombra(400, 300, PRUEBA_ORTO, PRUEBA_ORTO + 5);
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    for (int m = 0; m < 12; m++) EXPECT_FLOAT_EQ(estad[3][m][0], 50.0f) << m;
    EXPECT_FLOAT_EQ(estad[3][12][0], 50.0f);
}

TEST_F(Vista, AreaPercentagesLeaveOutTheAreaBackgroundAndKeepTheBounds)
{
    pintarec = 3;
    xarea1 = 100, yarea1 = 100, xarea2 = 109, yarea2 = 109;
    for (int y = 100; y < 110; y++)
        for (int x = 100; x < 110; x++) mapahoras[3][y][x] = BIT_FONDO;
    // The background bit is cleared before the shade is planted; the other way round this line
    // would wipe the shade in that month. It leaves one model pixel among the hundred of the area,
    // whose bounds are inclusive.
    mapahoras[3][105][105] = 0;
    ponsombra(105, 105, PRUEBA_ORTO, PRUEBA_ORTO + 5);
    volcadopantv2(0, 0, 1, 0, pantcalend2);
    for (int m = 0; m < 12; m++) EXPECT_FLOAT_EQ(estad[2][m][0], 50.0f) << m;
    EXPECT_EQ(xarea1, 100);
    EXPECT_EQ(yarea2, 109);
    EXPECT_EQ(pescala, &escalacolor[2][0]);
    EXPECT_EQ(flags, 0u);
}

TEST_F(Vista, WholeSceneFlagUsesTheMainCalendarAndRestoresTheArea)
{
    pintarec = 3;
    xarea1 = 100, yarea1 = 100, xarea2 = 109, yarea2 = 109;
    // The shaded pixel lies outside the area, so its colour proves that the pass covered the scene
    // and not the area set above.
    ponsombra(700, 500, PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ);
    volcadopantv2(0, 0, 1, 1, pantcalend1);
    EXPECT_EQ(GetPixel(pantcalend1, 700, 500), palrgb[239]);
    EXPECT_EQ(xarea1, 100);
    EXPECT_EQ(xarea2, 109);
    EXPECT_EQ(pescala, &escalacolor[0][0]);
}

// Every pixel of a whole-scene pass has the colour the per-point queries and the tone rule give
// it, and the scale the totals that occur.
static void compruebacolores(const char* que)
{
    volcadopantv2(0, 0, 1, 1, pantcalend1);
    const uint8_t* imagen = imagenmodelo();
    int32_t distintos = 0, mayor[16] = {};
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            int32_t total = 0;
            for (uint8_t m = 0; m < MESES; m++) total += horassombpunto(m, x, y, 0);
            uint8_t tono = total > 0 ? tonosombra(total, hsolanual[0]) : 0;
            uint8_t entrada = total == 0 ? uint8_t(208 + (imagen[(599 - y) * 800 + x] >> 4))
                                         : uint8_t(224 + tono);
            // Mismatches are counted and asserted once, so that a broken rule gives one message
            // and not one for each pixel.
            distintos += GetPixel(pantcalend1, x, y) != palrgb[entrada];
            // A zero total also lands in tone 0 but can't raise its maximum, so mayor[t] == 0
            // means that no shaded pixel has that tone.
            if (total > mayor[tono]) mayor[tono] = total;
        }
    EXPECT_EQ(distintos, 0) << que;
    for (int32_t t = 0; t < 16; t++) {
        EXPECT_EQ(escalacolor[0][t], mayor[t] > 0 ? 224 + t : 0) << que << ", tone " << t;
        EXPECT_EQ(escalacolor[1][t], mayor[t]) << que << ", tone " << t;
    }
}

// Random shade over a random model picture; then a period of 61 hours (every day of January and
// April, one hour a day), where 15 x 61 / 61 is a quotient that single precision alone misses.
TEST_F(Vista, EveryPixelTakesTheToneOfItsTotalOrItsGrey)
{
    // The fixed seed repeats the same maps on each run.
    std::mt19937 azar(9);
    const uint32_t luz = ((1u << PRUEBA_LUZ) - 1u) << (PRUEBA_ORTO - 1);
    // About a third of the entries get no shade at all; in the rest the AND of two random words
    // leaves each daylight bit set with a chance of one in four, which spreads the totals over low
    // and middle tones.
    for (int32_t i = 0; i < MESES * PIXELES_MODELO; i++)
        pmapahoras[i] = azar() % 3 == 0 ? 0u : azar() & azar() & luz;
    for (int32_t i = 0; i < PIXELES_MODELO; i++) pdatiniu8[OFS_IMAGEN + i] = uint8_t(azar());
    compruebacolores("one day a month");
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    for (uint8_t d = 0; d < DIAS; d++) {
        onscrdias[0][d] = 1;
        numdiasportramo(d, 1, 0);
    }
    onscrdiastomask(0);
    for (uint8_t m = 0; m < MESES; m++) onscrmeses[0][m] = m == 0 || m == 3;
    // The end hour is exclusive, so the mask selects one hour, PRUEBA_ORTO + 2, whose bit is
    // PRUEBA_ORTO + 1. The random shade below is set on that same bit; 31 + 30 days with one hour
    // each make the 61.
    maskhoras[0] = actualizamaskhoras(PRUEBA_ORTO + 2, PRUEBA_ORTO + 3);
    for (uint8_t m : {uint8_t(0), uint8_t(3)})
        for (int32_t i = 0; i < PIXELES_MODELO; i++)
            (&mapahoras[m][0][0])[i] |= (azar() % 2) << (PRUEBA_ORTO + 1);
    compruebacolores("61 hours");
    EXPECT_EQ(hsolanual[0], 61);
    EXPECT_GT(escalacolor[1][15], 0) << "full shade occurs";
}
