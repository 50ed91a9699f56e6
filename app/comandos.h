// The commands of the report, image and help buttons: each shows its button pressed while it
// runs the save dialog or help mode, then the part of the floor below that does the work.
#pragma once
#include <cstdint>

// The report button's command: pressed look, save dialog, the report, its notice, opening it
// and the companion BMP of the screen.
void guardainforme();
// The image command, modo 1: the 800 x 600 model view; any other value: the whole 1024 x 768
// screen, as a BMP file, then opened.
void guardaimagen(uint8_t modo);
// Help mode as the key and the help button enter it: the help button shows pressed while it
// lasts, and a window close inside it becomes the main loop's quit request.
void entraayuda();

// The save-name procedure: proposes the scene name, runs the save dialog with the filter
// (label and pattern) and the default extension, refuses an empty name or an own name of
// four characters or fewer directly in the start folder, and forces ".extension" on the last
// four characters. Returns false after showing the refusal in the status line.
bool eligenombre(const char* etiqueta, const char* patron, const char* extension);
