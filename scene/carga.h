// Scene loading: the waiting state before a scene, the open dialog, the read attempt with its
// notices, and the initialisation that draws the first screen of a new scene.
#pragma once
#include <cstdint>

enum : int { LARGO_NOMBRE_ARCH = 260 };

extern char nombre_arch_reg[LARGO_NOMBRE_ARCH];  // chosen scene file, empty = none
extern char* namereg;

void esperaprimeraescena();  // start-up: waits until a scene is loaded and drawn
void protocolocarga();       // reload from the open button
// The file named in nombre_arch_reg as start-up takes a chosen one: the read attempt (a refusal
// shows its notice, which waits for its close box) and, once accepted, the first screen of the
// scene. False when it was refused.
bool cargaelegida();
