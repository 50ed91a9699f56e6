// Checks of the compiled-in artwork that the drawing code relies on: transparent parts where a
// sprite must leave the ground, plain light faces where the program prints text over the art.
#include <gtest/gtest.h>

#include <cstdint>

#include "assets/artwork.h"

namespace {

constexpr uint32_t MAGENTA = 0x00FF00FFu;

uint32_t pixel(const uint32_t* imagen, int ancho, int x, int y) { return imagen[y * ancho + x]; }

int luminancia(uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// True when every pixel of the rectangle has the colour of its first pixel.
bool esliso(const uint32_t* imagen, int ancho, int x, int y, int w, int h)
{
    const uint32_t primero = pixel(imagen, ancho, x, y);
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (pixel(imagen, ancho, i, j) != primero) return false;
    return true;
}

}  // namespace

TEST(Artwork, MessageFrameCornersAndLastColumnAreTransparent)
{
    for (int y = 0; y < FONDOM_ALTO; y++)
        EXPECT_EQ(pixel(fondom, FONDOM_ANCHO, FONDOM_ANCHO - 1, y), MAGENTA) << "row " << y;
    EXPECT_EQ(pixel(fondom, FONDOM_ANCHO, 0, 0), MAGENTA);
    EXPECT_EQ(pixel(fondom, FONDOM_ANCHO, 790, 0), MAGENTA);
    EXPECT_EQ(pixel(fondom, FONDOM_ANCHO, 0, 23), MAGENTA);
    EXPECT_EQ(pixel(fondom, FONDOM_ANCHO, 790, 23), MAGENTA);
}

TEST(Artwork, MessageFrameMiddleBandRepeatsAndIsLightUnderTheText)
{
    for (int y = 9; y < 16; y++)
        for (int x = 0; x < FONDOM_ANCHO; x++)
            ASSERT_EQ(pixel(fondom, FONDOM_ANCHO, x, y), pixel(fondom, FONDOM_ANCHO, x, 8));
    // Text starts at column 8, row 6 of the box, in dark grey (32, 32, 32).
    EXPECT_TRUE(esliso(fondom, FONDOM_ANCHO, 8, 6, 760, 16));
    EXPECT_GT(luminancia(pixel(fondom, FONDOM_ANCHO, 8, 12)), 220);
}

TEST(Artwork, ThresholdCounterBoxesArePlainAndLightInBothStates)
{
    // The bold value is printed at column 43, row 10 of the control; up to two digits.
    for (const uint32_t* hoja : {bot_hsoldia, bot_hsmbdia}) {
        for (int estado = 0; estado < 2; estado++) {
            const int y0 = 32 * estado;
            EXPECT_TRUE(esliso(hoja, BOTUMBRAL_ANCHO, 40, y0 + 6, 15, 21)) << "state " << estado;
            EXPECT_GT(luminancia(pixel(hoja, BOTUMBRAL_ANCHO, 43, y0 + 15)), 220);
        }
    }
}

TEST(Artwork, PressedHalfStripsLeaveSwitchAndBoxToTheStateUnder)
{
    for (const uint32_t* hoja : {bot_hsoldia, bot_hsmbdia})
        for (int y = 64; y < BOTUMBRAL_ALTO; y++)
            for (int x = 0; x < 55; x++)
                ASSERT_EQ(pixel(hoja, BOTUMBRAL_ANCHO, x, y), MAGENTA) << x << "," << y;
}

TEST(Artwork, CalendarCellsKeepBlackTextReadableAndDiffer)
{
    // Month labels at (+5, +1), day numbers at (+11, +1), 10-point black text.
    for (int marco = 0; marco < 2; marco++) {
        const int y0 = 16 * marco;
        EXPECT_TRUE(esliso(boton16x32, CELDA_ANCHO, 3, y0 + 2, 26, 11)) << "frame " << marco;
        EXPECT_GT(luminancia(pixel(boton16x32, CELDA_ANCHO, 10, y0 + 7)), 170);
    }
    EXPECT_NE(pixel(boton16x32, CELDA_ANCHO, 10, 7), pixel(boton16x32, CELDA_ANCHO, 10, 23));
}

TEST(Artwork, SliderGrooveContrastsWithTheKnob)
{
    const int knob = luminancia(0x00144A6Au);  // (20, 74, 106)
    for (int y = 3; y <= 4; y++)
        for (int x = 2; x < 142; x++)
            ASSERT_GT(luminancia(pixel(slidebarra1, SLIDE_ANCHO, x, y)) - knob, 120)
                << x << "," << y;
}

TEST(Artwork, BackgroundIsOpaqueAndPlainUnderTheSummaryNumbers)
{
    for (int i = 0; i < GRFONDO_ANCHO * GRFONDO_ALTO; i++)
        ASSERT_NE(grfondo[i], MAGENTA) << "pixel " << i;
    // 24-point numbers at (382, 664) and (382, 704), up to four digits.
    EXPECT_TRUE(esliso(grfondo, GRFONDO_ANCHO, 382, 664, 60, 29));
    EXPECT_TRUE(esliso(grfondo, GRFONDO_ANCHO, 382, 704, 60, 29));
}

TEST(Artwork, MarkerSitsOnItsCentrePixel)
{
    EXPECT_NE(pixel(sprclip, SPRCLIP_LADO, 7, 7), MAGENTA);
    EXPECT_EQ(pixel(sprclip, SPRCLIP_LADO, 0, 0), MAGENTA);
    EXPECT_EQ(pixel(sprclip, SPRCLIP_LADO, 15, 15), MAGENTA);
}
