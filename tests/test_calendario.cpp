// Calendar model: hour masks, daylight masks and segments, the per-segment day counts, the
// consistency checks of a selection, the hour limits and the initial selection of a scene.
#include "motor_prueba.h"

#include <gtest/gtest.h>

#include <random>

// Checks the calendar model on made-up scene headers. A test edits a header's bytes and passes it
// here, where it is copied to datosini and iniciaseleccion derives masks, segments, day counts and
// hour windows from it; later edits to the bytes have no effect until the next call. The segment
// starts and counts are zeroed first so that nothing of the previous scene remains. All results
// are globals, most indexed by selection 0 or 1, while horamin and horamax keep the scene at 0 and
// selection s at 1 + s.
static void ponescena(const Bytes& cabeza)
{
    std::memcpy(datosini, cabeza.data(), TAM_DATOSINI);
    std::memset(tramosdias, 0, sizeof tramosdias);
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    iniciaseleccion();
}

// Month and day count from 0, with 31 slots of 4 bytes for every month, even the short ones: March
// 11 is m 2, d 10, slot 72, byte 288 of each table. orto is the first hour of daylight and luz the
// number of hours.
static void pondia(Bytes* f, int32_t m, int32_t d, int32_t orto, int32_t luz)
{
    pon32(f, OFS_ORTO + 4 * (31 * m + d), orto);
    pon32(f, OFS_LUZ + 4 * (31 * m + d), luz);
}

// Every month with frames on day 15 only; March with three segments of daylight.
static Bytes cabezatramos()
{
    Bytes f = cabezaprueba(Calendario(), TIPO_CUADROS);
    for (int32_t m = 0; m < MESES; m++) {
        pon32(&f, OFS_CUADROSMES + 4 * m, 14);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 14), 14);
    }
    // Days 1 to 10 keep the default daylight of 6 + 14, so March's segments start at indices 0, 10
    // and 20.
    for (int32_t d = 10; d < 20; d++) pondia(&f, 2, d, 7, 12);
    for (int32_t d = 20; d < 31; d++) pondia(&f, 2, d, 5, 15);
    return f;
}

TEST(Mascaras, HourMasksOfAWindow)
{
    struct Caso {
        uint8_t inicio, fin;
        uint32_t mascara;
    };
    // Bit h - 1 stands for hour h and the end hour is left out: 7 to 20 sets bits 6 to 18. Hour 0
    // has no bit, so a start of 0 gives the same mask as 1. An empty or reversed window gives 0,
    // and an end past the 32 bits fills them without overflowing.
    const Caso casos[] = {{7, 20, 0x7FFC0},   {0, 3, 3},           {1, 3, 3},
                          {5, 5, 0},          {20, 7, 0},          {1, 25, 0xFFFFFF},
                          {24, 25, 0x800000}, {0, 255, 0xFFFFFFFF}};
    for (const Caso& c : casos)
        EXPECT_EQ(actualizamaskhoras(c.inicio, c.fin), c.mascara)
            << int(c.inicio) << ".." << int(c.fin);
}

TEST(Mascaras, DaylightMasksAndSegmentsOfTheScene)
{
    Bytes f = cabezatramos();
    // Daylight from 8 for 10 hours ends before 18, which sets bits 7 to 16. This one different day
    // also splits January into three segments.
    pondia(&f, 0, 4, 8, 10);
    ponescena(f);
    EXPECT_EQ(maskanual[0][4], 0x1FF80u) << "hours 8 to 17";
    EXPECT_EQ(maskanual[1][28], 0u) << "February has no day 29";
    struct Caso {
        uint8_t mes, tramos;
        uint8_t inicios[3];
    };
    const Caso casos[] = {
        {1, 1, {0}},          // 28 equal days: the segment of days 29 to 31 is not counted
        {5, 1, {0}},          // 30 equal days
        {6, 1, {0}},          // 31 equal days
        {2, 3, {0, 10, 20}},  // March: 6+14, then 7+12 from day 11, then 5+15 from day 21
        {0, 3, {0, 4, 5}},    // January: day 5 differs
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(tramosmeses[c.mes], c.tramos) << int(c.mes);
        // Only the counted segments are compared; the start that February's missing days may leave
        // behind them is not.
        for (int k = 0; k < c.tramos; k++)
            EXPECT_EQ(tramosdias[c.mes][k], c.inicios[k]) << int(c.mes) << " " << k;
    }
    // Each pair holds the first and last day of a segment: a day belongs to the last segment that
    // starts on or before it.
    const uint8_t dias[] = {0, 9, 10, 19, 20, 30};
    const uint8_t tramos[] = {0, 0, 1, 1, 2, 2};
    for (int i = 0; i < 6; i++) EXPECT_EQ(tramodedia(2, dias[i]), tramos[i]) << int(dias[i]);
}

