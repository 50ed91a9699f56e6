// Areas and marked points: the area test, the removal rule of a marked point, and the monthly
// figures of the pointed point and of the marked points.
#include "motor_prueba.h"

#include <gtest/gtest.h>

// enarea reads the shared rectangle and pintarec, so each check depends on the values set just
// before it. Both corners belong to the area: (30, 40) is in and (31, 40) is out.
TEST(Area, PixelsInsideTheDefinedRectangleBoundsIncluded)
{
    pintarec = 3;
    xarea1 = 10, yarea1 = 20, xarea2 = 30, yarea2 = 40;
    EXPECT_TRUE(enarea(10, 20));
    EXPECT_TRUE(enarea(30, 40));
    EXPECT_FALSE(enarea(31, 40));
    EXPECT_FALSE(enarea(10, 19));
    // The rectangle is unchanged and (15, 25) lies inside it, so the refusal can come only from
    // pintarec.
    pintarec = 2;
    EXPECT_FALSE(enarea(15, 25)) << "only a defined area counts";
    areacompleta();
    EXPECT_EQ(xarea1, 0);
    EXPECT_EQ(yarea1, 0);
    EXPECT_EQ(xarea2, 799);
    EXPECT_EQ(yarea2, 599);
    pintarec = 0;
}

// Replaces the marked points. The whole table is cleared first so that no coordinate of an earlier
// test survives, and the order of the list gives the indexes the tests expect.
static void ponclips(std::initializer_list<std::pair<int32_t, int32_t>> puntos)
{
    std::memset(xyclip, 0, sizeof xyclip);
    clips = 0;
    for (auto p : puntos) {
        xyclip[clips][0] = p.first;
        xyclip[clips][1] = p.second;
        clips++;
    }
}

TEST(Borraclip, NearestCandidateWithinEightPixelsLastAddedWinsTies)
{
    struct Caso {
        const char* que;
        std::initializer_list<std::pair<int32_t, int32_t>> puntos;
        int32_t x, y;
        // Index that buscaclip must return, or -1 when no point is near enough.
        int32_t quitado;
    };
    // The limit of 8 holds per axis, not for the distance: 8 and 8 is about 11.3 pixels away and
    // still counts. Distances between candidates are compared as whole numbers, so a later point
    // slightly farther away can win.
    const Caso casos[] = {
        {"9 pixels to the right", {{100, 100}}, 109, 100, -1},
        {"8 pixels to the right", {{100, 100}}, 108, 100, 0},
        {"8 and 8 on both axes", {{100, 100}}, 108, 92, 0},
        {"two at distance 5: the second", {{95, 100}, {105, 100}}, 100, 100, 1},
        {"distances 6, 2 and 4", {{100, 100}, {104, 100}, {110, 100}}, 106, 100, 1},
        {"3,4 gives 5 and 5,0 gives 5: the later", {{103, 104}, {105, 100}}, 100, 100, 1},
        {"2 and 2.83 truncated to 2 tie: the later",
         {{100, 102}, {102, 102}, {130, 130}},
         100,
         100,
         1},
    };
    for (const Caso& c : casos) {
        ponclips(c.puntos);
        EXPECT_EQ(buscaclip(c.x, c.y), c.quitado) << c.que;
    }
}

TEST(Borraclip, RemovalMovesTheLaterPointsDown)
{
    ponclips({{100, 100}, {104, 100}, {110, 100}});
    quitaclip(buscaclip(106, 100));
    EXPECT_EQ(clips, 2);
    EXPECT_EQ(xyclip[0][0], 100);
    EXPECT_EQ(xyclip[1][0], 110) << "the third point moves to the second place";
    quitaclip(-1);
    EXPECT_EQ(clips, 2) << "no candidate: nothing happens";

    // Removing the first of ten points makes all the others move: 2 to 10 end at indexes 0 to 8.
    ponclips({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}});
    quitaclip(0);
    EXPECT_EQ(clips, 9);
    EXPECT_EQ(xyclip[0][0], 2);
    EXPECT_EQ(xyclip[8][0], 10);
}

// June and January selected, daylight 8 to 20 every day, all days of both months selected.
static void preparapuntos(uint8_t inicio, uint8_t fin)
{
    Calendario c;
    c.orto = 8;
    c.luz = 12;
    c.diaref = 10;
    Bytes f = cabezaprueba(c, TIPO_CUADROS);
    // Day index 9 is the 10th, the reference day set in diaref, and its 12 frames match the 12
    // hours of daylight.
    for (int32_t m : {0, 5}) {
        pon32(&f, OFS_CUADROSMES + 4 * m, 12);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 9), 12);
    }
    std::memcpy(datosini, f.data(), TAM_DATOSINI);
    iniciamapas();
    iniciaseleccion();
    // Index 0 is the calendar of the scene and 1 that of the area. All 31 day slots are set for
    // both, yet the tests expect June to count 30 days.
    for (uint8_t s = 0; s < 2; s++) {
        std::memset(multdiastramo[s], 0, sizeof multdiastramo[s]);
        for (uint8_t d = 0; d < 31; d++) {
            onscrdias[s][d] = 1;
            numdiasportramo(d, 1, s);
        }
        onscrdiastomask(s);
    }
    // Only calendar 0 gets the test's window in onscrhoras; the area test relies on calendar 1
    // working with 8 to 20.
    onscrhoras[0][0] = horamin[1] = inicio;
    onscrhoras[0][1] = horamax[1] = fin;
    maskhoras[0] = actualizamaskhoras(inicio, fin);
    // Comes after the days and hours are set, since it totals them: a window of 10 to 14 gives 4 x
    // (31 + 30) = 244.
    hsolanual[0] = horasintervalo(0, 0, 0);
    hsolanual[1] = horasintervalo(1, 0, 0);
    pintarec = 0;
    areacompleta();
    clips = 0;
}

