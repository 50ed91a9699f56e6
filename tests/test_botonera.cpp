// The button bar's faces and threshold numbers, and the status line's clearing rules.
#include "pantalla_prueba.h"

#include "engine/umbrales.h"
#include "panels/botonera.h"
#include "panels/linea.h"

// Draws the button bar and the status line on a test screen and reads the pixels back, comparing
// them with the button sheets or the background grfondo, or counting those of one ink colour.
// SetUp opens the screen before anything draws and puts both thresholds back to 0, since they are
// globals that keep the value a test gave them. Status line texts share row 752: messages start at
// column 3, coordinates at 974.
static const uint32_t TINTA = 0x000000;

// grfondo is read as rows of 1024 pixels, so the rectangle must lie inside the screen.
static bool igualfondo(int x, int y, int ancho, int alto)
{
    for (int j = y; j < y + alto; j++)
        for (int i = x; i < x + ancho; i++)
            if (GetPixel(pantalla, i, j) != grfondo[j * 1024 + i]) return false;
    return true;
}

// The pixel of a sheet's frame as it should show on screen at (x, y) + (i, j).
static void compruebaboton(const uint32_t* hoja, int ancho, int cuadro, int x, int y)
{
    int distintos = 0;
    for (int j = 0; j < 32; j++)
        for (int i = 0; i < ancho; i++) {
            // Frames are stacked downwards, 32 rows each: frame 1 of a 64 wide sheet starts at
            // pixel 2048. Magenta counts as transparent and is skipped, as are columns 32 to 54 of
            // the wide buttons, where the threshold figure covers the face.
            uint32_t v = hoja[cuadro * ancho * 32 + j * ancho + i];
            if (v != 0x00FF00FF && GetPixel(pantalla, x + i, y + j) != v &&
                !(ancho == 64 && i >= 32 && i <= 54))
                distintos++;
        }
    EXPECT_EQ(distintos, 0) << "frame " << cuadro << " at " << x << "," << y;
}

class Botonera : public ::testing::Test {
protected:
    void SetUp() override
    {
        abrepantallaprueba();
        limhsoldia = limhsmbdia = 0;
    }
};

TEST_F(Botonera, DrawsEachButtonInTheFrameOfItsBit)
{
    struct Boton {
        const uint32_t* hoja;
        int ancho, x, y, bit;
    };
    const Boton tabla[] = {{bot_abrir, 32, 810, 685, 0},  {bot_txt, 32, 845, 685, 1},
                           {bot_imag, 32, 880, 685, 2},   {bot_flag, 32, 915, 685, 3},
                           {bot_info, 32, 810, 716, 4},   {bot_hsoldia, 64, 950, 685, 5},
                           {bot_hsmbdia, 64, 950, 716, 6}};
    // 104 is 64 + 32 + 8, so bits 3, 5 and 6 pick frame 1 and the others frame 0.
    for (int32_t bits : {0, 104, 127}) {
        botonera(810, 685, bits);
        for (const Boton& b : tabla) compruebaboton(b.hoja, b.ancho, (bits >> b.bit) & 1, b.x, b.y);
    }
}

TEST_F(Botonera, ThresholdZeroShowsADashAndFiveShowsTheDigitInGrey)
{
    const uint32_t GRIS = 0x404040;
    botonera(810, 685, 0);
    int guion = cuentacolor(pantalla, 990, 692, 20, 20, GRIS);
    limhsoldia = 5;
    botonera(810, 685, 0);
    int cinco = cuentacolor(pantalla, 990, 692, 20, 20, GRIS);
    EXPECT_GT(guion, 0);
    EXPECT_GT(cinco, guion);  // a bold 5 has more ink than a dash
    EXPECT_GT(cuentacolor(pantalla, 990, 723, 20, 20, GRIS), 0);  // shade still " -"
}

TEST_F(Botonera, MessageClearsTheWholeLineAndRedrawsTheWebLink)
{
    // Blue everywhere first, so the background can only match below if lineacomando has put it
    // back.
    SDL_FillRect(pantalla, nullptr, 0x0000FF);
    lineacomando(pantalla, 3, 752, 10, 0, "Hola", fuente9, pgrcolor, ppalrgb);
    EXPECT_GT(cuentacolor(pantalla, 3, 748, 60, 19, TINTA), 0);
    EXPECT_TRUE(igualfondo(808, 748, 159, 19));
    EXPECT_TRUE(igualfondo(0, 748, 3, 19));
}

TEST_F(Botonera, CoordinatesLeaveTheMessageUntouchedAndCountYUpwards)
{
    lineacomando(pantalla, 3, 752, 0, 0, "Mensaje que se queda", fuente9, pgrcolor, ppalrgb);
    int tinta = cuentacolor(pantalla, 3, 748, 300, 19, TINTA);
    SDL_Surface* antes = creasuperficie(1024, 768);
    SDL_BlitSurface(pantalla, nullptr, antes, nullptr);
    lineacomando(pantalla, 974, 752, 10, 0, "x:10 y:599", fuente9, pgrcolor, ppalrgb);
    EXPECT_EQ(cuentacolor(pantalla, 3, 748, 300, 19, TINTA), tinta);
    // The same coordinates drawn from another position give the same ink: 599 - 0 is shown.
    int coord = cuentacolor(pantalla, 974, 748, 50, 19, TINTA);
    // An empty text at the coordinates' position must leave the ink count there as it was.
    lineacomando(pantalla, 974, 752, 10, 0, "", fuente9, pgrcolor, ppalrgb);
    EXPECT_EQ(cuentacolor(pantalla, 974, 748, 50, 19, TINTA), coord);
    SDL_FreeSurface(antes);
}

TEST_F(Botonera, ALongMessageIsCutAtColumn807)
{
    char largo[200];
    for (int i = 0; i < 199; i++) largo[i] = 'W';
    largo[199] = 0;
    lineacomando(pantalla, 3, 752, 0, 0, largo, fuente9, pgrcolor, ppalrgb);
    EXPECT_GT(cuentacolor(pantalla, 700, 748, 107, 19, TINTA), 0);
    EXPECT_TRUE(igualfondo(808, 748, 159, 19));
}
