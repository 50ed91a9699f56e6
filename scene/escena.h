// The one load path of a scene: an accepted file buffer becomes the current scene.
#pragma once
#include <cstdint>

// Keeps datos (largo bytes, owned by the caller) as the scene's file, resets the engine, and
// takes the file through the scene record, the initial calendar selection and the hour map.
void cargaescena(uint8_t* datos, int32_t largo);

// What became of reading a chosen scene file.
enum LecturaEscena : uint8_t {
    ESCENA_LEIDA,        // accepted: the file is in punt1, dimreg bytes
    ESCENA_NO_SE_MIDE,   // it cannot be opened to measure its length
    ESCENA_SIN_MEMORIA,  // no buffer for it
    ESCENA_NO_SE_ABRE,   // it cannot be opened to read it
    ESCENA_DANADA,       // refused by the checks of its head or its structure
};

// The read attempt of a chosen file: the previous buffer goes, the file is measured, read into
// a new punt1 and validated. Anything but ESCENA_LEIDA leaves no buffer behind.
LecturaEscena leeescena(const char* nombre);
void descartaescena();  // frees punt1 and clears punt4 and dimreg
