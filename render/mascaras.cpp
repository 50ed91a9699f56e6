// Threshold layers: paints the marks of the engine's threshold pass onto the sun and shade
// layers, and writes the share below each minimum as the status line gives it.
#include "render/mascaras.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/areas.h"
#include "engine/umbrales.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>

static uint8_t marcas[PIXELES_MODELO];  // marks of the last pass, row after row

// What one layer shows: its surface, its mark and the colour of a marked pixel.
struct CapaUmbral {
    uint32_t pedido;
    uint8_t marca;
    SDL_Surface** superficie;
    uint8_t entrada;
    const char* que;        // "sol" or "sombra", for the share in the status line
    const uint8_t* limite;  // the minimum of the layer
};
static const CapaUmbral CAPAS_UMBRAL[] = {
    {PIDE_SOL, MARCA_SOL, &panthsoldia, PAL_SOL_MIN, "sol", &limhsoldia},
    {PIDE_SOMBRA, MARCA_SOMBRA, &panthsmbdia, PAL_SOMBRA_MIN, "sombra", &limhsmbdia},
};

static void pintacapa(const CapaUmbral& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    SDL_Surface* s = *c.superficie;
    const uint32_t marcado = palrgb[c.entrada];
    SDL_LockSurface(s);
    for (int32_t y = y1; y <= y2; y++) {
        const uint8_t* m = marcas + y * ANCHO_MODELO;
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + 3 * x1;
        for (int32_t x = x1; x <= x2; x++, p += 3) {
            uint32_t color = (m[x] & c.marca) ? marcado : colork;
            p[0] = uint8_t(color), p[1] = uint8_t(color >> 8), p[2] = uint8_t(color >> 16);
        }
    }
    SDL_UnlockSurface(s);
}

// "12,5": one decimal with the decimal comma of the reports.
static void ponporcentaje(char* destino, size_t capacidad, CuotaUmbral c)
{
    std::snprintf(destino, capacidad, "%.1f", porcentajecuota(c));
    for (char* p = destino; *p; p++)
        if (*p == '.') *p = ',';
}

// The share below the minimum of one layer, of the scene and, with an area, of the area;
// Windows-1252 as every text on the screen.
static size_t escribecuota(char* destino, size_t capacidad, const CapaUmbral& c)
{
    char escena[16], area[16];
    ponporcentaje(escena, sizeof escena,
                  cuentacuota(marcas, c.marca, 0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1));
    int n = std::snprintf(destino, capacidad,
                          "Bajo %d h de %s al d\xED"
                          "a: %s %% de la escena",
                          *c.limite, c.que, escena);
    if (pintarec == AREA_DEFINIDA && n >= 0 && size_t(n) < capacidad) {
        ponporcentaje(area, sizeof area,
                      cuentacuota(marcas, c.marca, xarea1, yarea1, xarea2, yarea2));
        n += std::snprintf(destino + n, capacidad - size_t(n),
                           "; %s %% del \xE1"
                           "rea",
                           area);
    }
    return n < 0 ? 0 : (size_t(n) < capacidad ? size_t(n) : capacidad - 1);
}

static int32_t dentro(int32_t v, int32_t tope) { return v < 0 ? 0 : (v > tope ? tope : v); }

// The share below the minimum of every layer in capas, one after the other.
size_t escribecuotas(char* aviso, size_t capacidad, uint32_t capas)
{
    size_t n = 0;
    aviso[0] = 0;
    for (const CapaUmbral& c : CAPAS_UMBRAL) {
        if (!(capas & c.pedido)) continue;
        if (n != 0 && n + 2 < capacidad) n += size_t(std::snprintf(aviso + n, capacidad - n, ". "));
        n += escribecuota(aviso + n, capacidad - n, c);
    }
    return n;
}

uint32_t pintaumbrales(uint8_t enarea, uint32_t peticion)
{
    int32_t x1 = 0, y1 = 0, x2 = ANCHO_MODELO - 1, y2 = ALTO_MODELO - 1;
    if (enarea != 0) x1 = xarea1, y1 = yarea1, x2 = xarea2, y2 = yarea2;
    x1 = dentro(x1, ANCHO_MODELO - 1), x2 = dentro(x2, ANCHO_MODELO - 1);
    y1 = dentro(y1, ALTO_MODELO - 1), y2 = dentro(y2, ALTO_MODELO - 1);
    uint32_t capas = capaspedidas(peticion);
    umbralesregion(x1, y1, x2, y2, capas, marcas);
    for (const CapaUmbral& c : CAPAS_UMBRAL)
        if (capas & c.pedido) pintacapa(c, x1, y1, x2, y2);
    return capas;
}

void vaciaumbral(uint32_t peticion)
{
    for (const CapaUmbral& c : CAPAS_UMBRAL) {
        SDL_Surface* s = *c.superficie;
        if (!(peticion & c.pedido) || !s) continue;
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGB(s->format, uint8_t(colork >> 16), uint8_t(colork >> 8), uint8_t(colork)));
    }
}
