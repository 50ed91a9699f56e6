// Sun and shade threshold layers: the mean daily hours against the minimum, the area calendar
// inside the area, which layers a request recomputes, the transparent reset, and the pass over
// the hour map against the per-point queries.
#include "capas_prueba.h"
#include "escena_prueba.h"

#include "app/pasadas.h"
#include "engine/umbrales.h"
#include "pantalla/estado.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/vista.h"

#include <random>
#include <vector>

static const uint32_t TESTIGO = 0x102030;  // a colour no pass paints

class Umbrales : public ::testing::Test {
protected:
    void SetUp() override
    {
        creacapasprueba();
        preparaescenaprueba(0x80);
        limhsoldia = limhsmbdia = chkhsoldia = chkhsmbdia = 0;
        reiniciacapas();
    }
};

static uint32_t sol(int32_t x, int32_t y) { return GetPixel(panthsoldia, x, y); }
static uint32_t sombra(int32_t x, int32_t y) { return GetPixel(panthsmbdia, x, y); }

// The scene's window is hours 8 to 17, ten hours a day, one selected day a month.
TEST_F(Umbrales, FourSunHoursADayAreMarkedBelowFiveAndNotBelowFour)
{
    ponsombra(30, 40, PRUEBA_ORTO, PRUEBA_ORTO + 6);  // 4 hours of sun a day
    ASSERT_EQ(horassolpunto(0, 30, 40, 0), 4);
    chkhsoldia = 1;
    struct Caso {
        uint8_t limite;
        bool marcado;
    };
    const Caso casos[] = {{0, false}, {4, false}, {5, true}, {11, true}};
    for (const Caso& c : casos) {
        limhsoldia = c.limite;
        chekhsolmin(xarea1, yarea1, xarea2 - xarea1, yarea2 - yarea1, 0, PIDE_SOL);
        EXPECT_EQ(sol(30, 40), c.marcado ? palrgb[PAL_SOL_MIN] : colork) << int(c.limite);
    }
    // A minimum of 0 marks nothing, not even a pixel without sun.
    ponsombra(31, 40, PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ);
    limhsoldia = 0;
    chekhsolmin(0, 0, 799, 599, 0, PIDE_SOL);
    EXPECT_EQ(cuentacolor(panthsoldia, 0, 0, 800, 600, colork), 800 * 600);
}

TEST_F(Umbrales, MeanOfJanuaryAndFebruaryPerSelectedDayIsTruncated)
{
    for (int m = 2; m < MESES; m++) onscrmeses[0][m] = 0;
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    for (uint8_t d = 0; d < DIAS; d++) {
        onscrdias[0][d] = 1;
        numdiasportramo(d, 1, 0);
    }
    onscrdiastomask(0);
    ponsombra(50, 60, PRUEBA_ORTO, PRUEBA_ORTO + 4);      // January: 6 sun hours a day
    mapahoras[1][60][50] |= 1u << (PRUEBA_ORTO + 4 - 1);  // February: one more hour of shade
    ASSERT_EQ(horassolpunto(0, 50, 60, 0), 186);
    ASSERT_EQ(horassolpunto(1, 50, 60, 0), 140);
    chkhsoldia = 1;
    limhsoldia = 5;  // (186 / 31 + 140 / 28) / 2 = 5: not below 5
    chekhsolmin(0, 0, 799, 599, 0, PIDE_SOL);
    EXPECT_EQ(sol(50, 60), colork);
    limhsoldia = 6;
    chekhsolmin(0, 0, 799, 599, 0, PIDE_SOL);
    EXPECT_EQ(sol(50, 60), palrgb[PAL_SOL_MIN]);
}

// The area calendar sees only hours 14 to 17, where these pixels have no shade.
static void definearea()
{
    pintarec = 3;
    xarea1 = 100, yarea1 = 100, xarea2 = 199, yarea2 = 149;
    horamin[2] = onscrhoras[1][0] = 14;
    maskhoras[1] = actualizamaskhoras(horamin[2], horamax[2]);
    for (int32_t x : {99, 100, 199, 200}) ponsombra(x, 120, PRUEBA_ORTO, PRUEBA_ORTO + 6);
}

