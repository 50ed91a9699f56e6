// Command line of the viewer: at most one scene file to open first, --help and --version.
#pragma once
#include <cstdio>

enum : int { SALIDA_SEGUIR = -1, SALIDA_USO = 2 };

extern const char* archivoinicial;  // scene named on the command line, or null

// Reads the command line. Prints the help or the version to salida, or a usage error to
// errores, and returns the exit code; returns SALIDA_SEGUIR when the viewer is to start.
int leeargumentos(int argc, char** argv, FILE* salida, FILE* errores);
