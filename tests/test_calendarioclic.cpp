// Calendar clicks and hour arrows through the main loop's frame with pushed releases: the cell
// under the pointer, the guards of months, days and hours, what is redrawn at once, and the
// recolouring that follows a run of clicks once.
#include "eventos_prueba.h"

#include "app/calendarioclic.h"
#include "render/capas.h"
#include "render/vista.h"

#include <random>

// A redraw paints over the mark, so a pixel that still has this colour shows that nothing was
// drawn there since it was set.
static const uint32_t MARCA = 0x0A0B0C;  // painted where a redraw must, or must not, reach

// A person's click: the pointer moves there, the left button is released.
static void clic(Punto p)
{
    mueve(p.x, p.y);
    // The release waits for the next cuadroprincipal, so a test reads the result of a click only
    // after running a frame.
    empuja(suelta(p.x, p.y));
}

// Marks on both panels and both hour bars, each inside a cell's fill.
static const Punto MARCAS_PANELES[] = {{1, 657}, {449, 657}};
// Index 0 is the main calendar's bar and 1 the area's, which lets the tests reach the other one as
// 1 - index.
static const Punto MARCAS_BARRAS[] = {{18, 734}, {466, 734}};
static void marca(Punto p) { Pinta_Rectangulo(pantalla, p.x, p.y, 2, 1, MARCA); }
static bool marcado(Punto p) { return GetPixel(pantalla, p.x, p.y) == MARCA; }

// Changes a 32-bit field of the loaded scene record.
static void ponendatos(int32_t offset, int32_t valor)
{
    // The offset counts bytes, so callers multiply an element's index by 4. Values derived from
    // the record earlier are not refreshed by this write.
    std::memcpy(reinterpret_cast<uint8_t*>(datosini) + offset, &valor, 4);
}

// Months count from 0. Only the flags change; the day counts, masks and hour limits stay as they
// were.
static void seleccionameses(uint8_t k, std::initializer_list<int> meses)
{
    std::memset(onscrmeses[k], 0, sizeof onscrmeses[k]);
    for (int m : meses) onscrmeses[k][m] = 1;
}

// The day counts from 0 here but from 1 in celdadia: seleccionadia(0, 30) and celdadia(0, 31) are
// the same day. Writing the flag directly skips the click handler, so the segment counts and the
// day mask must be updated by hand to agree with it.
static void seleccionadia(uint8_t k, uint8_t d)
{
    onscrdias[k][d] = 1;
    numdiasportramo(d, 1, k);
    onscrdiastomask(k);
}

class Clics : public ::testing::Test {
protected:
    // The table tests call this again for each case, so that no selection, timer or lost mark
    // carries over from the one before. The marks go last, or the drawing done by the preparation
    // could cover them.
    void SetUp() override
    {
        preparabucleprueba();
        tiempo = 100;
        reiniciacapas();
        for (Punto p : MARCAS_PANELES) marca(p);
        for (Punto p : MARCAS_BARRAS) marca(p);
    }
};

// ---- Cells ----

struct Comprobacion {
    // Null in the entries a case leaves out, which the test then skips.
    const uint8_t* byte;
    uint8_t valor;
};

// One click on a panel. prepara runs after SetUp and before the click, and comprueba holds flags
// to read after one frame.
struct CasoCelda {
    const char* nombre;
    void (*prepara)();
    Punto donde;
    bool atendida;  // both panels and the calendar's bar redrawn, recolouring scheduled
    // 0 main, 1 area: chooses which bar mark must vanish and which of tiempo2 and tiempo3 must be
    // running.
    uint8_t calendario;
    Comprobacion comprueba[2];
};

