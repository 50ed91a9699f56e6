// User-interface state shared by the main loop and the handlers it calls.
#pragma once
#include <SDL.h>

#include <cstdint>

enum : int { LARGO_TEXTO = 256 };
// Bits of botones, in the order of the button bar's table.
enum : uint32_t {
    BOTON_ABRIR = 1u << 0,
    BOTON_INFORME = 1u << 1,
    BOTON_IMAGEN = 1u << 2,
    BOTON_MARCAR = 1u << 3,
    BOTON_AYUDA = 1u << 4,
    BOTON_SOL = 1u << 5,
    BOTON_SOMBRA = 1u << 6,
};

extern SDL_Event evento;  // the event being handled
extern int32_t xm, ym;    // pointer position the handlers use
extern int32_t ux, uy;    // position of the last point readout
extern uint32_t botones;  // looks of the button bar, one bit per button
extern uint8_t ventana;   // calendar of the point readout: 0 main, 1 area
extern uint8_t espera;    // 1 while a layer recomputation is pending
extern uint8_t onlink;    // 1 while the web link shows its hover image
extern uint32_t tiempo;   // frames since the last momentary action
extern uint32_t tiempo1, tiempo2, tiempo3, tiempo4;  // deferred recompute counters
extern uint32_t flags;                               // threshold request scratch
extern char texto[LARGO_TEXTO];                      // status-line text buffer
extern uint8_t salir;  // quit request: the window closed, also inside help mode

// The looks of the button bar change only through these: a button drawn pressed, one drawn
// released, and every button released but the given ones.
void pulsaboton(uint32_t boton);
void sueltaboton(uint32_t boton);
void dejabotones(uint32_t quedan);
// The interface of a new scene: no pending recomputation, no request, the main calendar's
// readout, an empty status text, the date text refreshed; only the open button keeps its look.
void reiniciainterfaz();
