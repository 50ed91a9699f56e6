// Creates the off-screen layers the model view draws into, as start-up does.
#pragma once
#include "pantalla_prueba.h"

#include "app/inicio.h"

inline void creacapasprueba()
{
    abrepantallaprueba();
    if (!pantcalend1) creacapas();
}