static void nada() {}
static void solomarzo() { seleccionameses(0, {2}); }
// Index 5 is June. Its flag is cleared too, so that the click is an attempt to bring the month in,
// which must be refused.
static void juniosincuadros()
{
    ponendatos(OFS_CUADROSMES + 4 * 5, 0);
    onscrmeses[0][5] = 0;
}
static void marzofuera() { onscrmeses[0][2] = 0; }
// Once January is out only April remains, and with 30 days it cannot keep day 31 selected.
static void eneroabrilydia31()
{
    seleccionameses(0, {0, 3});
    seleccionadia(0, 30);
}
static void solofebrero() { seleccionameses(0, {1}); }
static void soloabril() { seleccionameses(0, {3}); }
static void dia3() { seleccionadia(0, 2); }
// No day equals 0, so the reference day's guard cannot act and day 15 stays only because it is the
// last one selected. The case with dia3 is the reverse: another day is selected, so only the
// reference guard holds day 15.
static void sinreferencia() { ponendatos(OFS_DIAREF, 0); }
// Gives the state of a finished rubber band without dragging one. The tests rely on (150, 150)
// lying inside this rectangle and (50, 50) outside it.
static void conarea()
{
    pintarec = AREA_DEFINIDA;
    xarea1 = 100, yarea1 = 100, xarea2 = 300, yarea2 = 200;
}

// clang-format off
static const CasoCelda CELDAS[] = {
    {"the only month",                   solomarzo,        celdames(0, 2),  false, 0, {{&onscrmeses[0][2], 1}}},
    {"a month without frames",           juniosincuadros,  celdames(0, 5),  false, 0, {{&onscrmeses[0][5], 0}}},
    {"a month out",                      nada,             celdames(0, 2),  true,  0, {{&onscrmeses[0][2], 0}}},
    {"a month back in",                  marzofuera,       celdames(0, 2),  true,  0, {{&onscrmeses[0][2], 1}}},
    {"January out clears day 31",        eneroabrilydia31, celdames(0, 0),  true,  0, {{&onscrmeses[0][0], 0},
                                                                                  {&onscrdias[0][30], 0}}},
    {"day 30 refused, only February",    solofebrero,      celdadia(0, 30), false, 0, {{&onscrdias[0][29], 0}}},
    {"day 31 refused, a short month",    soloabril,        celdadia(0, 31), false, 0, {{&onscrdias[0][30], 0}}},
    {"a day in",                         nada,             celdadia(0, 3),  true,  0, {{&onscrdias[0][2], 1}}},
    {"a day out",                        dia3,             celdadia(0, 3),  true,  0, {{&onscrdias[0][2], 0}}},
    {"the reference day stays",          dia3,             celdadia(0, 15), true,  0, {{&onscrdias[0][14], 1}}},
    {"the last selected day stays",      sinreferencia,    celdadia(0, 15), true,  0, {{&onscrdias[0][14], 1}}},
    {"column 10, row 3 has no day",      nada,             {325, 719}, false, 0, {{&onscrdias[0][30], 0}}},
    {"y 719 is still a cell",            nada,             {100, 719}, true,  0, {{&onscrdias[0][3], 1}}},
    {"y 720 is the arrows' row",         nada,             {100, 720}, false, 0, {{&onscrdias[0][3], 0}}},
    {"column 11 does nothing",           nada,             {352, 680}, false, 0, {{&onscrdias[0][30], 0}}},
    {"column 13 does nothing",           nada,             {447, 680}, false, 0, {{&onscrmeses[1][0], 1}}},
    {"an area month without an area",    nada,             celdames(1, 2),  true,  1, {{&onscrmeses[1][2], 0},
                                                                                  {&onscrmeses[0][2], 1}}},
    {"an area day without an area",      nada,             celdadia(1, 3),  true,  1, {{&onscrdias[1][2], 1},
                                                                                  {&onscrdias[0][2], 0}}},
    {"an area day with an area",         conarea,          celdadia(1, 3),  true,  1, {{&onscrdias[1][2], 1}}},
    {"the area's reference day stays",   nada,             celdadia(1, 15), true,  1, {{&onscrdias[1][14], 1}}},
};
// clang-format on
static_assert(PRUEBA_DIA == 15, "the reference day of the cases above");