TEST(Tramos, DaysAMonthLacksNeverCountAndRemovalStopsAtZero)
{
    ponescena(cabezatramos());
    // Holds both selections, so the final comparison also shows that changes to selection 0 leave
    // selection 1 alone.
    uint8_t antes[2][12][31];
    std::memcpy(antes, multdiastramo, sizeof antes);
    EXPECT_EQ(multdiastramo[0][2][1], 1) << "the reference day 15 is in March's second segment";

    numdiasportramo(30, 1, 0);  // day 31
    // February, April, June, September and November.
    const uint8_t sin31[] = {1, 3, 5, 8, 10};
    for (uint8_t m : sin31)
        EXPECT_EQ(std::memcmp(multdiastramo[0][m], antes[0][m], 31), 0) << int(m);
    EXPECT_EQ(multdiastramo[0][0][0], 2);
    EXPECT_EQ(multdiastramo[0][2][2], 1) << "day 31 of March joins its last segment";
    numdiasportramo(28, 1, 0);  // day 29
    EXPECT_EQ(std::memcmp(multdiastramo[0][1], antes[0][1], 31), 0);
    EXPECT_EQ(multdiastramo[0][2][2], 2);
    // Taking the days off must undo the additions exactly, and in months without those days
    // neither step may change a count.
    numdiasportramo(28, 0, 0);
    numdiasportramo(30, 0, 0);
    EXPECT_EQ(std::memcmp(multdiastramo, antes, sizeof antes), 0);

    numdiasportramo(3, 0, 1);  // nobody counted day 4 in March's first segment
    EXPECT_EQ(multdiastramo[1][2][0], 0);
    EXPECT_EQ(multdiastramo[1][0][0], 0) << "January's only segment was 1 (day 15), now 0";
    // January's count is already 0 here; a plain subtraction would wrap round.
    numdiasportramo(3, 0, 1);
    EXPECT_EQ(multdiastramo[1][0][0], 0);
}

// Replaces the selected months but touches only their flags: masks and hour limits stay as they
// were until the caller has them worked out again.
static void seleccionameses(uint8_t s, std::initializer_list<uint8_t> meses)
{
    std::memset(onscrmeses[s], 0, 12);
    for (uint8_t m : meses) onscrmeses[s][m] = 1;
}

