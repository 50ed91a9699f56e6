// The viewer's key h: the study sheet of what is on screen, its name asked with the save dialog,
// written through the same code as the report tool's --hoja, announced and opened.
#include "app/hojavisor.h"

#include "app/carga.h"
#include "app/comandos.h"
#include "engine/umbrales.h"
#include "reports/guardado.h"
#include "reports/hoja.h"

enum : int32_t { LARGO_AVISO_HOJA = 288 };

static const char* const AVISO_ERROR_HOJA = "ERROR. No se pudo guardar la hoja";
static char avisohoja[LARGO_AVISO_HOJA] = "Se ha guardado la hoja: ";

static int32_t minimoactivo(uint8_t conmando, uint8_t limite)
{
    return conmando && limite ? int32_t(limite) : SIN_MINIMO_HOJA;
}

static bool escribehojavisor(const char* archivo, void* dato)
{
    return escribehoja(archivo, *static_cast<const PeticionHoja*>(dato));
}

void guardahoja()
{
    if (!eligenombre("PDF files", "*.pdf", "pdf")) return;
    PeticionHoja p = {};
    p.papel = PAPEL_A4;
    p.escena = nombre_arch_reg[0] ? nombre_arch_reg : nullptr;
    llenacuotas(&p, minimoactivo(chkhsoldia, limhsoldia), minimoactivo(chkhsmbdia, limhsmbdia));
    if (!guardaseguro(namefile, escribehojavisor, &p, AVISO_ERROR_HOJA)) return;
    avisaguardado(avisohoja, LARGO_AVISO_HOJA, namefile);
    abreguardado(namefile);
}
