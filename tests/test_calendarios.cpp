// Calendar panels and hour bars on the dummy screen: cell faces from the flags of each
// calendar, grey labels of months without frames, the red reference day, and the hour cells
// with the remainder split and the selection's end left out.
#include "panels/calendarios.h"
#include "scene/fichero.h"
#include "tests/pantalla_prueba.h"

static constexpr uint32_t PANTALLA = 0x654321;  // screen before each drawing
static constexpr uint32_t CARA_0 = 0x3060A0;    // face of a cell not selected
static constexpr uint32_t CARA_1 = 0x80C040;    // face of a selected cell
static constexpr uint32_t CONTORNO = 0xECEEF4;  // outline of the hour cells
// Corner of the main calendar and the distance in x from it to the area's calendar.
static constexpr int32_t X = 0, Y = 656, AREA = 448;

// Two faces of 32 by 16 one above the other, the first for cells not selected and the second for
// selected ones.
static uint32_t caras[32 * 32];
// Held as 32-bit fields, so the byte offsets of the record are divided by 4 to index it.
static int32_t escena[TAM_DATOSINI / 4];
static const char etiquetas[12][4] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                      "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
// SetUp does not clear these flags, so they last from one test to the next; a test must set those
// whose value it depends on.
static uint8_t meses[2][12];
static uint8_t dias[2][31];

struct Celda {
    int32_t x, y;
};
// Months count from 0 and fill columns of four: m = 5 is column 1, row 1.
static Celda celdames(int32_t k, int32_t m)
{
    return {X + AREA * k + 32 * (m / 4), Y + 16 * (m % 4)};
}
// Days count from 1 and start after the three month columns: day 31 is column 10, row 2, which
// leaves row 3 of that column empty.
static Celda celdadia(int32_t k, int32_t d)
{
    return {X + AREA * k + 32 * (3 + (d - 1) / 4), Y + 16 * ((d - 1) % 4)};
}
// Counting a colour inside the cell shows whether a label was drawn in it without depending on the
// shape of the letters.
static int32_t tinta(Celda c, uint32_t color)
{
    return cuentacolor(pantalla, c.x, c.y, 32, 16, color);
}

class Calendarios : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        abrepantallaprueba();
        for (int32_t k = 0; k < 32 * 32; k++) caras[k] = k < 32 * 16 ? CARA_0 : CARA_1;
    }
    void SetUp() override
    {
        Pinta_Rectangulo(pantalla, 0, 0, 1024, 768, PANTALLA);
        // Every month gets frames, so a grey label appears only where a test sets a count to 0.
        for (int32_t m = 0; m < 12; m++) escena[OFS_CUADROSMES / 4 + m] = 40 + m;
        escena[OFS_DIAREF / 4] = 17;
    }
    void dibuja()
    {
        printcalendarios(pantalla, X, Y, palrgb, fuente, &etiquetas[0][0], caras, &meses[0][0],
                         &dias[0][0], pgrcolor, escena);
    }
};

TEST_F(Calendarios, FacesFollowTheFlagsOfEachCalendar)
{
    meses[0][0] = meses[0][5] = meses[1][11] = 1;
    dias[0][0] = dias[0][30] = dias[1][1] = dias[1][15] = 1;
    dibuja();
    for (int32_t k = 0; k < 2; k++) {
        for (int32_t m = 0; m < 12; m++) {
            Celda c = celdames(k, m);
            // This pixel near the lower right corner is expected to be clear of the label, so it
            // shows the face alone.
            EXPECT_EQ(GetPixel(pantalla, c.x + 30, c.y + 14), meses[k][m] ? CARA_1 : CARA_0)
                << "calendar " << k << " month " << m;
            EXPECT_GT(tinta(c, palrgb[PAL_TEXTO]), 0);
        }
        for (int32_t d = 1; d <= 31; d++) {
            Celda c = celdadia(k, d);
            EXPECT_EQ(GetPixel(pantalla, c.x + 30, c.y + 14), dias[k][d - 1] ? CARA_1 : CARA_0)
                << "calendar " << k << " day " << d;
        }
        // Column 10, row 3 has no cell.
        EXPECT_EQ(tinta({X + AREA * k + 320, Y + 48}, PANTALLA), 32 * 16);
    }
    // Nothing between the two grids nor below them.
    EXPECT_EQ(cuentacolor(pantalla, 352, Y, 96, 64, PANTALLA), 96 * 64);
    // The grids have four rows of 16 pixels, so the first row below them is Y + 64.
    EXPECT_EQ(cuentacolor(pantalla, 0, Y + 64, 800, 1, PANTALLA), 800);
}

