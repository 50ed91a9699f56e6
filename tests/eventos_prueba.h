// The user's hand for the tests that drive the main loop's frame: events as SDL delivers them,
// put on the queue, the frames that read them, and the loop's state as start-up leaves it
// with the synthetic scene loaded.
#pragma once
#include "capas_prueba.h"
#include "escena_prueba.h"

#include "app/bucle.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"

#include <SDL.h>
#include <gtest/gtest.h>

inline SDL_Event movimiento(int x, int y, uint8_t botones = 0)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Uint16(x);
    e.motion.y = Uint16(y);
    e.motion.state = botones;
    return e;
}

inline SDL_Event boton(uint8_t tipo, int x, int y, uint8_t cual = SDL_BUTTON_LEFT)
{
    SDL_Event e = {};
    e.type = tipo;
    e.button.type = tipo;
    e.button.button = cual;
    e.button.state = tipo == SDL_MOUSEBUTTONUP ? SDL_RELEASED : SDL_PRESSED;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    return e;
}

inline SDL_Event suelta(int x, int y) { return boton(SDL_MOUSEBUTTONUP, x, y); }

inline SDL_Event tecla(SDLKey k)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    return e;
}

inline SDL_Event cierre()
{
    SDL_Event e = {};
    e.type = SDL_QUIT;
    return e;
}

// On the queue, for the next frame to read.
inline void empuja(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }
inline void mueve(int x, int y, uint8_t botones = 0) { empuja(movimiento(x, y, botones)); }
inline void pulsa(SDLKey k) { empuja(tecla(k)); }

// One event per frame, as a user's hand gives them.
inline void pasaevento(SDL_Event e)
{
    empuja(e);
    cuadroprincipal();
}

inline void cuadros(int n)
{
    for (int i = 0; i < n; i++) cuadroprincipal();
}

// A pixel inside the cell of month m (0-11) or day d (1-31) of calendar k (0 the main one, 1
// the area's), clear of its label.
inline constexpr Punto celdames(int32_t k, int32_t m)
{
    return {448 * k + 32 * (m / 4) + 2, 656 + 16 * (m % 4) + 14};
}
inline constexpr Punto celdadia(int32_t k, int32_t d)
{
    return {448 * k + 32 * (3 + (d - 1) / 4) + 2, 656 + 16 * ((d - 1) % 4) + 14};
}

inline void vaciaeventos()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
}

// The layers, the synthetic scene, an empty queue and no recomputation pending.
inline void preparabucleprueba()
{
    creacapasprueba();
    preparaescenaprueba(0x80);
    vaciaeventos();
    espera = 0;
    tiempo1 = tiempo2 = tiempo3 = tiempo4 = 0;
    salir = 0;
}
