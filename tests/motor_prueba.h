// Scene files built in memory for the engine and loader tests: a head with a uniform calendar,
// run-length frames for chosen days, or a stored hour map; and the loader's path over them.
#pragma once
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/escena.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline void pon32(Bytes* f, size_t offset, int32_t v) { std::memcpy(f->data() + offset, &v, 4); }
inline int32_t lee32(const Bytes& f, size_t offset)
{
    int32_t v;
    std::memcpy(&v, f.data() + offset, 4);
    return v;
}

// Calendar of the head: every existing day has daylight from orto for luz hours.
struct Calendario {
    int32_t orto = 6;
    int32_t luz = 14;
    int32_t diaref = 15;
    int32_t umbral = 40;
};

inline Bytes cabezaprueba(const Calendario& c, int32_t tipo)
{
    Bytes f(OFS_DATOS, 0);
    f[0] = FIRMA_ESCENA;
    pon32(&f, OFS_TIPO, tipo);
    pon32(&f, OFS_UMBRAL, c.umbral);
    pon32(&f, OFS_DIAREF, c.diaref);
    for (int32_t m = 0; m < MESES; m++)
        for (int32_t d = 0; d < diasdelmes(uint8_t(m)); d++) {
            pon32(&f, OFS_ORTO + 4 * (31 * m + d), c.orto);
            pon32(&f, OFS_LUZ + 4 * (31 * m + d), c.luz);
        }
    std::memcpy(f.data() + OFS_NOMBRE, "Escena de prueba", 16);
    for (int32_t i = 0; i < PIXELES_MODELO; i++) f[OFS_IMAGEN + i] = uint8_t(i % 251);
    return f;
}

// One run: the shortest length form that holds n (n >= 1).
inline void ponecorrida(Bytes* out, uint32_t n, uint8_t valor)
{
    if (n < 64) {
        out->push_back(uint8_t(0x40 | n));
    } else if (n < 16384) {
        out->push_back(uint8_t(0x80 | n >> 8));
        out->push_back(uint8_t(n));
    } else {
        out->push_back(uint8_t(0xC0 | n >> 16));
        out->push_back(uint8_t(n >> 8));
        out->push_back(uint8_t(n));
    }
    out->push_back(valor);
}

// A frame from the light of every pixel in scan order (bottom row first).
inline Bytes codificacuadro(const uint8_t* luz)
{
    Bytes out;
    int32_t i = 0;
    while (i < PIXELES_MODELO) {
        int32_t j = i + 1;
        while (j < PIXELES_MODELO && luz[j] == luz[i] && j - i < 4194303) j++;
        ponecorrida(&out, uint32_t(j - i), luz[i]);
        i = j;
    }
    return out;
}

inline Bytes cuadrouniforme(uint8_t valor)
{
    Bytes out;
    ponecorrida(&out, PIXELES_MODELO, valor);
    return out;
}

// Scan index of screen pixel (x, y).
inline int32_t indicescan(int32_t x, int32_t y) { return (ALTO_MODELO - 1 - y) * ANCHO_MODELO + x; }

struct DiaPrueba {
    uint8_t mes, dia;
    std::vector<Bytes> cuadros;  // one frame per hour from the day's first daylight hour
};

// A frames file: counts, index and frames of the days given (in month and day order).
inline Bytes escenacuadros(Bytes cabeza, const std::vector<DiaPrueba>& dias)
{
    int32_t total = 0;
    for (const DiaPrueba& d : dias) {
        int32_t n = int32_t(d.cuadros.size());
        pon32(&cabeza, OFS_CUADROSDIA + 4 * (31 * d.mes + d.dia), n);
        pon32(&cabeza, OFS_CUADROSMES + 4 * d.mes, lee32(cabeza, OFS_CUADROSMES + 4 * d.mes) + n);
        total += n;
    }
    Bytes f = cabeza;
    f.resize(OFS_DATOS + 4 * size_t(total));
    size_t entrada = 0;
    for (const DiaPrueba& d : dias)
        for (const Bytes& c : d.cuadros) {
            pon32(&f, OFS_DATOS + 4 * entrada++, int32_t(f.size()));
            f.insert(f.end(), c.begin(), c.end());
        }
    pon32(&f, OFS_TAMANO, int32_t(f.size()));
    return f;
}

// A stored hour map file from the words given (month-major, top row first), or all zero.
inline Bytes escenamapa(Bytes cabeza, const uint32_t* mapa)
{
    cabeza.resize(OFS_DATOS + size_t(TAM_MAPA_GUARDADO), 0);
    if (mapa) std::memcpy(cabeza.data() + OFS_DATOS, mapa, TAM_MAPA_GUARDADO);
    pon32(&cabeza, OFS_TAMANO, int32_t(cabeza.size()));
    for (int32_t m = 0; m < MESES; m++) {
        pon32(&cabeza, OFS_CUADROSMES + 4 * m, 1);
        pon32(&cabeza, OFS_CUADROSDIA + 4 * (31 * m + 14), 1);
    }
    return cabeza;
}

// The file buffer the loader keeps.
inline Bytes& bufferprueba()
{
    static Bytes b;
    return b;
}

inline void ponbuffer(const Bytes& f)
{
    bufferprueba() = f;
    if (bufferprueba().empty()) bufferprueba().push_back(0);
    punt1 = bufferprueba().data();
    punt4 = reinterpret_cast<uint32_t*>(punt1);
    dimreg = int32_t(f.size());
}

// What the loader does with an accepted buffer: record, calendar, hour map.
inline void cargaprueba(const Bytes& f)
{
    ponbuffer(f);
    cargaescena(punt1, dimreg);
}

// A file in the test's temporary folder; removed by the caller.
inline std::string escribetemporal(const Bytes& f, const char* nombre)
{
    std::string ruta =
        std::string(P_tmpdir) + "/ombra_motor_" + std::to_string(getpid()) + "_" + nombre;
    FILE* a = std::fopen(ruta.c_str(), "wb");
    if (a) {
        if (!f.empty()) std::fwrite(f.data(), 1, f.size(), a);
        std::fclose(a);
    }
    return ruta;
}
