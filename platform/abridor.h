// Opening a saved file or a web address with the user's default application.
#pragma once
#include <cstdint>

// Starts the opener program of the settings with archivo as its only argument and does not
// wait. Returns false when the program could not be started, with a notice for the status
// line (Windows-1252) in aviso; what the program then does is not looked at.
bool abrearchivo(const char* archivo, char* aviso, int32_t largoaviso);
