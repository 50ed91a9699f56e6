// The open and save dialogs of the viewer: the Windows request record filled as on Windows,
// and the two wrappers that show the desktop's file chooser from it.
#pragma once
#include "platform/selector.h"

#include <cstdint>

// OPENFILENAMEA with the Windows field order and types. On Windows it is 76 bytes; here the
// pointers are 8 bytes, so lStructSize keeps the Windows figure while sizeof is larger.
struct OPENFILENAMEA {
    uint32_t lStructSize;
    void* hwndOwner;
    void* hInstance;
    const char* lpstrFilter;
    char* lpstrCustomFilter;
    uint32_t nMaxCustFilter;
    uint32_t nFilterIndex;
    char* lpstrFile;
    uint32_t nMaxFile;
    char* lpstrFileTitle;
    uint32_t nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    uint32_t Flags;
    uint16_t nFileOffset;
    uint16_t nFileExtension;
    const char* lpstrDefExt;
    intptr_t lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};
static_assert(sizeof(void*) != 4 || sizeof(OPENFILENAMEA) == 76, "the Windows record layout");

enum : uint32_t {
    TAMANO_OFN = 76,          // lStructSize of the Windows record
    CAPACIDAD_ARCHIVO = 260,  // nMaxFile: the file buffer, final NUL included
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    FLAGS_ABRIR = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,      // 0x1804
    FLAGS_GUARDAR = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,  // 0x806
};

extern OPENFILENAMEA ofn;  // the request of the last dialog, cleared before each use
// What the last dialog came to: 1 when it gave a name; its notice for the status line
// (Windows-1252: the chooser could not start, the name did not fit), empty when none. A
// buffer left as it was by a dialog that gave nothing must not be read as a new choice.
extern uint8_t dialogoelegido;
extern char avisodialogo[LARGO_AVISO];

// Open dialog. filter: description and pattern pairs, NUL-separated, ended by an empty
// string. file (CAPACIDAD_ARCHIVO bytes) is the proposed name and receives the chosen full
// path; on cancel it is left as it was. Returns file.
char* Abrir(void* owner, const char* filter, char* filetitle, const char* title,
            const char* initialdir, char* file);
// Save dialog, as Abrir; defext (no dot) is appended to a chosen name without extension.
// On cancel the first byte of file becomes 0. Returns file.
char* Guardar(void* owner, const char* filter, char* filetitle, const char* title,
              const char* initialdir, const char* defext, char* file);
