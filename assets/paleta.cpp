// The program's colour table. Entries the viewer draws with are fixed; the rest hold a plain
// colour cube so that the table is complete.
#include "assets/paleta.h"

#include <cstdint>

// Builds a table of 256 colours at compile time in layers: a colour cube over every entry, then
// the grey ramp and the fixed colours written over it. The finished table is copied into the
// modifiable paleta_general.
struct EntradaPaleta {
    uint8_t indice, r, g, b;
};

static constexpr EntradaPaleta ENTRADAS_FIJAS[] = {
    {51, 204, 170, 156}, {79, 172, 178, 188}, {141, 188, 190, 228}, {164, 150, 182, 145},
    {165, 214, 10, 134}, {166, 7, 14, 53},    {168, 0, 130, 129},   {178, 0, 0, 53},
    {224, 255, 0, 0},    {225, 255, 51, 0},   {226, 255, 102, 0},   {227, 255, 204, 0},
    {228, 255, 255, 0},  {229, 204, 255, 0},  {230, 102, 255, 0},   {231, 0, 255, 51},
    {232, 0, 255, 204},  {233, 0, 153, 255},  {234, 0, 102, 255},   {235, 51, 0, 255},
    {236, 102, 0, 153},  {237, 51, 0, 102},   {238, 51, 0, 51},     {239, 0, 0, 0},
};

struct TablaPaleta {
    SDL_Color c[256];
};

static constexpr TablaPaleta construyepaleta()
{
    TablaPaleta t{};
    for (int i = 0; i < 256; i++) {
        // Entry 100 gives steps 2, 4, 4, so (102, 204, 204); from 216 the cube starts again at
        // black.
        int cubo = i % 216;  // 6 x 6 x 6 steps of 51
        t.c[i] = SDL_Color{uint8_t(51 * (cubo / 36)), uint8_t(51 * ((cubo / 6) % 6)),
                           uint8_t(51 * (cubo % 6)), 0};
    }
    for (int i = 0; i < 16; i++)
        t.c[PAL_GRIS + i] = SDL_Color{uint8_t(16 * i), uint8_t(16 * i), uint8_t(16 * i), 0};
    // Must follow the cube, which would overwrite these: entry 224 goes from (0, 51, 102) to red.
    for (const EntradaPaleta& e : ENTRADAS_FIJAS) t.c[e.indice] = SDL_Color{e.r, e.g, e.b, 0};
    return t;
}

static constexpr TablaPaleta TABLA = construyepaleta();

// An array cannot be initialised from another array, so the macros spell out all 256 elements.
SDL_Color paleta_general[256] = {
#define P(i) TABLA.c[i]
#define P8(i) P(i), P(i + 1), P(i + 2), P(i + 3), P(i + 4), P(i + 5), P(i + 6), P(i + 7)
#define P64(i)                                                                                     \
    P8(i), P8(i + 8), P8(i + 16), P8(i + 24), P8(i + 32), P8(i + 40), P8(i + 48), P8(i + 56)
    P64(0), P64(64), P64(128), P64(192)
#undef P64
#undef P8
#undef P
};
SDL_Color* punt_paleta = paleta_general;
