// The built scene maker run from its tests, and what it writes read back with a reader of the
// tests' own: the layout is written out here on purpose rather than taken from the viewer, so
// a fault shared with the viewer's loader would still show.
#pragma once
#include <sys/wait.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const char* const ESCENA = OMBRA_BINARY_DIR "/tools/ombralumina-escena";

inline constexpr size_t O_TAMANO = 4, O_TIPO = 8, O_UMBRAL = 12, O_DIAREF = 48, O_CUADROSDIA = 100,
                        O_ORTO = 1588, O_LUZ = 3076, O_CUADROSMES = 4564, O_NOMBRE = 4612,
                        O_IMAGEN = 4868, O_DATOS = 484880;
inline constexpr int ANCHO = 800, ALTO = 600, PIXELES = 480000, MESES = 12, DIAS = 31;

using Fichero = std::vector<uint8_t>;

struct Salida {
    int codigo;
    std::string texto;
};

// One temporary folder per test process.
inline std::string directorio()
{
    static std::string dir;
    if (dir.empty()) {
        char plantilla[] = "/tmp/test_escena.XXXXXX";
        dir = mkdtemp(plantilla);
    }
    return dir;
}

inline std::string ruta(const std::string& nombre) { return directorio() + "/" + nombre; }

// The scene maker with the arguments given: its exit code and all it printed.
inline Salida ejecuta(const std::string& argumentos)
{
    std::string orden = std::string(ESCENA) + " " + argumentos + " 2>&1";
    Salida s = {-1, ""};
    FILE* p = popen(orden.c_str(), "r");
    if (!p) return s;
    char trozo[512];
    while (size_t n = fread(trozo, 1, sizeof(trozo), p)) s.texto.append(trozo, n);
    int estado = pclose(p);
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return s;
}

inline Fichero lee(const std::string& camino)
{
    std::ifstream f(camino, std::ios::binary);
    return Fichero(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A little-endian 32-bit word of the file.
inline uint32_t le32(const Fichero& f, size_t ofs)
{
    return (uint32_t)f[ofs] | (uint32_t)f[ofs + 1] << 8 | (uint32_t)f[ofs + 2] << 16 |
           (uint32_t)f[ofs + 3] << 24;
}

// One frame from pos into luz (scan order, bottom row first), counting the length sizes seen in
// tamanos[1..3] when given; returns the position after the frame, or 0 on a bad length or a
// short file.
inline size_t decodifica(const Fichero& f, size_t pos, uint8_t* luz, int* tamanos = nullptr)
{
    int hecho = 0;
    while (hecho < PIXELES) {
        if (pos >= f.size()) return 0;
        int tipo = f[pos] >> 6;
        if (tipo == 0 || pos + tipo >= f.size()) return 0;
        uint32_t largo = f[pos] & 0x3F;
        for (int i = 1; i < tipo; i++) largo = largo << 8 | f[pos + i];
        if (largo == 0 || hecho + largo > (uint32_t)PIXELES) return 0;
        if (tamanos) tamanos[tipo]++;
        std::memset(luz + hecho, f[pos + tipo], largo);
        hecho += (int)largo;
        pos += tipo + 1;
    }
    return pos;
}
