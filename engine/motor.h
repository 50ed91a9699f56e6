// The engine's own reset: everything the engine holds of a scene (hour map, calendar masks
// and segments, statistics, area, marked points, thresholds) back to its state before a load.
#pragma once

void reiniciamotor();
// The same but for the hour map's words, for a load that writes them all (a stored map).
void reiniciamotorsinhoras();
