// Start-up and shutdown: opens the libraries and the window, creates the layers and the
// fonts, runs the program up to the end of the main loop and closes everything again.
#pragma once
#include "pantalla/recursos.h"

void Inicia_SDL(const char* titulo);
TTF_Font* Carga_TTF(const char* arch, int puntos);
// Creates the off-screen layers, with no window needed; returns the failure text of a layer
// that could not be created (start-up names it in the status line and ends through the memory
// error), or null.
const char* creacapas();
int arranca();  // start-up up to the main loop; returns the exit code
void cierra();  // shutdown
