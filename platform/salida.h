// Writing a user-named file without losing what was there: the new contents go to a temporary
// file created exclusively beside the target, and only a complete file that reached the disk
// is renamed over it. Every program of the project writes its outputs this way.
#pragma once
#include <cstdint>

enum : int32_t { LARGO_RUTA_SALIDA = 4096 };

// What opening an output came to.
enum EstadoSalida : uint8_t {
    SALIDA_ABIERTA,   // the temporary is there, with the target's permissions when it exists
    SALIDA_ENLACE,    // the target is a symbolic link: refused, not written through
    SALIDA_ESPECIAL,  // the target is a device, a FIFO or a socket: refused
    SALIDA_FALLIDA,   // a folder at the target, or no temporary could be made (errno says why)
};

struct SalidaSegura {
    char destino[LARGO_RUTA_SALIDA];   // the name asked for
    char temporal[LARGO_RUTA_SALIDA];  // where the contents are written; empty when none
    uint8_t reemplaza;                 // 1: destino exists and the fields below are its own
    uint32_t modo;                     // permission bits the result keeps
    uint32_t dueno, grupo;             // owner kept when root replaces it
};

// Looks at destino without following a link and creates the temporary for it with
// O_CREAT | O_EXCL | O_NOFOLLOW in destino's folder, so that nothing planted there is followed
// or reused. A regular destino lends its permissions (and, for root, its owner).
EstadoSalida abresalida(SalidaSegura* s, const char* destino);
// Flushes the written temporary to the disk and renames it over destino; false (errno set)
// when that fails, and then the temporary is gone and destino is as it was.
bool terminasalida(SalidaSegura* s);
// Removes the temporary, if any: a failed write leaves nothing behind.
void descartasalida(SalidaSegura* s);

// Why the state refuses an output, in the terminal's UTF-8, for the tools' messages; null for
// SALIDA_ABIERTA and SALIDA_FALLIDA (strerror says that one).
const char* motivosalida(EstadoSalida e);

// Whether two names lead to the same file: the same device and inode for files that exist
// (any spelling, a symbolic or a hard link), else the same folder and the same last component.
bool mismoarchivo(const char* a, const char* b);
