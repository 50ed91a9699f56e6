// Text conversion between the viewer's Windows-1252 texts and the UTF-8 of the desktop
// programs it talks to. Both directions are bounded and never cut a character in two.
#pragma once
#include <cstdint>

// Windows-1252 to UTF-8. Returns false when the whole text did not fit; destino then holds
// the characters that fitted, NUL-terminated.
bool pasaautf8(char* destino, int32_t capacidad, const char* origen);
// UTF-8 to Windows-1252, for drawing. Characters the code page lacks and malformed bytes
// become '?'. Returns false when the whole text did not fit, as pasaautf8.
bool pasaa1252(char* destino, int32_t capacidad, const char* origen);
