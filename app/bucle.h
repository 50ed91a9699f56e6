// Main loop: one frame reads every pending event, shows the point under the pointer, fires
// the deferred recomputations, flips the screen and waits for the rest of 30 ms.
#pragma once
#include <SDL.h>

#include <cstdint>

enum : uint32_t {
    MS_POR_CUADRO = 30,       // shortest frame
    CUADROS_HORAS = 14,       // an hour change recolours 14 frames after its last click
    CUADROS_CALENDARIO = 19,  // a calendar change 19 frames after
};

bool cuadroprincipal();  // one frame; false once the quit request has been seen
void bucleprincipal();   // frames until the window is closed
void lecturapunto();     // the point readout for (xm, ym)
