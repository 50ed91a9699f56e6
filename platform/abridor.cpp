// The opener runs detached from an argument vector: the name is one argument, whatever
// blanks, quotes or dollar signs it holds.
#include "platform/abridor.h"

#include "platform/ajustes.h"
#include "platform/proceso.h"
#include "platform/texto.h"

#include <cstdio>

static const char* const VARIABLE_ABRIDOR = "OMBRALUMINA_ABRIDOR";
static const char* const AVISO_NO_INICIA = "No se pudo iniciar el programa '%s' (%s)";

bool abrearchivo(const char* archivo, char* aviso, int32_t largoaviso)
{
    aviso[0] = 0;
    const char* const argumentos[] = {ajuste_abridor, archivo, nullptr};
    if (lanzaprograma(argumentos)) return true;
    char programa[LARGO_AJUSTE];
    pasaa1252(programa, sizeof programa, ajuste_abridor);
    std::snprintf(aviso, size_t(largoaviso), AVISO_NO_INICIA, programa, VARIABLE_ABRIDOR);
    return false;
}
