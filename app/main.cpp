// Ombralumina Visor: a viewer for solar-exposure studies of buildings and urban areas.
#include "app/inicio.h"

int main(int, char**) { return arranca(); }
