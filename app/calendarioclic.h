// Calendar clicks and hour arrows: the release steps that turn a click on a month or day cell
// of either calendar, or on one of the four pairs of hour arrows, into a new selection.
#pragma once
#include <cstdint>

extern uint8_t calx, caly;  // column and row of the cell under the release being handled

// Clamps the hour window of calendar s (0 main, 1 area) into its selection and redraws its bar.
void horaslimites(uint8_t s);
// Release steps at (xm, ym), each only while no rubber band is anchored or dragged: a cell
// redraws both panels and schedules the recolouring of its calendar; an arrow is drawn pressed,
// steps its hour when the window stays non-empty and schedules the recolouring.
void sueltacalendario();
void sueltaflechas();
