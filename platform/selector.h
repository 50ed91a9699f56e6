// File chooser: runs the chooser program named by the settings (zenity's command line),
// waits for it and reads the chosen full path from its standard output.
#pragma once
#include <cstdint>

enum : int32_t { LARGO_AVISO = 256 };  // room for a notice of the chooser

struct PeticionSelector {
    uint8_t guardar;        // 1: save chooser; 0: open chooser, existing files only
    uint8_t confirmar;      // 1: ask before replacing an existing file
    const char* titulo;     // Windows-1252; null for the chooser's own
    const char* carpeta;    // start folder, as the file system spells it
    const char* propuesto;  // proposed name, relative to carpeta or absolute; may be null
    uint8_t propuesto1252;  // 1: propuesto is a Windows-1252 text; 0: chooser bytes
    const char* filtro;     // description and pattern pairs, each NUL-ended, then a NUL
};

// Returns true with the chosen path in elegido (the chooser's bytes, no line feed). False is
// a cancel: elegido is untouched, and aviso (Windows-1252, for the status line) is empty or
// says why nothing could be chosen: the chooser could not start, or the path does not fit.
bool eligearchivo(const PeticionSelector& peticion, char* elegido, int32_t capacidad, char* aviso,
                  int32_t largoaviso);
// Asks whether an existing file may be replaced (the chooser's --question, plain text, not
// markup). nombre is in the chooser's bytes. True only when the user says yes.
bool confirmareemplazo(const char* nombre, char* aviso, int32_t largoaviso);
