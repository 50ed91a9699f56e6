// What every module draws and times with: the window and the off-screen layers, the fonts,
// the start folder of the dialogs, frame timing and the one fatal exit.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

enum : int { ANCHO_PANTALLA = 1024, ALTO_PANTALLA = 768, BPP_PANTALLA = 24 };
enum : int { LARGO_PATH = 288, LIMITE_CWD = 259 };

extern SDL_Surface* pantalla;     // the window surface
extern SDL_Surface* bufferpant;   // screen pixels under the rubber band
extern SDL_Surface* pantcalend1;  // scene layer
extern SDL_Surface* pantcalend2;  // area layer
extern SDL_Surface* panthsoldia;  // minimum-sun mask
extern SDL_Surface* panthsmbdia;  // minimum-shade mask
extern SDL_Surface* imagbase;     // grey model image

extern TTF_Font* fuente;    // 10 pt: calendars, hour bars, scale labels
extern TTF_Font* fuente24;  // 24 pt: point summary numbers
extern TTF_Font* fuente11;  // 11 pt: loading text, counters, message boxes
extern TTF_Font* fuente9;   // 9 pt: status line, charts, hour diagram

extern uint32_t coderror;  // failure bits; bit 0 a font failed to open
extern uint32_t ini_milisegundos, fin_milisegundos, frametime;
extern char cadtime[64];  // current date text
extern char* pcadt;
extern char path[LARGO_PATH];  // folder in which the file dialogs start

void ResetTimeBase();
uint32_t CurrentTime();
void Espera_Frames();
char* getdate(char* buffer);

// The one way the program ends on an error: prints the message (none for nullptr) and exits 1,
// running the registered clean-ups.
[[noreturn]] __attribute__((format(printf, 1, 2))) void salconerror(const char* formato, ...);
