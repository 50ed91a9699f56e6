// One frame of the loaded scene decoded on its own: the light of every pixel at one hour of
// one day with frames, for the drawings that show a single moment (the shadow study).
#pragma once
#include <cstdint>

// Decodes the frame of day dia (0-30) of month mes (0-11) at clock hour hora from the scene's
// file through leedatos into luz (PIXELES_MODELO bytes, screen row 0 first). False when the day
// has no frame at that hour or the frame cannot be read whole; luz is then undefined.
bool decodificacuadro(uint8_t mes, uint8_t dia, int32_t hora, uint8_t* luz);
// Whether the light value means shade at that hour, by the scene's threshold.
bool luzensombra(uint8_t luz);