TEST_F(Calendarios, MonthWithoutFramesHasAGreyLabelAndCanStillBeSelected)
{
    escena[OFS_CUADROSMES / 4 + 3] = 0;
    meses[0][3] = 1;
    dibuja();
    for (int32_t k = 0; k < 2; k++)
        for (int32_t m = 0; m < 12; m++) {
            SCOPED_TRACE(k * 100 + m);
            Celda c = celdames(k, m);
            // Both calendars read the same scene record, so April is grey in the two of them,
            // selected or not.
            bool gris = m == 3;
            EXPECT_EQ(tinta(c, palrgb[PAL_NO_DISP]) > 0, gris);
            EXPECT_EQ(tinta(c, palrgb[PAL_TEXTO]) > 0, !gris);
        }
    EXPECT_EQ(GetPixel(pantalla, celdames(0, 3).x + 30, celdames(0, 3).y + 14), CARA_1);
}

TEST_F(Calendarios, ReferenceDayIsRedInBothCalendars)
{
    // 0 and 32 are no day of the grid, so with them no label may be red.
    for (int32_t referencia : {17, 1, 31, 0, 32}) {
        SCOPED_TRACE(referencia);
        SetUp();
        // Written after SetUp, which puts the reference back to 17.
        escena[OFS_DIAREF / 4] = referencia;
        dibuja();
        for (int32_t k = 0; k < 2; k++)
            for (int32_t d = 1; d <= 31; d++) {
                bool roja = d == referencia;
                EXPECT_EQ(tinta(celdadia(k, d), palrgb[PAL_SOMBRA]) > 0, roja) << d;
                EXPECT_EQ(tinta(celdadia(k, d), palrgb[PAL_TEXTO]) > 0, !roja) << d;
            }
    }
}

// The hour bar.
static constexpr int32_t BX = 16, BY = 720;

static void barra(uint8_t celdas, uint8_t primera, uint8_t inicio, uint8_t fin)
{
    barrahoras(pantalla, BX, BY, 16, 320, celdas, primera, 0, inicio, fin, palrgb, fuente,
               pgrcolor);
}

TEST_F(Calendarios, HourCellsShareTheRemainderOnBothEnds)
{
    const struct {
        uint8_t celdas;
        // The width is 320 / celdas and the first cell starts at half the remainder, rounded down:
        // 7 cells of 45 take 315 and leave 5, 2 on the left and 3 on the right.
        int32_t ancho, desde;  // cell width, first cell from the bar's left edge
    } casos[] = {{24, 13, 4}, {7, 45, 2}, {14, 22, 6}, {16, 20, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.celdas));
        SetUp();
        // Start and end are equal, so no hour is selected and every cell has the plain fill.
        barra(c.celdas, 6, 0, 0);
        int32_t x0 = BX + c.desde;
        EXPECT_EQ(GetPixel(pantalla, x0 - 1, BY + 14), PANTALLA);
        // Neighbouring cells share an outline, so there is one line more than there are cells.
        for (int32_t k = 0; k <= c.celdas; k++)
            EXPECT_EQ(GetPixel(pantalla, x0 + c.ancho * k, BY + 14), CONTORNO) << k;
        for (int32_t k = 0; k < c.celdas; k++) {
            // Row 14 runs below the digits, so the whole inside of the cell must be plain fill.
            EXPECT_EQ(cuentacolor(pantalla, x0 + c.ancho * k + 1, BY + 14, c.ancho - 1, 1,
                                  palrgb[PAL_HORA_NO]),
                      c.ancho - 1)
                << k;
            EXPECT_GT(cuentacolor(pantalla, x0 + c.ancho * k + 5, BY + 2, c.ancho - 5, 12,
                                  palrgb[PAL_TEXTO]),
                      0)
                << k;
        }
        EXPECT_EQ(GetPixel(pantalla, x0 + c.ancho * c.celdas + 1, BY + 14), PANTALLA);
    }
}

TEST_F(Calendarios, SelectionEndIsExclusive)
{
    const struct {
        uint8_t inicio, fin;
    } casos[] = {{9, 17}, {12, 12}, {5, 29}, {0, 6}};
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.inicio) * 100 + c.fin);
        barra(24, 5, c.inicio, c.fin);
        for (int32_t k = 0; k < 24; k++) {
            int32_t h = 5 + k;
            bool marcada = h >= c.inicio && h < c.fin;
            // Cells are 13 wide after a margin of 4, and the 1 steps over the outline into the
            // fill.
            EXPECT_EQ(GetPixel(pantalla, BX + 4 + 13 * k + 1, BY + 14),
                      palrgb[marcada ? PAL_HORA_SEL : PAL_HORA_NO])
                << "hour " << h;
        }
    }
}
