// Creates the off-screen layers the model view draws into, as start-up does.
#pragma once
#include "pantalla_prueba.h"

inline void creacapasprueba()
{
    abrepantallaprueba();
    if (pantcalend1) return;
    bufferpant = creasuperficie(1024, 768);
    pantcalend1 = creasuperficie(1024, 768);
    pantcalend2 = creasuperficie(800, 600);
    panthsoldia = creasuperficie(800, 600);
    panthsmbdia = creasuperficie(800, 600);
    imagbase = creasuperficie(800, 600);
    for (SDL_Surface* s : {panthsoldia, panthsmbdia, imagbase})
        SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 255, 0, 255));
}
