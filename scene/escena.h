// The one load path of a scene: an accepted file buffer becomes the current scene.
#pragma once
#include <cstdint>

// Keeps datos (largo bytes, owned by the caller) as the scene's file, resets the engine, and
// takes the file through the scene record, the initial calendar selection and the hour map.
void cargaescena(uint8_t* datos, int32_t largo);
// The same from the open scene file (largo bytes, open and closed by the caller), read while
// the hour map is filled: afterwards only the scene record and the hour map hold the scene.
void cargaescenaarchivo(int32_t archivo, int32_t largo);
