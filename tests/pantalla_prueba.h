// Shared set-up of the tests that draw: a real 1024 x 768 window surface on SDL's dummy video
// driver, the four fonts from Liberation Sans and the artwork pointers.
#pragma once
#include "app/inicio.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "render/primitivas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>

inline const char* FUENTE_PRUEBA =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Opens the dummy screen once per test program.
inline void abrepantallaprueba()
{
    if (pantalla) return;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    pantalla = SDL_SetVideoMode(ANCHO_PANTALLA, ALTO_PANTALLA, BPP_PANTALLA, SDL_SWSURFACE);
    ASSERT_NE(pantalla, nullptr) << SDL_GetError();
    ponpantalla(pantalla, nullptr);
    ASSERT_EQ(TTF_Init(), 0);
    fuente = TTF_OpenFont(FUENTE_PRUEBA, 10);
    fuente24 = TTF_OpenFont(FUENTE_PRUEBA, 24);
    fuente11 = TTF_OpenFont(FUENTE_PRUEBA, 11);
    fuente9 = TTF_OpenFont(FUENTE_PRUEBA, 9);
    ASSERT_TRUE(fuente && fuente24 && fuente11 && fuente9);
    apuntagraficos();
    setpalrgb(paleta_general, palrgb, 256);
}

inline SDL_Surface* creasuperficie(int ancho, int alto)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, ancho, alto, 24, 0, 0, 0, 0);
}

// Counts the pixels of a rectangle that hold the colour.
inline int cuentacolor(SDL_Surface* s, int x, int y, int ancho, int alto, uint32_t color)
{
    int n = 0;
    for (int j = y; j < y + alto; j++)
        for (int i = x; i < x + ancho; i++)
            if (GetPixel(s, i, j) == color) n++;
    return n;
}