TEST(Checkcalend, MonthsOfThirtyOneDaysGuardDay31AndFebruaryGuardsItsLastDays)
{
    struct Caso {
        const char* que;
        std::initializer_list<uint8_t> meses;
        bool dia31, dia29;
        uint8_t mes, dia, valor;
        uint8_t resultado;
        bool quedan31, quedan29;
    };
    // The result is 1 when a day is requested that none of the selected months has, such as day 31
    // with February and June. In the other cases it is 0, and days that no month left in the
    // selection has are cleared: without January, April still holds day 29 but not day 31.
    const Caso casos[] = {
        {"February and June, select day 31", {1, 5}, false, false, 0, 30, 1, 1, false, false},
        {"February only, select day 30", {1}, false, false, 0, 29, 1, 1, false, false},
        {"January and April, deselect January", {0, 3}, true, false, 0, 0, 0, 0, false, false},
        {"January and April, deselect day 1", {0, 3}, true, true, 0, 0, 0, 0, false, true},
        {"January selected: any request passes", {0}, true, true, 0, 30, 1, 0, true, true},
        {"April only, select day 30", {3}, false, false, 0, 29, 1, 0, false, false},
        {"February and April, select February keeps 29", {3}, false, true, 1, 0, 1, 0, false, true},
        {"February and April, deselect April clears 29-31",
         {1, 3},
         true,
         true,
         3,
         0,
         0,
         0,
         false,
         false},
        {"February only, request February", {1}, true, true, 1, 0, 1, 0, false, false},
    };
    for (const Caso& c : casos) {
        // checkcalend changes flags, counts and masks, so every case needs a fresh scene.
        ponescena(cabezatramos());
        seleccionameses(0, c.meses);
        onscrdias[0][30] = c.dia31;
        onscrdias[0][28] = c.dia29;
        // The counts must follow the flags set by hand; otherwise clearing a day would have
        // nothing to take off and the check on January would fail.
        if (c.dia31) numdiasportramo(30, 1, 0);
        if (c.dia29) numdiasportramo(28, 1, 0);
        onscrdiastomask(0);
        // January has all 31 days, so its count moves with each day cleared: days 15, 29 and 31
        // give 3, and losing the last two leaves 1.
        const uint8_t eneroantes = multdiastramo[0][0][0];
        EXPECT_EQ(checkcalend(c.mes, c.dia, c.valor, 0), c.resultado) << c.que;
        EXPECT_EQ(onscrdias[0][30] != 0, c.quedan31) << c.que;
        EXPECT_EQ(onscrdias[0][28] != 0, c.quedan29) << c.que;
        int quitados = (c.dia31 && !c.quedan31) + (c.dia29 && !c.quedan29);
        EXPECT_EQ(multdiastramo[0][0][0], eneroantes - quitados)
            << c.que << ": the cleared days leave the counts";
        EXPECT_EQ(maskonscrdias[0] >> 30 & 1, uint32_t(c.quedan31)) << c.que;
    }
}

TEST(Horaslimites, FebruarySlotOfDay30LowersTheEarliestHourToZero)
{
    ponescena(cabezatramos());
    seleccionameses(0, {1, 2});
    // Day 30 joins the already selected day 15. February's slot for it holds no daylight and reads
    // as hour 0, while March 30 ends at 5 + 15 = 20.
    onscrdias[0][29] = 1;
    acotahoras(0);
    EXPECT_EQ(hlimite[0][0], 0);
    EXPECT_EQ(hlimite[0][1], 20);
    EXPECT_EQ(onscrhoras[0][0], 6) << "a limit below the start leaves the start";
    EXPECT_EQ(horamin[1], onscrhoras[0][0]);
    EXPECT_EQ(maskhoras[0], actualizamaskhoras(onscrhoras[0][0], onscrhoras[0][1]));
}

TEST(Horaslimites, TheWindowIsClampedAndNeverEmpty)
{
    struct Caso {
        uint8_t inicio, fin;
        uint8_t esperado0, esperado1;
    };
    // Selection: January day 15 only, daylight 6 to 20.
    const Caso casos[] = {{8, 12, 8, 12},   {2, 23, 6, 20},   {21, 23, 6, 20}, {3, 4, 6, 20},
                          {12, 12, 12, 13}, {20, 20, 20, 21}, {15, 9, 15, 16}, {255, 255, 6, 20}};
    // The daylight limits are 6 and 20. A start past 20 goes back to 6, and an end before 6 goes
    // to 20, so 3 to 4 becomes the whole range. An end not after the start becomes start + 1,
    // which is why 20 to 20 gives 21, one past the limit.
    for (const Caso& c : casos) {
        ponescena(cabezatramos());
        seleccionameses(1, {0});
        onscrhoras[1][0] = c.inicio;
        onscrhoras[1][1] = c.fin;
        acotahoras(1);
        EXPECT_EQ(onscrhoras[1][0], c.esperado0) << int(c.inicio) << ".." << int(c.fin);
        EXPECT_EQ(onscrhoras[1][1], c.esperado1) << int(c.inicio) << ".." << int(c.fin);
        EXPECT_LT(onscrhoras[1][0], onscrhoras[1][1]);
        EXPECT_EQ(horamax[2], onscrhoras[1][1]);
    }
}

