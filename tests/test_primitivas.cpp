// Pixel rules of the drawing primitives on real 24-bit surfaces.
#include "pantalla_prueba.h"

#include <vector>

// The fixture gives each test a fresh 40 x 30 surface cleared to black. The drawing tests call one
// primitive and then read the result back, either pixel by pixel with GetPixel or as a count of
// one exact colour in a rectangle with cuentacolor. GetPixel is itself checked against the raw
// bytes in the first test, and the later ones rely on it. The palette test draws nothing and reads
// the global tables instead.
static const uint32_t ROJO = 0x00FF0000, NEGRO = 0;

class Primitivas : public ::testing::Test {
protected:
    SDL_Surface* s = nullptr;
    void SetUp() override
    {
        abrepantallaprueba();
        s = creasuperficie(40, 30);
        SDL_FillRect(s, nullptr, 0);
    }
    void TearDown() override { SDL_FreeSurface(s); }
};

TEST_F(Primitivas, PutPixelStoresThreeBytesLowestFirstAndGetPixelReadsThemBack)
{
    PutPixel(s, 3, 4, 0xAB123456);
    // Rows are found through pitch, not 40 * 3, because SDL may pad them. At 3 bytes a pixel, x =
    // 3 starts 9 bytes into row 4.
    const uint8_t* p = static_cast<uint8_t*>(s->pixels) + 4 * s->pitch + 3 * 3;
    EXPECT_EQ(p[0], 0x56);
    EXPECT_EQ(p[1], 0x34);
    EXPECT_EQ(p[2], 0x12);
    EXPECT_EQ(GetPixel(s, 3, 4), 0x00123456u);  // top byte cleared
    EXPECT_EQ(GetPixel(s, 4, 4), 0u);
}

struct CasoRecta {
    int x1, y1, x2, y2;
    int pixeles;
};

TEST_F(Primitivas, RectaDrawsOnlyAxisLinesVerticalWithBothEndsHorizontalWithoutTheLast)
{
    // Vertical 5 to 9 gives 5 pixels in either direction, horizontal gives 4. A diagonal and a
    // single point draw nothing.
    const CasoRecta casos[] = {
        {5, 5, 5, 9, 5}, {5, 9, 5, 5, 5}, {5, 5, 9, 5, 4},
        {9, 5, 5, 5, 4}, {5, 5, 9, 9, 0}, {5, 5, 5, 5, 0},
    };
    for (const CasoRecta& c : casos) {
        SDL_FillRect(s, nullptr, 0);
        Recta(s, c.x1, c.y1, c.x2, c.y2, ROJO);
        EXPECT_EQ(cuentacolor(s, 0, 0, 40, 30, ROJO), c.pixeles)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    // The counts above can't tell which end is missing. Drawing both ways shows it is the second
    // point given, not the rightmost one.
    SDL_FillRect(s, nullptr, 0);
    Recta(s, 5, 5, 9, 5, ROJO);
    EXPECT_EQ(GetPixel(s, 5, 5), ROJO);
    EXPECT_EQ(GetPixel(s, 8, 5), ROJO);
    EXPECT_EQ(GetPixel(s, 9, 5), NEGRO);  // the end point is left out
    SDL_FillRect(s, nullptr, 0);
    Recta(s, 9, 5, 5, 5, ROJO);
    EXPECT_EQ(GetPixel(s, 9, 5), ROJO);
    EXPECT_EQ(GetPixel(s, 5, 5), NEGRO);
}

TEST_F(Primitivas, CuadradoIsClosedWithAllFourCornersInEitherOrder)
{
    std::vector<uint32_t> primero;
    for (int vuelta = 0; vuelta < 2; vuelta++) {
        SDL_FillRect(s, nullptr, 0);
        if (vuelta == 0)
            Cuadrado(s, 10, 10, 13, 12, ROJO);
        else
            Cuadrado(s, 13, 12, 10, 10, ROJO);
        // The outline is 4 wide and 3 high: 2 * 4 + 2 * 3 - 4 shared corners = 10. A filled box
        // would give 12.
        EXPECT_EQ(cuentacolor(s, 0, 0, 40, 30, ROJO), 10);
        for (int x : {10, 13})
            for (int y : {10, 12}) EXPECT_EQ(GetPixel(s, x, y), ROJO) << x << "," << y;
        std::vector<uint32_t> pix;
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++) pix.push_back(GetPixel(s, x, y));
        if (vuelta == 0)
            primero = pix;
        else
            EXPECT_EQ(pix, primero);
    }
}