TEST_F(Umbrales, InsideTheAreaTheAreaCalendarCountsWithinTheSameRecomputation)
{
    definearea();
    chkhsmbdia = 1;
    limhsmbdia = 3;  // main calendar: 6 shade hours a day; area calendar: none
    chekhsolmin(xarea1, yarea1, xarea2 - xarea1, yarea2 - yarea1, 0, PIDE_SOMBRA);
    EXPECT_EQ(sombra(99, 120), colork);
    EXPECT_EQ(sombra(100, 120), palrgb[PAL_SOMBRA_MIN]);
    EXPECT_EQ(sombra(199, 120), palrgb[PAL_SOMBRA_MIN]);
    EXPECT_EQ(sombra(200, 120), colork);
}

TEST_F(Umbrales, TheInAreaSwitchChangesOnlyTheAreaRectangle)
{
    definearea();
    chkhsmbdia = 1;
    limhsmbdia = 3;
    ponsombra(150, 120, 14, 18);  // 4 shade hours a day in the area's window
    SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
    chekhsolmin(xarea1, yarea1, xarea2 - xarea1, yarea2 - yarea1, 1, PIDE_SOMBRA);
    EXPECT_EQ(cuentacolor(panthsmbdia, 0, 0, 800, 600, TESTIGO), 800 * 600 - 100 * 50);
    EXPECT_EQ(cuentacolor(panthsmbdia, 100, 100, 100, 50, TESTIGO), 0);
    EXPECT_EQ(sombra(100, 120), palrgb[PAL_SOMBRA_MIN]);
    EXPECT_EQ(sombra(150, 120), colork);
}

TEST_F(Umbrales, ARequestForSunWithBothSwitchesOnLeavesTheShadeLayer)
{
    struct Caso {
        uint32_t peticion;
        bool solcambia, sombracambia;
    };
    const Caso casos[] = {{PIDE_SOL, true, false},
                          {PIDE_SOMBRA, false, true},
                          {PIDE_SOL | PIDE_SOMBRA, true, true},
                          {0, true, true}};
    chkhsoldia = chkhsmbdia = 1;
    limhsoldia = limhsmbdia = 2;
    for (const Caso& c : casos) {
        SDL_FillRect(panthsoldia, nullptr, TESTIGO);
        SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
        chekhsolmin(0, 0, 799, 599, 0, c.peticion);
        EXPECT_EQ(sol(5, 5) != TESTIGO, c.solcambia) << c.peticion;
        EXPECT_EQ(sombra(5, 5) != TESTIGO, c.sombracambia) << c.peticion;
    }
    chkhsmbdia = 0;  // a switch that is off keeps its layer whatever the request
    SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
    chekhsolmin(0, 0, 799, 599, 0, PIDE_SOL | PIDE_SOMBRA);
    EXPECT_EQ(sombra(5, 5), TESTIGO);
}

// The layers' reset of a new scene leaves both transparent, so a switch turned on with a
// minimum of 0 (which computes nothing) shows the scene layer untouched.
TEST_F(Umbrales, AfterTheResetASwitchWithNoMinimumCoversNothing)
{
    SDL_FillRect(panthsoldia, nullptr, TESTIGO);
    SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
    reiniciacapas();
    EXPECT_EQ(cuentacolor(panthsoldia, 0, 0, 800, 600, colork), 800 * 600);
    EXPECT_EQ(cuentacolor(panthsmbdia, 0, 0, 800, 600, colork), 800 * 600);
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    chkhsoldia = chkhsmbdia = 1;
    capason |= CAPA_SOL_MIN | CAPA_SOMBRA_MIN;
    regencapas(capason);
    EXPECT_EQ(GetPixel(pantalla, 400, 300), GetPixel(pantcalend1, 400, 300));
}