// Each case gets a fresh state, one click and one frame. A click that is attended redraws and
// schedules even when a guard leaves the flag as it was, as with the reference day; a refused one
// must leave all four marks in place.
TEST_F(Clics, CellReleasesAsATable)
{
    for (const CasoCelda& c : CELDAS) {
        SetUp();
        c.prepara();
        const bool area = pintarec == AREA_DEFINIDA;
        clic(c.donde);
        cuadroprincipal();
        for (const Comprobacion& k : c.comprueba)
            if (k.byte) {
                EXPECT_EQ(*k.byte, k.valor) << c.nombre;
            }
        // These two timers belong to the hour arrows, so a cell must never start them.
        EXPECT_EQ(tiempo1 + tiempo4, 0u) << c.nombre;
        // Both panels are redrawn whichever calendar was clicked, but of the bars only that
        // calendar's own.
        for (Punto p : MARCAS_PANELES) EXPECT_EQ(marcado(p), !c.atendida) << c.nombre;
        EXPECT_EQ(marcado(MARCAS_BARRAS[c.calendario]), !c.atendida) << c.nombre;
        EXPECT_TRUE(marcado(MARCAS_BARRAS[1 - c.calendario])) << c.nombre;
        uint32_t propio = c.calendario == 0 ? tiempo2 : tiempo3;
        uint32_t otro = c.calendario == 0 ? tiempo3 : tiempo2;
        EXPECT_EQ(propio > 0, c.atendida) << c.nombre;
        EXPECT_EQ(otro, 0u) << c.nombre;
        // A click on the area calendar starts its timer in any case, but suspends the readout only
        // if there is an area to recolour.
        EXPECT_EQ(espera, c.atendida && (c.calendario == 0 || area) ? 1 : 0) << c.nombre;
        // The frame must leave no pending cell behind, whether the click was attended or not.
        EXPECT_EQ(calx, 0);
        EXPECT_EQ(caly, 0);
    }
}

// A day in or out enters the segment counts that the engine multiplies by, and the day mask.
TEST_F(Clics, DayClicksKeepTheSegmentCountsAndTheDayMask)
{
    // Index 3 is April. It has no day 31, so its count stays at 1 throughout while January's goes
    // from 1 to 2 and back.
    EXPECT_EQ(multdiastramo[0][3][0], 1);
    clic(celdadia(0, 31));  // day 31 joins the months that have it and no other
    cuadroprincipal();
    EXPECT_EQ(multdiastramo[0][0][0], 2);
    EXPECT_EQ(multdiastramo[0][3][0], 1);
    // Bit d - 1 stands for day d: bit 30 is day 31 and bit 14 the reference day.
    EXPECT_EQ(maskonscrdias[0], (1u << 30) | (1u << (PRUEBA_DIA - 1)));
    clic(celdadia(0, 31));
    cuadroprincipal();
    EXPECT_EQ(multdiastramo[0][0][0], 1);
    EXPECT_EQ(maskonscrdias[0], 1u << (PRUEBA_DIA - 1));
}

// A month change clamps its window into the hours of what stays selected: the hour bar of the
// calendar is redrawn with the window.
TEST_F(Clics, MonthClickClampsTheWindowIntoTheSelectedDaylight)
{
    // The table has 31 entries for each month, so June's 15th is entry 31 * 5 + 14 = 169, at byte
    // 676 from the start of the table.
    ponendatos(OFS_ORTO + 4 * (31 * 5 + PRUEBA_DIA - 1),
               PRUEBA_ORTO - 2);  // June's 15th starts earlier
    // The window is moved to 6 by hand, in both of its copies, because the selection was prepared
    // before the record changed.
    onscrhoras[0][0] = horamin[1] = PRUEBA_ORTO - 2;
    clic(celdames(0, 5));  // June out
    cuadroprincipal();
    // Without June the earliest selected daylight starts at 8, so the limit rises from 6 to 8 and
    // the window's start is pushed up with it.
    EXPECT_EQ(hlimite[0][0], PRUEBA_ORTO);
    EXPECT_EQ(onscrhoras[0][0], PRUEBA_ORTO);
    EXPECT_EQ(horamin[1], PRUEBA_ORTO);
    EXPECT_EQ(maskhoras[0], actualizamaskhoras(PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ));
}