TEST_F(Primitivas, VuelcagraficoSkipsMagentaAndNegativeCoordinatesAndHonoursRowLength)
{
    // A 3 x 2 part of a 4-wide image; the magenta pixel and a value differing only in the top
    // byte show the transparency rule exactly.
    const uint32_t imagen[] = {
        0x111111, 0x00FF00FF, 0x333333, 0x999999, 0x444444, 0xFFFF00FF, 0x666666, 0x999999,
    };
    // A background that is neither black nor magenta makes a skipped pixel recognisable.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
    // The second row starts at index 4 of the image; stepping by the width of 3 would start it at
    // 0x999999.
    vuelcagrafico(s, 1, 1, 3, 2, 4, imagen);
    EXPECT_EQ(GetPixel(s, 1, 1), 0x111111u);
    EXPECT_EQ(GetPixel(s, 2, 1), 0x010203u);  // transparent
    EXPECT_EQ(GetPixel(s, 3, 1), 0x333333u);
    EXPECT_EQ(GetPixel(s, 4, 1), 0x010203u);    // outside the width
    EXPECT_EQ(GetPixel(s, 2, 2), 0x00FF00FFu);  // top byte differs: drawn, top byte lost
    EXPECT_EQ(GetPixel(s, 3, 2), 0x666666u);

    SDL_FillRect(s, nullptr, 0);
    // Image pixel (2, 1) is index 1 * 4 + 2 = 6 and lands on (0, 0).
    vuelcagrafico(s, -2, -1, 3, 2, 4, imagen);
    EXPECT_EQ(GetPixel(s, 0, 0), 0x666666u);  // only image pixel (2, 1) lands inside
    EXPECT_EQ(cuentacolor(s, 0, 0, 40, 30, 0), 40 * 30 - 1);
}

TEST_F(Primitivas, PintaRectanguloClipsToTheSurface)
{
    // Only columns 35 to 39 and rows 25 to 29 exist, hence 5 * 5.
    Pinta_Rectangulo(s, 35, 25, 20, 20, int32_t(ROJO));
    EXPECT_EQ(cuentacolor(s, 0, 0, 40, 30, ROJO), 5 * 5);
    // Covers -3 to 1 on both axes, so 2 x 2 pixels remain; the 3 x 3 count also takes in the
    // unpainted column and row 2.
    Pinta_Rectangulo(s, -3, -3, 5, 5, int32_t(ROJO));
    EXPECT_EQ(cuentacolor(s, 0, 0, 3, 3, ROJO), 4);
}

TEST_F(Primitivas, SetpalrgbPacksRedGreenBlueAndPaletteHoldsTheFixedEntries)
{
    struct Entrada {
        int indice;
        uint32_t color;
    };
    const Entrada esperadas[] = {
        {51, 0xCCAA9C},  {79, 0xACB2BC},  {141, 0xBCBEE4}, {164, 0x96B691}, {165, 0xD60A86},
        {166, 0x070E35}, {168, 0x008281}, {178, 0x000035}, {208, 0x000000}, {212, 0x404040},
        {216, 0x808080}, {223, 0xF0F0F0}, {224, 0xFF0000}, {227, 0xFFCC00}, {233, 0x0099FF},
        {238, 0x330033}, {239, 0x000000},
    };
    for (const Entrada& e : esperadas) EXPECT_EQ(palrgb[e.indice], e.color) << e.indice;
    for (int i = 0; i < 256; i++) EXPECT_EQ(paleta_general[i].unused, 0);
}

struct Extension {
    int ancho, alto;
};

// Writes the text at (10, 10) of a cleared surface and measures the ink it left.
static Extension escribeymide(SDL_Surface* t, const char* texto, uint8_t rotacion)
{
    SDL_FillRect(t, nullptr, 0);
    Escribe(t, 10, 10, fuente11, 0xFFFFFF, texto, nullptr, rotacion);
    Extension e = {0, 0};
    // Extents run from the text origin: ink in column 10 counts as width 1, and no ink leaves 0.
    // Only pure white counts as ink.
    for (int y = 0; y < t->h; y++)
        for (int x = 0; x < t->w; x++)
            if (GetPixel(t, x, y) == 0xFFFFFF)
                e.ancho = std::max(e.ancho, x - 9), e.alto = std::max(e.alto, y - 9);
    return e;
}

TEST_F(Primitivas, EscribeRotatedTurnsTheTextAQuarterLeft)
{
    // The fixture's surface would leave just 30 columns right of x = 10. This one belongs to the
    // test, which frees it itself.
    SDL_Surface* t = creasuperficie(200, 200);
    Extension recta = escribeymide(t, "WWWW........", 0);
    // The helper clears the surface first, so the counts below see only the rotated text.
    Extension girada = escribeymide(t, "WWWW........", 1);
    EXPECT_GT(recta.ancho, 2 * recta.alto);
    EXPECT_GT(girada.alto, 2 * girada.ancho);  // now taller than wide
    // The heavy letters come first: reading upwards, the text starts at the bottom.
    int abajo = cuentacolor(t, 0, 10 + girada.alto / 2, 200, girada.alto / 2, 0xFFFFFF);
    int arriba = cuentacolor(t, 0, 0, 200, 10 + girada.alto / 2, 0xFFFFFF);
    EXPECT_GT(abajo, arriba);
    SDL_FreeSurface(t);
}

TEST_F(Primitivas, EscribeOfAnEmptyTextDrawsNothing)
{
    Escribe(s, 0, 0, fuente11, 0xFFFFFF, "", nullptr, 0);
    EXPECT_EQ(cuentacolor(s, 0, 0, 40, 30, 0), 40 * 30);
}
