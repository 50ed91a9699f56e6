// Ombralumina Visor: a viewer for solar-exposure studies of buildings and urban areas.
#include "app/argumentos.h"
#include "app/inicio.h"

#include <cstdio>

int main(int argc, char** argv)
{
    int codigo = leeargumentos(argc, argv, stdout, stderr);
    if (codigo != SALIDA_SEGUIR) return codigo;
    return arranca();
}