TEST(Seleccion, TheHourRangeEndsAtTheFramesOfTheDayNotOfTheMonth)
{
    // Two computed days a month, 14 frames each from hour 6: the month holds 28 frames.
    Bytes f = cabezaprueba(Calendario(), TIPO_CUADROS);
    // The reference day is stored counting from 1, so 8 is index 7 in the day tables.
    pon32(&f, OFS_DIAREF, 8);
    for (int32_t m = 0; m < MESES; m++) {
        if (m == 4) continue;  // May has no data
        pon32(&f, OFS_CUADROSMES + 4 * m, 28);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 7), 14);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 21), 14);
    }
    pondia(&f, 7, 7, 5, 16);  // August 8: frames from hour 5, daylight to 21
    pon32(&f, OFS_CUADROSDIA + 4 * (31 * 7 + 7), 15);
    ponescena(f);
    EXPECT_EQ(horamin[0], 5);
    // The month's 28 frames would give 5 + 28 = 33, and the daylight of August 8 would give 21.
    EXPECT_EQ(horamax[0], 20) << "5 + 15 frames";
    EXPECT_EQ(tramoshoras, 15);
    EXPECT_EQ(horastope[0], 5);
    EXPECT_EQ(horastope[1], 20);
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(onscrhoras[s][0], 5);
        EXPECT_EQ(onscrhoras[s][1], 20);
        EXPECT_EQ(maskhoras[s], 0x7FFF0u);
        EXPECT_EQ(hlimite[s][0], 5);
        // August's daylight to 21 does not raise the limit above the last hour with frames.
        EXPECT_EQ(hlimite[s][1], 20);
        EXPECT_EQ(onscrmeses[s][4], 0);
        EXPECT_EQ(onscrmeses[s][3], 1);
        EXPECT_EQ(onscrdias[s][7] + onscrdias[s][21], 2);
        EXPECT_EQ(onscrdias[s][14], 0);
        EXPECT_EQ(maskonscrdias[s], 1u << 7 | 1u << 21);
        EXPECT_EQ(multdiastramo[s][0][0], 2) << "both days shown selected are counted";
        EXPECT_EQ(mesvalido[s][4], 0);
        EXPECT_EQ(mesvalido[s][0], 1);
    }
    // ortaso comes from daylight alone: January 6 + 14 = 20, August 5 + 16 = 21.
    EXPECT_EQ(ortaso[0][0], 6);
    EXPECT_EQ(ortaso[0][1], 20);
    EXPECT_EQ(ortaso[7][0], 5);
    EXPECT_EQ(ortaso[7][1], 21);
}

TEST(Seleccion, EveryDayShownSelectedIsCountedAndTakingOneOffKeepsTheOthers)
{
    // Days 8 (the reference day) and 22 with frames; March has its daylight change on day 16,
    // so its two days fall into two segments.
    Bytes f = cabezaprueba(Calendario(), TIPO_CUADROS);
    pon32(&f, OFS_DIAREF, 8);
    for (int32_t m = 0; m < MESES; m++) {
        pon32(&f, OFS_CUADROSMES + 4 * m, 28);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 7), 14);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 21), 14);
    }
    for (int32_t d = 15; d < 31; d++) pondia(&f, 2, d, 7, 12);
    ponescena(f);
    for (uint8_t s = 0; s < 2; s++) {
        ASSERT_EQ(tramosmeses[2], 2);
        EXPECT_EQ(multdiastramo[s][0][0], 2) << "January: one segment holding both days";
        EXPECT_EQ(multdiastramo[s][2][0], 1) << "March: day 8 in the first segment";
        // Had only the reference day been counted at the start, taking day 22 off would bring
        // January to 0 with day 8 still shown selected.
        EXPECT_EQ(multdiastramo[s][2][1], 1) << "March: day 22 in the second";
        // Taking day 22 off, as its click does, leaves day 8 counted.
        numdiasportramo(21, 0, s);
        onscrdias[s][21] = 0;
        EXPECT_EQ(multdiastramo[s][0][0], 1);
        EXPECT_EQ(multdiastramo[s][2][0], 1);
        EXPECT_EQ(multdiastramo[s][2][1], 0);
    }
}

