// Opening a file that the user named: only a regular file is ever read, so that a FIFO, a
// device, a directory or a socket can neither hang the program nor feed it endless bytes.
#pragma once
#include <cstdint>
#include <cstdio>

enum : int32_t { ARCHIVO_NO_REGULAR = -1 };  // largo of a name that cannot be read as a file

// Opens nombre for binary reading when it names a regular file (the open itself never
// blocks); *largo receives its length. Null when it cannot be opened or is anything else than
// a regular file, with *largo = ARCHIVO_NO_REGULAR. largo may be null.
FILE* abreregular(const char* nombre, int64_t* largo);
