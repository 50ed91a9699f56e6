// The modal error boxes: a notice that waits for its close box, or a fatal box that waits for
// the window to close and ends the program.
#pragma once
#include <cstdint>

// Error codes of the error boxes, and their two modes.
enum : uint8_t { ERROR_FUENTE = 1, ERROR_MEMORIA = 2, ERROR_ABRIR = 4, ERROR_DANADO = 5 };
enum : uint8_t { MODO_FATAL = 0, MODO_AVISO = 1 };

// Shows error code as a notice (modo 1, returns once dismissed) or fatally (modo 0, waits for
// the close request and ends through salconerror).
void onerrorexit(uint8_t codigo, uint8_t modo);