TEST(Seleccion, AnEndPast255IsComparedWholeAndKeptIn8Bits)
{
    // January 1: 20 frames from hour 2 (end 22); January 2: 20 frames from hour 250 (end 270,
    // which is later than 22 and is kept as 270 - 256 = 14).
    Bytes f = cabezaprueba(Calendario(), TIPO_CUADROS);
    pon32(&f, OFS_CUADROSMES, 40);
    pon32(&f, OFS_CUADROSDIA + 4 * 0, 20);
    pon32(&f, OFS_CUADROSDIA + 4 * 1, 20);
    pondia(&f, 0, 0, 2, 14);
    pondia(&f, 0, 1, 250, 14);
    ponescena(f);
    EXPECT_EQ(horamin[0], 2);
    // Compared after the cut to 8 bits, 14 would lose to 22 and the range would end at 22.
    EXPECT_EQ(horamax[0], 14);
    // The length uses the kept values: 14 - 2.
    EXPECT_EQ(tramoshoras, 12);
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(onscrhoras[s][1], 14) << s;
        EXPECT_EQ(hlimite[s][1], 14) << s;
        EXPECT_EQ(horamax[1 + s], 14) << s;
    }
}

TEST(Seleccion, ASceneWithoutFramesGetsTheWholeDay)
{
    // The header has daylight but no frames, so the range falls back to 0 to 24 instead of staying
    // empty.
    ponescena(cabezaprueba(Calendario(), TIPO_CUADROS));
    EXPECT_EQ(horamin[0], 0);
    EXPECT_EQ(horamax[0], 24);
    EXPECT_EQ(tramoshoras, 24);
    EXPECT_LT(onscrhoras[0][0], onscrhoras[0][1]);
}

// Calendars that break the scene's rules: daylight in the slots of days a month lacks, days
// without daylight, garbage hours. Segment counts never wrap and every index stays in 0..30.
TEST(Tramos, BrokenCalendarsKeepEverySegmentIndexInsideTheMonth)
{
    Bytes f = cabezatramos();
    // One run now fills all 31 slots, yet February still has one segment taken off for its missing
    // days, which leaves 0.
    pondia(&f, 1, 28, 6, 14);  // February 29 to 31 like February 28: no extra segment
    pondia(&f, 1, 29, 6, 14);
    pondia(&f, 1, 30, 6, 14);
    for (int32_t d = 0; d < 31; d++) pondia(&f, 3, d, 0, 0);  // April without daylight
    // Dark days open no segment: July's first starts at index 3 with 6 + 14, the second at 10 with
    // 7 + 12.
    for (int32_t d = 0; d < 3; d++) pondia(&f, 6, d, 0, 0);   // July's first days dark
    for (int32_t d = 10; d < 31; d++) pondia(&f, 6, d, 7, 12);
    ponescena(f);
    EXPECT_EQ(tramosmeses[1], 0) << "1 segment minus the uncounted one";
    EXPECT_EQ(tramosmeses[3], 0) << "no daylight: no segment, no wrap below 0";
    EXPECT_EQ(tramosmeses[6], 2);
    EXPECT_EQ(tramosdias[6][0], 3);
    EXPECT_EQ(tramodedia(6, 0), 0) << "a dark day before the first segment start joins segment 0";

    std::mt19937 azar(7);
    for (int vuelta = 0; vuelta < 20; vuelta++) {
        // Sunrise runs from -5 to 34 and daylight up to 299 hours, with about one day in four
        // dark.
        for (int32_t m = 0; m < MESES; m++)
            for (int32_t d = 0; d < 31; d++)
                pondia(&f, m, d, int32_t(azar() % 40) - 5, azar() % 4 ? int32_t(azar() % 300) : 0);
        // 0 to 39, so the reference day can also fall outside the month.
        pon32(&f, OFS_DIAREF, int32_t(azar() % 40));
        ponescena(f);
        for (uint8_t m = 0; m < MESES; m++) {
            ASSERT_LE(tramosmeses[m], 31);
            for (uint8_t d = 0; d < 31; d++) {
                ASSERT_LT(tramodedia(m, d), 31);
                // A month without counted segments still gets an index, so a count of 0 is let
                // through.
                ASSERT_TRUE(tramosmeses[m] == 0 || tramodedia(m, d) < tramosmeses[m]);
            }
        }
        // Runs every day through both directions, adding in selection 0 and removing in selection
        // 1, to exercise the indexing; the counts themselves are not compared.
        for (uint8_t d = 0; d < 31; d++) {
            numdiasportramo(d, 1, 0);
            numdiasportramo(d, 0, 1);
        }
        // Even with garbage limits the window must keep at least one hour.
        acotahoras(0);
        EXPECT_LT(onscrhoras[0][0], onscrhoras[0][1]);
    }
}
