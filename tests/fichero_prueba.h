// A whole scene file read from disk into a buffer of the measured size through the checks of
// its head, as the tests of those checks read it.
#pragma once
#include "platform/archivo.h"
#include "scene/fichero.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Up to cuantos bytes; a file that shrank since it was measured leaves zeros behind.
inline void leeresto(FILE* f, uint8_t* destino, int32_t cuantos)
{
    enum : int32_t { BLOQUE = 1 << 20 };
    int32_t hechos = 0;
    while (hechos < cuantos) {
        int32_t pide = cuantos - hechos < BLOQUE ? cuantos - hechos : BLOQUE;
        size_t n = std::fread(destino + hechos, 1, size_t(pide), f);
        hechos += int32_t(n);
        if (n < size_t(pide)) break;
    }
    std::memset(destino + hechos, 0, size_t(cuantos - hechos));
}

// Result 0 accepted, 1 cannot be opened, 2 bad signature, 3 size field differs, 4 data type
// byte too high; the buffer holds esperado bytes, a file that grew since is cut there.
inline uint8_t vuelcareg(uint8_t* buffer, int32_t esperado, const char* nombre, int32_t tipomaximo)
{
    FILE* f = abreregular(nombre, nullptr);
    if (!f) return 1;
    if (esperado < 0) esperado = 0;
    uint8_t cabeza[LARGO_CABEZA_CHEQUEO];
    int32_t leidos = int32_t(std::fread(cabeza, 1, sizeof cabeza, f));
    int32_t guardados = 0;
    uint8_t r = compruebacabeza(cabeza, leidos, esperado, tipomaximo, &guardados);
    int32_t caben = guardados < esperado ? guardados : esperado;
    std::memcpy(buffer, cabeza, size_t(caben));
    if (r == 0 && esperado > caben) {
        if (leidos < LARGO_CABEZA_CHEQUEO)
            std::memset(buffer + caben, 0, size_t(esperado - caben));
        else
            leeresto(f, buffer + caben, esperado - caben);
    }
    std::fclose(f);
    return r;
}

// The length of the regular file nombre, or ARCHIVO_NO_REGULAR; nothing stays open.
inline int64_t midearchivo(const char* nombre)
{
    int64_t largo = ARCHIVO_NO_REGULAR;
    FILE* f = abreregular(nombre, &largo);
    if (f) std::fclose(f);
    return largo;
}