// While a rubber band is anchored or dragged the cells and arrows ignore a release.
TEST_F(Clics, NoCellNorArrowWhileARubberBandIsAnchoredOrDragged)
{
    for (uint8_t estado : {uint8_t(AREA_ANCLADA), uint8_t(AREA_ARRASTRANDO)}) {
        pintarec = estado;
        // The handlers are called directly with a pointer position, without events or a frame.
        // This cell would otherwise take March out.
        xm = celdames(0, 2).x, ym = celdames(0, 2).y;
        sueltacalendario();
        // This is the arrow that moves the main start later; unguarded it would raise horamin[1]
        // from 8 to 9.
        xm = 12, ym = 728;
        sueltaflechas();
        EXPECT_EQ(onscrmeses[0][2], 1) << int(estado);
        EXPECT_EQ(horamin[1], PRUEBA_ORTO) << int(estado);
        EXPECT_EQ(tiempo1 + tiempo2, 0u) << int(estado);
    }
    // pintarec is global and outlives the test, so the band must not stay in its dragging state.
    pintarec = AREA_NINGUNA;
}

// ---- Hour arrows ----

struct CasoFlecha {
    const char* nombre;
    uint8_t k;  // 1 main, 2 area
    uint8_t inicio, fin;
    Punto donde;
    // Whether the point hits an arrow, not whether the hour moves: an arrow at its bound is still
    // drawn pressed and still starts its timer.
    bool pulsada;
    uint8_t inicioesperado, finesperado;
};

static const uint8_t B = PRUEBA_ORTO, A = PRUEBA_ORTO + PRUEBA_LUZ;  // bounds 8 and 18

// clang-format off
static const CasoFlecha FLECHAS[] = {
    {"start earlier at its bound",             1, B,  A,     {4, 728},   true,  B,  A},
    {"start earlier, x 8",                     1, 10, A,     {8, 728},   true,  9,  A},
    {"start later, x 9",                       1, 10, A,     {9, 728},   true,  11, A},
    {"start later, x 16, y 720",               1, 10, A,     {16, 720},  true,  11, A},
    {"start later against the end",            1, B,  B + 1, {12, 736},  true,  B,  B + 1},
    {"end earlier, x 344",                     1, 10, A,     {344, 728}, true,  10, A - 1},
    {"end cannot come down to the first hour", 1, B,  B + 1, {340, 728}, true,  B,  B + 1},
    {"end later, x 345",                       1, 10, A - 1, {345, 728}, true,  10, A},
    {"end later at its bound, x 352",          1, 10, A,     {352, 728}, true,  10, A},
    {"area start later, x 457",                2, 10, A,     {457, 728}, true,  11, A},
    {"area start earlier, x 456",              2, 10, A,     {456, 728}, true,  9,  A},
    {"area end earlier, y 736",                2, 10, A,     {792, 736}, true,  10, A - 1},
    {"area end later, x 800",                  2, 10, A - 1, {800, 720}, true,  10, A},
    {"the bar between the arrows",             1, 10, A,     {17, 728},  false, 10, A},
    {"past the end arrows",                    1, 10, A,     {353, 728}, false, 10, A},
    {"below the arrows",                       1, 10, A,     {12, 737},  false, 10, A},
};
// clang-format on

static void ponventana(uint8_t k, uint8_t inicio, uint8_t fin)
{
    // The window is held twice, in horamin and horamax with the calendar counted from 1 and in
    // onscrhoras counted from 0; both copies must agree before a click.
    horamin[k] = onscrhoras[k - 1][0] = inicio;
    horamax[k] = onscrhoras[k - 1][1] = fin;
    maskhoras[k - 1] = 0;  // to see it rebuilt
}

