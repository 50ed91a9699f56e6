// A small synthetic scene record for the tests that draw: every existing day has daylight
// from hour 8 for 10 hours, day 15 of every month holds 10 frames (hours 8 to 17), and the
// hour map is left for the test to fill.
#pragma once
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/escena.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <cstring>
#include <vector>

enum : int { PRUEBA_ORTO = 8, PRUEBA_LUZ = 10, PRUEBA_DIA = 15 };

inline void ponentero(std::vector<uint8_t>* f, int32_t offset, int32_t valor)
{
    std::memcpy(f->data() + offset, &valor, 4);
}

// Loaded as the viewer loads a file; the file has no frame data, so the hour map stays empty.
inline void preparaescenaprueba(uint8_t gris)
{
    static std::vector<uint8_t> f;
    f.assign(OFS_DATOS, 0);
    f[0] = FIRMA_ESCENA;
    ponentero(&f, OFS_TIPO, TIPO_CUADROS);
    ponentero(&f, OFS_UMBRAL, 40);
    ponentero(&f, OFS_DIAREF, PRUEBA_DIA);
    for (int m = 0; m < MESES; m++) {
        for (int d = 0; d < diasdelmes(uint8_t(m)); d++) {
            ponentero(&f, OFS_ORTO + 4 * (31 * m + d), PRUEBA_ORTO);
            ponentero(&f, OFS_LUZ + 4 * (31 * m + d), PRUEBA_LUZ);
        }
        ponentero(&f, OFS_CUADROSDIA + 4 * (31 * m + PRUEBA_DIA - 1), PRUEBA_LUZ);
        ponentero(&f, OFS_CUADROSMES + 4 * m, PRUEBA_LUZ);
    }
    std::memset(f.data() + OFS_IMAGEN, gris, PIXELES_MODELO);
    cargaescena(f.data(), int32_t(f.size()));
}

// Shade bits for hours [desde, hasta) in every month at one pixel.
inline void ponsombra(int32_t x, int32_t y, int desde, int hasta)
{
    for (int m = 0; m < MESES; m++)
        for (int h = desde; h < hasta; h++) mapahoras[m][y][x] |= 1u << (h - 1);
}
