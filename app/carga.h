// Scene loading: the waiting state before a scene, the open dialog, the read attempt with its
// notices, and the initialisation that draws the first screen of a new scene.
#pragma once
#include <cstdint>

enum : int { LARGO_NOMBRE_ARCH = 260 };

extern char nombre_arch_reg[LARGO_NOMBRE_ARCH];  // chosen scene file, empty = none
extern char* namereg;

// Start-up: reads the named scene (may be null) as a file chosen in the dialog would be, and
// waits for another one unless it is accepted; returns with a scene loaded and drawn.
void esperaprimeraescena(const char* archivo = nullptr);
void protocolocarga();  // reload from the open button
// The file named in nombre_arch_reg as start-up takes a chosen one: the read attempt (a refusal
// shows its notice, which waits for its close box) and, once accepted, the first screen of the
// scene. False when it was refused.
bool cargaelegida();