TEST_F(Umbrales, TheViewPassRefreshesTheLayersThatAreOnWithALimit)
{
    ponsombra(30, 40, PRUEBA_ORTO, PRUEBA_ORTO + 6);
    chkhsoldia = 1;
    limhsoldia = 5;
    chkhsmbdia = 1;  // no minimum: not refreshed
    SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
    volcadopantv2(0, 0, 1, 1, pantcalend1);
    EXPECT_EQ(sol(30, 40), palrgb[PAL_SOL_MIN]);
    EXPECT_EQ(sol(31, 40), colork);
    EXPECT_EQ(sombra(30, 40), TESTIGO);
    EXPECT_EQ(flags, 0u);
}

// With an area defined, a pass over the whole scene refreshes the whole picture (the area's
// pixels with the area calendar), a pass over the area only the area rectangle.
TEST_F(Umbrales, TheViewPassRefreshesTheWholePictureOrOnlyTheArea)
{
    definearea();
    chkhsmbdia = 1;
    limhsmbdia = 3;  // main calendar: 6 shade hours a day at row 120; area calendar: none
    struct Caso {
        uint8_t escena;
        SDL_Surface** destino;
        int32_t testigos;  // pixels left as they were
    };
    const Caso casos[] = {{1, &pantcalend1, 0}, {0, &pantcalend2, 800 * 600 - 100 * 50}};
    for (const Caso& c : casos) {
        SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
        volcadopantv2(0, 0, 1, c.escena, *c.destino);
        EXPECT_EQ(cuentacolor(panthsmbdia, 0, 0, 800, 600, TESTIGO), c.testigos) << int(c.escena);
        EXPECT_EQ(cuentacolor(panthsmbdia, 100, 100, 100, 50, TESTIGO), 0) << int(c.escena);
        EXPECT_EQ(sombra(100, 120), palrgb[PAL_SOMBRA_MIN]) << int(c.escena);
        EXPECT_EQ(sombra(199, 120), palrgb[PAL_SOMBRA_MIN]) << int(c.escena);
    }
    EXPECT_EQ(sombra(99, 120), TESTIGO) << "the area pass leaves the main calendar's pixels";
    SDL_FillRect(panthsmbdia, nullptr, TESTIGO);
    volcadopantv2(0, 0, 1, 1, pantcalend1);
    EXPECT_EQ(sombra(99, 120), colork);
    EXPECT_EQ(sombra(200, 120), colork);
}

// ---- the pass against the per-point queries -------------------------------------------------

// What the queries give for one pixel: the mean over the selected months of each month's hours
// per selected day, with the calendar the pixel uses.
static bool debajo(int32_t x, int32_t y, bool essol, uint8_t limite)
{
    uint8_t s = enarea(x, y) ? 1 : 0;
    int32_t total = 0, meses = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        meses += onscrmeses[s][m] != 0;
        int32_t dias = 0;
        for (uint8_t d = 0; d < diasdelmes(m); d++) dias += onscrdias[s][d] != 0;
        int32_t horas = essol ? horassolpunto(m, x, y, s) : horassombpunto(m, x, y, s);
        if (dias != 0) total += horas / dias;
    }
    int32_t media = meses != 0 ? total / meses : 0;
    return media < limite;
}

static void ponregistro(int32_t offset, int32_t valor)
{
    std::memcpy(reinterpret_cast<uint8_t*>(datosini) + offset, &valor, 4);
}