// A pixel of the pressed half that differs from the arrows at rest.
static Punto pixelpulsado(int32_t x0, bool derecha)
{
    // botonavance is 16 pixels wide, with the arrows at rest in rows 0 to 15 and pressed in rows
    // 16 to 31. Columns 0 to 7 are the left half and 8 to 15 the right.
    for (int32_t j = 0; j < 16; j++)
        for (int32_t i = derecha ? 8 : 0; i < (derecha ? 16 : 8); i++) {
            uint32_t reposo = botonavance[16 * j + i], pulsado = botonavance[16 * (16 + j) + i];
            if (pulsado != reposo && pulsado != 0xFF00FF) return {x0 + i, 720 + j};
        }
    // Returned when the two pictures have no usable difference in that half.
    return {-1, -1};
}

TEST_F(Clics, ArrowReleasesAsATable)
{
    for (const CasoFlecha& c : FLECHAS) {
        SetUp();
        ponventana(1, B, A);
        ponventana(2, B, A);
        // Both windows are first set to 8 and 18, then the one under test is narrowed, so a change
        // in the wrong calendar shows up.
        ponventana(c.k, c.inicio, c.fin);
        regensprites();
        clic(c.donde);
        cuadroprincipal();
        const uint8_t s = uint8_t(c.k - 1);
        EXPECT_EQ(horamin[c.k], c.inicioesperado) << c.nombre;
        EXPECT_EQ(horamax[c.k], c.finesperado) << c.nombre;
        EXPECT_EQ(onscrhoras[s][0], c.inicioesperado) << c.nombre;
        EXPECT_EQ(onscrhoras[s][1], c.finesperado) << c.nombre;
        // A press rebuilds the mask even when the hours stay the same; a miss leaves the 0 that
        // ponventana wrote.
        EXPECT_EQ(maskhoras[s],
                  c.pulsada ? actualizamaskhoras(c.inicioesperado, c.finesperado) : 0u)
            << c.nombre;
        // The bar is redrawn only when an hour really changed, so a press at a bound keeps its
        // mark.
        bool cambia = c.inicioesperado != c.inicio || c.finesperado != c.fin;
        EXPECT_EQ(marcado(MARCAS_BARRAS[s]), !cambia) << c.nombre;
        EXPECT_TRUE(marcado(MARCAS_BARRAS[1 - s])) << c.nombre;
        uint32_t propio = c.k == 1 ? tiempo1 : tiempo4;
        EXPECT_EQ(propio > 0, c.pulsada) << c.nombre;
        // No area is defined in this table, so the area's arrows must leave the readout running.
        EXPECT_EQ(espera, c.pulsada && c.k == 1 ? 1 : 0) << c.nombre;
        EXPECT_EQ(tiempo2 + tiempo3, 0u) << c.nombre;
        for (Punto p : MARCAS_PANELES) EXPECT_TRUE(marcado(p)) << c.nombre;
        if (!c.pulsada) continue;
        // Left edge of the 16-pixel button that was hit. The column just past a button still
        // counts as part of it, so x 352 gives 336.
        const int32_t x0 = c.donde.x <= 16    ? 0
                           : c.donde.x <= 352 ? 336
                           : c.donde.x <= 464 ? 448
                                              : 784;
        // A click belongs to the left half up to 8 pixels from the edge: 344 - 336 = 8 moves the
        // end earlier and 345 - 336 = 9 moves it later.
        bool derecha = c.donde.x - x0 >= 9;
        Punto p = pixelpulsado(x0, derecha), q = pixelpulsado(x0, !derecha);
        uint32_t pulsado = botonavance[16 * (16 + p.y - 720) + p.x - x0];
        EXPECT_EQ(GetPixel(pantalla, p.x, p.y), pulsado) << c.nombre;
        // The half that was not clicked must not show the pressed picture.
        EXPECT_NE(GetPixel(pantalla, q.x, q.y), botonavance[16 * (16 + q.y - 720) + q.x - x0])
            << c.nombre;
    }
}

