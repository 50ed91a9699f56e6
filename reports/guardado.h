// What the report and the image export share: the refusal rule and forced extension of the
// file name chosen in the save dialog, the notices of the status line, the BMP writer and
// the opening of a saved file with the user's default application.
#pragma once
#include <SDL.h>

#include <cstdint>

enum : int32_t {
    LARGO_NAMEFILE = 260,  // the dialog's capacity, terminator included
    LARGO_MNTF1 = 288,
    LARGO_MNTF2 = 260,
};

extern char namefile[LARGO_NAMEFILE];  // proposed name, then the chosen full path
extern char mntf1[LARGO_MNTF1];        // "Se ha guardado la imagen: " and the last file
extern char mntf2[LARGO_MNTF2];        // "Se ha guardado el informe: " and the last file

extern const char* const AVISO_CANCELADO;  // the refusal of the save-name procedure
extern const char* const AVISO_ERROR_IMAGEN;

// The refusal rule of a chosen full name (empty, or an own name of four characters or fewer
// directly in the start folder) and the extension forced on its last four characters;
// false: refused.
bool nombreaceptado(const char* nombre, const char* carpeta);
bool fuerzaextension(char* nombre, const char* extension);

// Writes the surface as an uncompressed 24-bit BMP; false when the file could not be
// created or written completely.
bool escribebmp(SDL_Surface* s, const char* archivo);

// Writes destino through escribe (given the name to write and dato) by way of a temporary
// beside it that replaces destino only once complete, keeping destino's permissions. A
// symbolic link or anything but a regular file at destino is refused with its own notice; a
// failed write shows avisofallo. Either way destino is left as it was. True when written.
typedef bool (*EscritorArchivo)(const char* archivo, void* dato);
bool guardaseguro(const char* destino, EscritorArchivo escribe, void* dato, const char* avisofallo);
// The BMP of the surface into destino, through guardaseguro.
bool guardabmp(SDL_Surface* s, const char* destino, const char* avisofallo);
// A file that exists under a name the user did not confirm is replaced only when the user
// says yes; true when nothing is there or the answer is yes.
bool confirmasiexiste(const char* nombre);
// Shows prefix + file name in the status line from the notice buffer (largo bytes), which
// holds its prefix alone between notices, then cuts the buffer back to that prefix.
void avisaguardado(char* aviso, int32_t largo, const char* archivo);
// Opens a saved file with the user's default application, without waiting for it.
void abreguardado(const char* archivo);