// Hour h is bit h - 1, so in a window of 10 to 14 these two leave hours 10 and 13 in the sun.
static const uint32_t H11 = 1u << 10, H12 = 1u << 11;

TEST(Punto, ShadeShareOfTheWindowWithinTheReferenceDaylight)
{
    preparapuntos(10, 14);
    // The map is indexed by month, row and column, while estadpunto takes x before y.
    mapahoras[5][50][60] = H11 | H12;
    estadpunto(60, 50, 0);
    EXPECT_EQ(estad[1][5][0], 50.0f) << "2 x 100 / (14 - 10)";
    EXPECT_EQ(estad[0][5][0], 60.0f) << "2 hours x 30 days";
    EXPECT_EQ(solenpunto[5], 60.0f) << "hours 10 and 13 x 30 days";
    EXPECT_EQ(estad[0][0][0], 0.0f) << "January's word is 0";
    EXPECT_EQ(estad[1][0][0], 0.0f);
    EXPECT_EQ(solenpunto[0], 4.0f * 31) << "sun hours also where the word is 0";
    EXPECT_EQ(estad[0][12][0], 60.0f);
    EXPECT_EQ(solenpunto[12], 60.0f + 124.0f);
    ASSERT_EQ(hsolanual[0], 4 * (31 + 30));
    // The annual share is weighted by hours: 6000 / 244 is about 24.6, where the mean of 50 and 0
    // would be 25.
    EXPECT_FLOAT_EQ(estad[1][12][0], 60.0f * 100.0f / float(4 * 61));
    EXPECT_EQ(estad[0][3][0], 0.0f) << "April is not selected";
    EXPECT_EQ(solenpunto[3], 0.0f);
}

TEST(Punto, PointerTruncatesAndMarkedPointsKeepTheFraction)
{
    // Three hours with one in shade give 33.33 percent, a share with a fraction to lose.
    preparapuntos(10, 13);
    mapahoras[5][50][60] = H11;
    estadpunto(60, 50, 0);
    EXPECT_EQ(estad[1][5][0], 33.0f);
    ponclips({{60, 50}});
    gporclip();
    EXPECT_FLOAT_EQ(porclip[0][5][0], 100.0f / 3.0f);
    EXPECT_EQ(hclip[0][5][0], 30.0f);
    EXPECT_EQ(hclip[0][5][3], 60.0f);
    EXPECT_EQ(hclip[0][12][0], 30.0f);
    EXPECT_FLOAT_EQ(porclip[0][12][0], 30.0f * 100.0f / float(hsolanual[0]));
    EXPECT_EQ(hclip[0][5][1] + hclip[0][5][2] + porclip[0][5][1] + porclip[0][5][2], 0.0f);
}

TEST(Punto, MarkedPointWithAnEmptyMonthStillGetsItsSunHours)
{
    preparapuntos(10, 14);
    ponclips({{300, 200}});  // never in shade
    gporclip();
    EXPECT_EQ(hclip[0][0][0], 0.0f);
    EXPECT_EQ(porclip[0][0][0], 0.0f);
    EXPECT_EQ(hclip[0][0][3], 4.0f * 31);
    EXPECT_EQ(hclip[0][5][3], 4.0f * 30);
    EXPECT_EQ(hclip[0][12][3], 4.0f * 61);
    EXPECT_EQ(hclip[0][3][3], 0.0f) << "April is not selected";
}

TEST(Punto, NoSelectedHoursGiveAnAnnualPercentageOfZero)
{
    preparapuntos(10, 14);
    mapahoras[5][50][60] = H11;
    // Overrides the 244 of the set-up. June still has 30 hours of shade, so an unguarded
    // percentage would divide by zero.
    hsolanual[0] = 0;
    estadpunto(60, 50, 0);
    EXPECT_EQ(estad[1][12][0], 0.0f);
    ponclips({{60, 50}});
    gporclip();
    EXPECT_EQ(porclip[0][12][0], 0.0f);
}

TEST(Punto, MarkedPointsInsideTheAreaUseTheAreaCalendar)
{
    preparapuntos(10, 14);
    // The area calendar keeps the window of the whole scene range (8 to 20) and June only.
    onscrmeses[1][0] = 0;
    pintarec = 3;
    xarea1 = 100, yarea1 = 100, xarea2 = 200, yarea2 = 200;
    // Both points hold the same word, so their results differ only through the calendar used: 2 of
    // 12 hours against 2 of 4.
    mapahoras[5][150][150] = H11 | H12;
    mapahoras[5][50][50] = H11 | H12;
    ponclips({{150, 150}, {50, 50}});
    gporclip();
    EXPECT_EQ(vclip[0], 1);
    EXPECT_EQ(vclip[1], 0);
    EXPECT_FLOAT_EQ(porclip[0][5][0], 200.0f / 12.0f) << "window 8 to 20";
    EXPECT_EQ(porclip[1][5][0], 50.0f) << "window 10 to 14";
    EXPECT_EQ(hclip[0][0][3], 0.0f) << "January is not in the area calendar";
    EXPECT_EQ(hclip[1][0][3], 4.0f * 31);
    pintarec = 0;
    areacompleta();
}