TEST_F(Clics, AreaArrowsSuspendTheReadoutOnlyWithAnArea)
{
    conarea();
    clic({457, 728});
    cuadroprincipal();
    EXPECT_EQ(horamin[2], B + 1);
    EXPECT_EQ(espera, 1);
    EXPECT_GT(tiempo4, 0u);
}

TEST_F(Clics, PressedHalfIsReleasedOneFrameLater)
{
    regensprites();
    const Punto p = pixelpulsado(336, true);
    // Read before the click, while the arrows are at rest, to compare with both frames that
    // follow.
    const uint32_t reposo = GetPixel(pantalla, p.x, p.y);
    clic({349, 728});
    cuadroprincipal();
    EXPECT_NE(GetPixel(pantalla, p.x, p.y), reposo);
    cuadroprincipal();
    EXPECT_EQ(GetPixel(pantalla, p.x, p.y), reposo);
}

// ---- The recolouring that follows ----

struct CasoDiferido {
    const char* nombre;
    Punto donde;
    // Frames from the last click up to and including the one that recolours, so the layer must
    // still be untouched after one frame fewer.
    int cuadros;  // the frame of the last click counts as the first
};
static const CasoDiferido DIFERIDOS[] = {
    {"month", celdames(0, 4), 19},
    {"day", celdadia(0, 3), 19},
    {"hour arrow", {12, 728}, 14},
};

TEST_F(Clics, ThreeQuickClicksGiveOneRecomputationAfterTheLast)
{
    for (const CasoDiferido& c : DIFERIDOS) {
        SetUp();
        // The recolouring writes this layer, so the mark disappears in the very frame in which it
        // runs.
        SDL_FillRect(pantcalend1, nullptr, MARCA);
        for (int i = 0; i < 3; i++) {
            clic(c.donde);
            // Three frames are fewer than either delay, so each click finds the previous
            // recolouring still pending and must postpone it.
            cuadros(3);
        }
        // Three frames have run since the last click's frame began.
        for (int i = 3; i < c.cuadros; i++) {
            // For a month this loop checks after frames 3 to 18 and runs 16 more; the last of them
            // is frame 19, where the colour must change.
            EXPECT_EQ(GetPixel(pantcalend1, 400, 300), MARCA) << c.nombre << " frame " << i;
            EXPECT_EQ(espera, 1) << c.nombre;
            cuadroprincipal();
        }
        EXPECT_NE(GetPixel(pantcalend1, 400, 300), MARCA) << c.nombre;
        EXPECT_EQ(espera, 0) << c.nombre;
        SDL_FillRect(pantcalend1, nullptr, MARCA);
        // Longer than the longest delay of 19, so a recolouring left over from the first two
        // clicks would be caught.
        cuadros(25);
        EXPECT_EQ(GetPixel(pantcalend1, 400, 300), MARCA) << c.nombre << ": a second recomputation";
    }
}

// With an area defined, a main-calendar change recolours the scene layer over the whole model,
// inside the area too, and leaves the area layer alone.
TEST_F(Clics, MainCalendarRecolouringWithAnAreaCoversTheWholeScene)
{
    for (const CasoDiferido& c : DIFERIDOS) {
        SetUp();
        conarea();
        SDL_FillRect(pantcalend1, nullptr, MARCA);
        SDL_FillRect(pantcalend2, nullptr, MARCA);
        clic(c.donde);
        cuadros(c.cuadros);
        EXPECT_EQ(espera, 0) << c.nombre;
        EXPECT_EQ(cuentacolor(pantcalend1, 0, 0, 800, 600, MARCA), 0) << c.nombre;
        // The point lies inside the area, and entry 216 is the colour colorprevisto also gives to
        // a pixel without selected light.
        EXPECT_EQ(GetPixel(pantcalend1, 150, 150), palrgb[208 + (0x80 >> 4)]) << c.nombre;
        EXPECT_EQ(cuentacolor(pantcalend2, 0, 0, 800, 600, MARCA), 800 * 600) << c.nombre;
        // Undoes conarea before the next case or test.
        pintarec = AREA_NINGUNA;
        areacompleta();
    }
}

