// Framed message boxes and their fixed catalogue of texts, stored in Windows-1252 and drawn
// byte for byte: the help panel, the help balloons and the error boxes.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

enum : int {
    MENSAJES = 16,             // catalogue entries 0 to 15
    LINEAS_CATALOGO = 44,      // lines of all entries together
    LARGO_LINEA_AJUSTE = 256,  // lines that end with a setting are cut to this size
};

// One line of a catalogue entry: the text and where it goes below the top of the box.
struct LineaMensaje {
    uint8_t numero;          // catalogue entry
    int32_t desplazamiento;  // rows from the top of the box
    const char* texto;
};
extern const LineaMensaje catalogo[LINEAS_CATALOGO];  // every line, entry by entry

// Entry 0: general help panel.
extern const char info1[], info2[], info3[], info4[], info5[], info6[], info7[], info8[];
extern const char info8a[], info9[], info10[], info13[], info14[];
extern char info11[LARGO_LINEA_AJUSTE];  // "Mail: " + contact address
extern char info12[LARGO_LINEA_AJUSTE];  // "Web: " + web address
// Entries 1 to 8, 14 and 15: help balloons.
extern const char winf1[], winf2[], winf3[], winf4[], winf5[], winf6[], winf7[], winf8[];
extern const char winf9[], winf10[], winf11[], winf12[], winf13[], winf14[], winf15[];
extern const char winf16[], winf17[], winf18[], winf19[], winf19a[], winf20[], winf21[];
extern const char winf22[], winf23[], winf24[];
// Entries 9, 11 and 12: error boxes.
extern const char merror1[], merror5[], merror6[];
extern char merror7[LARGO_LINEA_AJUSTE];  // advice + web address

// Fills the lines that carry the web and contact addresses; call after leeajustes().
void preparamensajes();

// Draws entry numero in a box at (x, y) with bandas middle bands (0 counts as 1), the close
// box when cierre is set, in colour 210 of paleta and in bold. Returns 0. Does not flip.
int mensaje(SDL_Surface* s, const uint32_t* caja, const uint32_t* botoncierre, uint8_t numero,
            int32_t x, int32_t y, uint8_t bandas, uint8_t cierre, const uint32_t* paleta,
            TTF_Font* fuente);
