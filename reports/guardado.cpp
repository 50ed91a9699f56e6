// The refusal rule and the forced extension of a chosen name, the notices of the report and
// the image export, the BMP writer that notices a failed write, and the opening of a saved file.
#include "reports/guardado.h"

#include "panels/linea.h"
#include "pantalla/recursos.h"
#include "platform/abridor.h"
#include "platform/salida.h"
#include "platform/selector.h"
#include "platform/texto.h"
#include "scene/fichero.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

char namefile[LARGO_NAMEFILE];
char mntf1[LARGO_MNTF1] = "Se ha guardado la imagen: ";
char mntf2[LARGO_MNTF2] = "Se ha guardado el informe: ";

const char* const AVISO_CANCELADO = "Cancelado o Nombre de archivo inv\xE1lido";
const char* const AVISO_ERROR_IMAGEN = "ERROR. No se pudo guardar la imagen";
// A link would be replaced by a file, or followed to a place nobody chose; a device cannot
// take a file that appears whole or not at all.
static const char* const AVISO_ENLACE = "ERROR. No se escribe en un enlace simb\xF3lico: %s";
static const char* const AVISO_ESPECIAL = "ERROR. No es un archivo normal: %s";

enum : int32_t {
    LARGO_EXTENSION = 4,  // ".csv", ".bmp": the characters the forced extension takes
    NOMBRE_PROPIO_MINIMO = 5,
};

bool nombreaceptado(const char* nombre, const char* carpeta)
{
    uint32_t n = uint32_t(std::strlen(nombre));
    uint32_t p = uint32_t(std::strlen(carpeta));
    // Unsigned on purpose: a full name shorter than the start folder passes.
    return n != 0 && n - p - 1 >= NOMBRE_PROPIO_MINIMO;
}

// A name shorter than the extension has no four characters to take it, and is refused.
bool fuerzaextension(char* nombre, const char* extension)
{
    size_t n = std::strlen(nombre);
    if (n < size_t(LARGO_EXTENSION)) return false;
    char* cola = nombre + n - LARGO_EXTENSION;
    cola[0] = '.';
    for (int32_t i = 1; i < LARGO_EXTENSION && extension[i - 1]; i++) cola[i] = extension[i - 1];
    return true;
}

// Only a regular file is asked about: anything else at the name is refused when written.
bool confirmasiexiste(const char* nombre)
{
    struct stat st;
    if (lstat(nombre, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    char aviso[LARGO_AVISO];
    bool si = confirmareemplazo(nombre, aviso, LARGO_AVISO);
    if (aviso[0]) avisa(aviso);
    return si;
}

// Written through a stream of our own, so that an error of the last flush is seen too.
bool escribebmp(SDL_Surface* s, const char* archivo)
{
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    SDL_RWops* rw = SDL_RWFromFP(f, 0);
    bool bien = rw != nullptr;
    if (bien) {
        SDL_ClearError();  // the library reports a failed write only through its error text
        bien = SDL_SaveBMP_RW(s, rw, 1) == 0;
    }
    bien = !std::ferror(f) && bien;
    return std::fclose(f) == 0 && bien;
}

static void avisadestino(const char* formato, const char* destino)
{
    char nombre[LARGO_NAMEFILE], aviso[LARGO_MNTF1];
    pasaa1252(nombre, sizeof nombre, destino);
    // A long name is cut to the notice (the optimised build warns of an unchecked cut).
    if (std::snprintf(aviso, sizeof aviso, formato, nombre) < 0) aviso[0] = 0;
    avisa(aviso);
}

bool guardaseguro(const char* destino, EscritorArchivo escribe, void* dato, const char* avisofallo)
{
    SalidaSegura s;
    switch (abresalida(&s, destino)) {
    case SALIDA_ABIERTA: break;
    case SALIDA_ENLACE: avisadestino(AVISO_ENLACE, destino); return false;
    case SALIDA_ESPECIAL: avisadestino(AVISO_ESPECIAL, destino); return false;
    case SALIDA_FALLIDA: avisa(avisofallo); return false;
    }
    if (escribe(s.temporal, dato) && terminasalida(&s)) return true;
    descartasalida(&s);
    avisa(avisofallo);
    return false;
}

static bool escribesuperficie(const char* archivo, void* dato)
{
    return escribebmp(static_cast<SDL_Surface*>(dato), archivo);
}

bool guardabmp(SDL_Surface* s, const char* destino, const char* avisofallo)
{
    return guardaseguro(destino, escribesuperficie, s, avisofallo);
}

// The chosen name is in the file system's bytes; the status line draws Windows-1252.
void avisaguardado(char* aviso, int32_t largo, const char* archivo)
{
    int32_t largoprefijo = int32_t(std::strlen(aviso));
    pasaa1252(aviso + largoprefijo, largo - largoprefijo, archivo);
    avisa(aviso);
    aviso[largoprefijo] = 0;
}

// The viewer relies on no result of the opener; one that cannot start is said on stdout.
void abreguardado(const char* archivo)
{
    char aviso[LARGO_AVISO];
    if (abrearchivo(archivo, aviso, LARGO_AVISO)) return;
    std::printf("%s\n", aviso);
    std::fflush(stdout);
}
