// Image export: the model view or the whole screen as a BMP file, then opened.
#pragma once
#include <cstdint>

enum : uint8_t { IMAGEN_PANTALLA = 0, IMAGEN_MODELO = 1 };

extern const char* const AVISO_ERROR_SUPERFICIE;

// Into the name chosen in namefile, modo 1: the 800 x 600 model view; any other value: the
// whole 1024 x 768 screen.
void guardaimagenelegida(uint8_t modo);
