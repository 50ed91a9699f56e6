// Starting other programs: always from an argument vector, never through a shell, so that no
// byte of a file name or a setting is ever read as a command.
#pragma once
#include <cstdint>

// The program could not be started at all (not found, not executable); distinct from any
// exit status of a program that ran.
enum : int { PROCESO_NO_INICIA = -1 };

// Runs argumentos[0] (searched in PATH) with the null-ended argumentos, waits for it and
// returns its exit status (128 + signal when a signal ended it) or PROCESO_NO_INICIA. Its
// standard output is kept in salida, at most capacidad - 1 bytes and NUL-terminated;
// *escritos receives how many bytes it wrote in all, so more than capacidad - 1 means cut.
int capturasalida(const char* const* argumentos, char* salida, int32_t capacidad,
                  int32_t* escritos);
// Starts the program in a session of its own and does not wait for it. Returns false when
// it could not be started (or too many started ones are still running).
bool lanzaprograma(const char* const* argumentos);
// Reaps the started programs that have ended, without waiting for the others; the main
// loop calls it every frame, so that an ended program does not stay a zombie.
void recogehijos();
int32_t hijospendientes();  // started programs not reaped yet
