// A small synthetic scene record for the tests that draw: every existing day has daylight
// from hour 8 for 10 hours, day 15 of every month holds 10 frames (hours 8 to 17), and the
// hour map is left for the test to fill.
#pragma once
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <cstring>

enum : int { PRUEBA_ORTO = 8, PRUEBA_LUZ = 10, PRUEBA_DIA = 15 };

inline void ponentero(int32_t offset, int32_t valor)
{
    std::memcpy(reinterpret_cast<uint8_t*>(datosini) + offset, &valor, 4);
}

inline void preparaescenaprueba(uint8_t gris)
{
    std::memset(datosini, 0, sizeof datosini);
    puntdatosini = reinterpret_cast<int32_t*>(datosini);
    pdatiniu8 = reinterpret_cast<uint8_t*>(datosini);
    pdatiniu8[0] = FIRMA_ESCENA;
    ponentero(OFS_TIPO, TIPO_CUADROS);
    ponentero(OFS_UMBRAL, 40);
    ponentero(OFS_DIAREF, PRUEBA_DIA);
    for (int m = 0; m < MESES; m++) {
        for (int d = 0; d < diasdelmes(uint8_t(m)); d++) {
            ponentero(OFS_ORTO + 4 * (31 * m + d), PRUEBA_ORTO);
            ponentero(OFS_LUZ + 4 * (31 * m + d), PRUEBA_LUZ);
        }
        ponentero(OFS_CUADROSDIA + 4 * (31 * m + PRUEBA_DIA - 1), PRUEBA_LUZ);
        ponentero(OFS_CUADROSMES + 4 * m, PRUEBA_LUZ);
    }
    std::memset(pdatiniu8 + OFS_IMAGEN, gris, PIXELES_MODELO);
    iniciamapas();
    std::memset(tramosdias, 0, sizeof tramosdias);
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    iniciaseleccion();
    pintarec = 0;
    areacompleta();
    clips = 0;
}

// Shade bits for hours [desde, hasta) in every month at one pixel.
inline void ponsombra(int32_t x, int32_t y, int desde, int hasta)
{
    for (int m = 0; m < MESES; m++)
        for (int h = desde; h < hasta; h++) mapahoras[m][y][x] |= 1u << (h - 1);
}