// Daylight that changes through the month (several segments), random shade and background
// words, random months, days, windows and area.
static void escenaazar(std::mt19937* azar)
{
    std::uniform_int_distribution<int> hora(0, 23), bit(0, 1), diez(0, 9);
    for (int m = 0; m < MESES; m++)
        for (int d = 0; d < diasdelmes(uint8_t(m)); d++) {
            ponregistro(OFS_ORTO + 4 * (31 * m + d), 5 + (d + m) / 9);
            ponregistro(OFS_LUZ + 4 * (31 * m + d), 9 + (d * 7 + m) / 31);
        }
    std::memset(tramosdias, 0, sizeof tramosdias);
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    iniciaseleccion();
    for (int s = 0; s < 2; s++) {
        for (int m = 0; m < MESES; m++) onscrmeses[s][m] = uint8_t(diez(*azar) < 7);
        onscrmeses[s][diez(*azar)] = 1;
        for (uint8_t d = 0; d < DIAS; d++)
            if (bit(*azar) && d != PRUEBA_DIA - 1) {
                onscrdias[s][d] = 1;
                numdiasportramo(d, 1, uint8_t(s));
            }
        onscrdiastomask(uint8_t(s));
        int a = 4 + diez(*azar) / 2, b = a + 6 + diez(*azar) / 3;
        onscrhoras[s][0] = horamin[1 + s] = uint8_t(a);
        onscrhoras[s][1] = horamax[1 + s] = uint8_t(b);
        maskhoras[s] = actualizamaskhoras(uint8_t(a), uint8_t(b));
    }
    uint32_t* w = pmapahoras;
    for (int32_t i = 0; i < MESES * PIXELES_MODELO; i++) {
        uint32_t v = (*azar)();
        switch (diez(*azar) % 4) {
        case 0: v = 0; break;
        case 1: v &= (*azar)(); break;
        case 2: v |= (*azar)(); break;
        default: break;
        }
        if (i % 97 == 0) v |= BIT_FONDO;
        w[i] = v;
    }
    pintarec = 3;
    xarea1 = 37 + diez(*azar), yarea1 = 11 + diez(*azar);
    xarea2 = 701 + diez(*azar), yarea2 = 301 + diez(*azar);
}

TEST_F(Umbrales, ThePassGivesWhatThePerPointQueriesGive)
{
    std::vector<uint8_t> marcas(PIXELES_MODELO);
    for (unsigned semilla : {1u, 2u, 3u}) {
        std::mt19937 azar(semilla);
        escenaazar(&azar);
        limhsoldia = uint8_t(3 + azar() % 3);
        limhsmbdia = uint8_t(2 + azar() % 3);
        std::fill(marcas.begin(), marcas.end(), 0);
        umbralesregion(0, 0, 799, 599, PIDE_SOL | PIDE_SOMBRA, marcas.data());
        int32_t diferentes = 0, marcadossol = 0, marcadossombra = 0;
        // Rows inside and outside the area, every column: the runs and their ends.
        for (int32_t y : {0, yarea1 - 1, yarea1, 150, yarea2, yarea2 + 1, 599})
            for (int32_t x = 0; x < ANCHO_MODELO; x++) {
                uint8_t b = marcas[size_t(y * ANCHO_MODELO + x)];
                bool s = debajo(x, y, true, limhsoldia), o = debajo(x, y, false, limhsmbdia);
                diferentes += ((b & MARCA_SOL) != 0) != s || ((b & MARCA_SOMBRA) != 0) != o;
                marcadossol += s;
                marcadossombra += o;
            }
        EXPECT_EQ(diferentes, 0) << "seed " << semilla;
        EXPECT_GT(marcadossol, 0) << "seed " << semilla;
        EXPECT_LT(marcadossol, 7 * 800) << "seed " << semilla;
        EXPECT_GT(marcadossombra, 0) << "seed " << semilla;
        EXPECT_LT(marcadossombra, 7 * 800) << "seed " << semilla;
    }
}

TEST_F(Umbrales, ThePassChangesOnlyTheAskedBitsOfItsRectangle)
{
    std::mt19937 azar(7);
    escenaazar(&azar);
    limhsoldia = limhsmbdia = 24;  // everything is below
    std::vector<uint8_t> marcas(PIXELES_MODELO, 0x80);
    umbralesregion(10, 20, 12, 21, PIDE_SOMBRA, marcas.data());
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            bool dentro = x >= 10 && x <= 12 && y >= 20 && y <= 21;
            ASSERT_EQ(marcas[size_t(y * ANCHO_MODELO + x)], dentro ? 0x80 | MARCA_SOMBRA : 0x80)
                << x << "," << y;
        }
}
