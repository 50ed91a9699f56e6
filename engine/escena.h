// The one load path of a scene: an accepted file buffer becomes the current scene.
#pragma once
#include <cstdint>

// Keeps datos (largo bytes, owned by the caller) as the scene's file, resets the engine, and
// takes the file through the scene record, the initial calendar selection and the hour map.
void cargaescena(uint8_t* datos, int32_t largo);
// The same from the open scene file (largo bytes, open and closed by the caller), read while
// the hour map is filled: afterwards only the scene record and the hour map hold the scene.
void cargaescenaarchivo(int32_t archivo, int32_t largo);

// What became of the read attempt of a chosen file.
enum LecturaEscena : uint8_t {
    ESCENA_ABIERTA,      // accepted: open for cargaescenaarchivo, dimreg bytes long
    ESCENA_NO_SE_ABRE,   // not a readable regular file
    ESCENA_SIN_MEMORIA,  // no room to check its head
    ESCENA_DANADA,       // longer than a scene can be, or refused by the checks of its head
                         // or its structure
};
// The read attempt of a chosen file: opened only when it is a regular file, measured, and its
// head and frame index checked. On ESCENA_ABIERTA *archivo is the open file (the caller closes
// it once the scene is read from it), else -1 and nothing stays open.
LecturaEscena abrearchivoescena(const char* nombre, int32_t* archivo);
