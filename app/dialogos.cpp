// Open and save dialogs: the wrappers fill the request record and hand it to the file
// chooser of the platform layer; its notices go to the status line.
#include "app/dialogos.h"

#include "panels/linea.h"
#include "pantalla/estado.h"
#include "platform/selector.h"

#include <cstdio>
#include <cstring>

OPENFILENAMEA ofn;
uint8_t dialogoelegido;
char avisodialogo[LARGO_AVISO];

static const char* const AVISO_LARGO = "Nombre de archivo demasiado largo (caben %d bytes)";

static void llenaofn(void* owner, const char* filter, char* filetitle, const char* title,
                     const char* initialdir, char* file, uint32_t flags)
{
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = TAMANO_OFN;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = CAPACIDAD_ARCHIVO;
    ofn.lpstrFileTitle = filetitle;
    ofn.lpstrInitialDir = initialdir;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
}

// A chosen name has an extension when its last component holds a '.'.
static bool tieneextension(const char* nombre)
{
    const char* barra = std::strrchr(nombre, '/');
    return std::strchr(barra ? barra + 1 : nombre, '.') != nullptr;
}

// Appends ".defext" like the Windows save dialog; false when the result would not fit.
static bool anadeextension(char* nombre, const char* defext, char* aviso)
{
    if (!defext || !*defext || tieneextension(nombre)) return true;
    size_t largo = std::strlen(nombre);
    if (largo + 1 + std::strlen(defext) >= CAPACIDAD_ARCHIVO) {
        std::snprintf(aviso, LARGO_AVISO, AVISO_LARGO, int(CAPACIDAD_ARCHIVO - 1));
        return false;
    }
    std::snprintf(nombre + largo, CAPACIDAD_ARCHIVO - largo, ".%s", defext);
    return true;
}

static bool existearchivo(const char* nombre)
{
    FILE* f = std::fopen(nombre, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

static void muestraaviso(const char* aviso)
{
    std::snprintf(avisodialogo, sizeof avisodialogo, "%s", aviso);
    if (!aviso[0]) return;
    std::snprintf(texto, sizeof texto, "%s", aviso);
    avisa(texto);
}

// The chooser driven by the record. The open buffer holds what the chooser returned before,
// so it is proposed as it is; the save buffer holds a scene name, a Windows-1252 text.
static bool muestradialogo(const OPENFILENAMEA& r, uint8_t guardar)
{
    PeticionSelector peticion;
    peticion.guardar = guardar;
    peticion.confirmar = (r.Flags & OFN_OVERWRITEPROMPT) != 0;
    peticion.titulo = r.lpstrTitle;
    peticion.carpeta = r.lpstrInitialDir;
    peticion.propuesto = r.lpstrFile;
    peticion.propuesto1252 = guardar;
    peticion.filtro = r.lpstrFilter;
    char elegido[CAPACIDAD_ARCHIVO];
    char aviso[LARGO_AVISO];
    bool bien = eligearchivo(peticion, elegido, CAPACIDAD_ARCHIVO, aviso, LARGO_AVISO);
    bool anadida = bien && r.lpstrDefExt && *r.lpstrDefExt && !tieneextension(elegido);
    bien = bien && anadeextension(elegido, r.lpstrDefExt, aviso);
    // The chooser confirmed the name as typed; the extension added here may name a file that
    // exists, which must not be replaced without asking.
    if (bien && anadida && peticion.confirmar && existearchivo(elegido))
        bien = confirmareemplazo(elegido, aviso, LARGO_AVISO);
    if (bien) std::memcpy(r.lpstrFile, elegido, std::strlen(elegido) + 1);
    muestraaviso(aviso);
    dialogoelegido = bien ? 1 : 0;
    return bien;
}

char* Abrir(void* owner, const char* filter, char* filetitle, const char* title,
            const char* initialdir, char* file)
{
    llenaofn(owner, filter, filetitle, title, initialdir, file, FLAGS_ABRIR);
    muestradialogo(ofn, 0);
    return file;
}

char* Guardar(void* owner, const char* filter, char* filetitle, const char* title,
              const char* initialdir, const char* defext, char* file)
{
    llenaofn(owner, filter, filetitle, title, initialdir, file, FLAGS_GUARDAR);
    ofn.lpstrDefExt = defext;
    if (!muestradialogo(ofn, 1)) file[0] = 0;
    return file;
}
