// The graphical display the environment names (DISPLAY), and why it cannot be reached: the
// viewer's start-up message when the video library finds no display.
#pragma once
#include <cstdint>

// The display asked for, or null when DISPLAY is not set or empty.
const char* pantallapedida();
// Why the X server of pantalla does not answer, in the terminal's UTF-8: no server at its socket,
// the server refuses connections, a malformed name, or a server that accepts the connection but not
// the client. Always writes a text.
void motivopantalla(const char* pantalla, char* motivo, int32_t capacidad);
