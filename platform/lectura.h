// Reading a file by offsets, from several threads at once: the scene file stays open while a
// scene loads and its parts are read as they are needed.
#pragma once
#include <cstdint>

// Opens a regular file for reading (as abreregular does) and measures it: its descriptor, or
// -1 when it cannot be opened or is not a regular file; *largo gets its length.
int32_t abrelectura(const char* nombre, int64_t* largo);
// Up to cuantos bytes from offset pos into destino; returns how many were read (fewer at the
// end of the file or on a read error).
int64_t leetrozo(int32_t archivo, int64_t pos, void* destino, int64_t cuantos);
void cierralectura(int32_t archivo);
