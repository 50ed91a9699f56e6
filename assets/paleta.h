// The program's table of 256 colours (red, green, blue, 0); drawing code reaches the colours
// through their pixel form palrgb.
#pragma once
#include <SDL.h>

enum : int {
    PAL_GRAF_ALTO = 51,    // monthly charts: upper part of a month's bar
    PAL_NOCHE = 79,        // hour diagram: night hours
    PAL_HORA_NO = 141,     // hour bar: hour not selected
    PAL_MEDIA_ALTO = 164,  // monthly charts: upper part of the average bar
    PAL_GRAF_BAJO = 165,   // monthly charts: shade part of a month's bar
    PAL_SOMBRA_MIN = 166,  // zones below the minimum of daily shade hours
    PAL_MEDIA_BAJO = 168,  // monthly charts: lower part of the average bar
    PAL_CONTORNO = 178,    // outline of the area
    PAL_GRIS = 208,        // grey ramp 208..223; 208 is the usual text colour
    PAL_TEXTO = 208,
    PAL_TEXTO_MENSAJE = 210,  // text of the message boxes
    PAL_GRIS_OSCURO = 212,    // loading text, threshold counters, point summary
    PAL_NO_SEL = 216,         // not selected
    PAL_NO_DISP = 217,        // not available
    PAL_SOL_MIN = 223,        // zones below the minimum of daily sun hours
    PAL_SOMBRA = 224,         // shade tones 224..239; 224 also the highlighted day
    PAL_HORA_SEL = 227,       // selected hours, sun cells
    PAL_CELDA_SOMBRA = 238,   // shade cells of the hour diagram
    TONOS = 16,
};

extern SDL_Color paleta_general[256];
extern SDL_Color* punt_paleta;