TEST_F(Clics, AreaCalendarRecolouringWaitsForAnArea)
{
    SDL_FillRect(pantcalend1, nullptr, MARCA);
    SDL_FillRect(pantcalend2, nullptr, MARCA);
    clic(celdames(1, 0));
    cuadros(40);
    // With no area the timer is held at 1 instead of expiring, so the change is still pending when
    // an area appears.
    EXPECT_EQ(tiempo3, 1u);
    EXPECT_EQ(espera, 0);
    EXPECT_EQ(GetPixel(pantcalend1, 150, 150), MARCA);
    EXPECT_EQ(GetPixel(pantcalend2, 150, 150), MARCA);
    conarea();
    // The wait starts over once the area exists: 18 frames pass without change and the 19th
    // recolours.
    cuadros(18);
    EXPECT_EQ(GetPixel(pantcalend2, 150, 150), MARCA);
    cuadroprincipal();
    EXPECT_EQ(tiempo3, 0u);
    EXPECT_NE(GetPixel(pantcalend2, 150, 150), MARCA);
    EXPECT_EQ(GetPixel(pantcalend2, 50, 50), MARCA) << "only the area is recoloured";
    EXPECT_EQ(GetPixel(pantcalend1, 150, 150), MARCA);
}

// Days 1 to 10 get light an hour earlier, so that months have two segments. Shade is random
// within the daylight, with some background pixels.
static void escenavariada()
{
    for (int m = 0; m < MESES; m++)
        for (int d = 0; d < 10; d++) ponendatos(OFS_ORTO + 4 * (31 * m + d), PRUEBA_ORTO - 1);
    // Must follow the writes to the record, because the daylight segments are derived from it.
    iniciaseleccion();
    // The fixed seed gives the same scene on every run, so a failure can be repeated.
    std::mt19937 azar(9);
    for (int m = 0; m < MESES; m++)
        for (int y = 0; y < ALTO_MODELO; y++)
            for (int x = 0; x < ANCHO_MODELO; x++) {
                uint32_t w = azar() & actualizamaskhoras(PRUEBA_ORTO - 1, PRUEBA_ORTO + PRUEBA_LUZ);
                if (azar() % 97 == 0) w |= BIT_FONDO;
                mapahoras[m][y][x] = w;
            }
}

// The view worked out by hand for that scene and the selection on screen: per month the
// selected days of each of its two daylight masks, and the hours of the window.
struct Prevision {
    uint32_t ventana;
    // Index 0 is the daylight of days 1 to 10, hours 7 to 16; index 1 that of the other days,
    // hours 8 to 17.
    uint32_t luz[2];
    int32_t dias[MESES][2];
    // Hours of light a pixel would have if it were never in shade; colorprevisto divides by it.
    int32_t horas;
};

// Hour h is bit h - 1 and the end is left out, so horasde(7, 17) sets bits 6 to 15. It is written
// apart from actualizamaskhoras so that the prediction does not lean on the code under test.
static uint32_t horasde(int desde, int hasta)
{
    uint32_t m = 0;
    for (int h = desde; h < hasta; h++) m |= 1u << (h - 1);
    return m;
}

