// The input form shared by the fuzz targets: a scene file without its model picture, which
// costs the fuzzer 480,000 bytes of mutations that change nothing but grey levels.
//
// Bytes 0 to 4,867 (header, calendar tables, name) are the file's; the picture and the reserved
// bytes (480,012 bytes of 0x80) are put back; the rest of the input is the data part from
// offset 484,880. An input shorter than 4,868 bytes is the whole file. The size field is set to
// the rebuilt length, so that inputs that grow or shrink still reach the decoder, unless
// guardatamano says to keep the input's own.
#pragma once
#include "scene/fichero.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

enum : int32_t {
    RELLENO_IMAGEN = 0x80  // picture byte; read as frames: runs of 128 pixels of light 128
};

// A malloc'ed file of *dim bytes, or null when it would not fit an int32.
inline uint8_t* rehacefichero(const uint8_t* datos, size_t largo, bool guardatamano, int32_t* dim)
{
    size_t total = largo < size_t(OFS_IMAGEN) ? largo : largo + size_t(OFS_DATOS - OFS_IMAGEN);
    if (total > size_t(INT32_MAX)) return nullptr;
    uint8_t* f = static_cast<uint8_t*>(std::malloc(total > 0 ? total : 1));
    if (largo < size_t(OFS_IMAGEN)) {
        std::memcpy(f, datos, largo);
    } else {
        std::memcpy(f, datos, OFS_IMAGEN);
        std::memset(f + OFS_IMAGEN, RELLENO_IMAGEN, OFS_DATOS - OFS_IMAGEN);
        std::memcpy(f + OFS_DATOS, datos + OFS_IMAGEN, largo - OFS_IMAGEN);
    }
    if (!guardatamano && total > size_t(OFS_TAMANO) + 4) {
        uint32_t t = uint32_t(total);
        std::memcpy(f + OFS_TAMANO, &t, 4);
    }
    *dim = int32_t(total);
    return f;
}