static Prevision prevision()
{
    Prevision p = {};
    p.ventana = horasde(onscrhoras[0][0], onscrhoras[0][1]);
    p.luz[0] = horasde(PRUEBA_ORTO - 1, PRUEBA_ORTO - 1 + PRUEBA_LUZ);
    p.luz[1] = horasde(PRUEBA_ORTO, PRUEBA_ORTO + PRUEBA_LUZ);
    for (int m = 0; m < MESES; m++) {
        if (!onscrmeses[0][m]) continue;
        // Stopping at the month's length keeps a selected day 31 from counting in shorter months.
        for (int d = 0; d < diasdelmes(uint8_t(m)); d++)
            p.dias[m][d < 10 ? 0 : 1] += onscrdias[0][d];
        // With days 3, 9, 15 and 20 and the window from 7 to 17, each selected month adds 2 * 10 +
        // 2 * 9 = 38 hours.
        for (int t = 0; t < 2; t++)
            p.horas += p.dias[m][t] * __builtin_popcount(p.ventana & p.luz[t]);
    }
    return p;
}

static uint32_t colorprevisto(const Prevision& p, int32_t x, int32_t y)
{
    int32_t total = 0;
    for (int m = 0; m < MESES; m++)
        for (int t = 0; t < 2; t++)
            total += p.dias[m][t] * __builtin_popcount(mapahoras[m][y][x] & p.ventana & p.luz[t]);
    // This return also protects the division below: total cannot exceed p.horas, so when p.horas
    // is 0 total is 0 too.
    if (total == 0) return palrgb[208 + (0x80 >> 4)];
    // Integer division rounds down: half of the possible hours gives 15 / 2 = 7, entry 231, and
    // only full light reaches 15.
    int32_t tono = 15 * total / p.horas;
    return palrgb[224 + (tono > 15 ? 15 : tono)];
}

TEST_F(Clics, AfterAPersonsClicksTheModelViewIsWhatTheSelectionGives)
{
    escenavariada();
    // January and February out; days 3, 9 and 20 in (3 out and in again); the first hour
    // two later, then three earlier down to the 7 that day 3 allows; the end two earlier and
    // one later.
    const Punto recorrido[] = {
        celdames(0, 0), celdames(0, 1), celdadia(0, 3), celdadia(0, 20), celdadia(0, 3),
        celdadia(0, 3), celdadia(0, 9), {12, 728},      {12, 728},       {4, 728},
        {4, 728},       {4, 728},       {340, 728},     {340, 728},      {349, 728},
    };
    for (Punto p : recorrido) {
        clic(p);
        cuadros(4);
    }
    // Wiped after the last click, so that the comparison sees only what the final recolouring
    // writes.
    SDL_FillRect(pantcalend1, nullptr, MARCA);
    // A value the pointer cannot have, so that ux equal to 200 at the end proves the readout ran
    // after the wait.
    ux = -1;
    clic({200, 400});  // the pointer rests on the model
    // The limit of 30 frames turns a wait that never ends into a failure instead of a hang.
    for (int i = 0; i < 30 && espera == 1; i++) cuadroprincipal();
    ASSERT_EQ(espera, 0);
    EXPECT_EQ(onscrmeses[0][0] + onscrmeses[0][1], 0);
    EXPECT_EQ(maskonscrdias[0], (1u << 2) | (1u << 8) | (1u << 14) | (1u << 19));
    EXPECT_EQ(onscrhoras[0][0], PRUEBA_ORTO - 1);
    EXPECT_EQ(onscrhoras[0][1], PRUEBA_ORTO + PRUEBA_LUZ - 1);
    const Prevision p = prevision();
    // The engine's own total must equal the one counted by hand, or all the shades would be scaled
    // wrongly.
    EXPECT_EQ(horasintervalo(0, 0, 0), p.horas);
    int32_t distintos = 0, pantalladistinta = 0;
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            uint32_t esperado = colorprevisto(p, x, y);
            // Differences are counted and checked once, rather than with an expectation for every
            // pixel.
            distintos += GetPixel(pantcalend1, x, y) != esperado;
            pantalladistinta += GetPixel(pantalla, x, y) != esperado;
        }
    EXPECT_EQ(distintos, 0);
    EXPECT_EQ(pantalladistinta, 0) << "the screen shows the layer";
    cuadroprincipal();
    EXPECT_EQ(ux, 200) << "the readout runs again";
}
