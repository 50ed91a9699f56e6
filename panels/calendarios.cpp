// Calendar panels: month and day cells of the main and area calendars drawn from the
// selection flags and the scene record, and the hour bars with the selected window marked.
#include "panels/calendarios.h"

#include "assets/paleta.h"
#include "pantalla/layout.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <cstdio>

enum : int32_t {
    COLUMNAS = 11,         // 3 month columns and 8 day columns
    FILAS = 4,             // rows of both grids
    COLUMNAS_MES = 3,      // columns 0 to 2 hold the months
    DIA_CELDA = 11,        // day d sits in cell 4 * column + row = d + 11
    ULTIMO_DIA = 31,       // column 10, row 3 has no cell
    CALENDARIOS = 2,       // main and area
    LARGO_ETIQUETA = 4,    // month labels are 4-byte strings
    ETIQUETA_MES_DX = 5,   // label inside a month cell
    ETIQUETA_DIA_DX = 11,  // number inside a day cell
    ETIQUETA_DY = 1,       // labels below the cell's top
    HORA_DX = 5,           // hour number inside its cell
    HORA_DY = 2,
};
constexpr uint32_t COLOR_CONTORNO_HORA = 0xECEEF4;  // outline of the hour cells

// What both grids are drawn from.
struct Calendarios {
    SDL_Surface* s;
    const uint32_t* paleta;
    TTF_Font* fuente;
    const char* etiquetas;  // month labels, 4 bytes each
    const uint32_t* caras;  // cell faces: frame 0 not selected, frame 1 selected
    const uint8_t* meses;   // month flags, main row then area row
    const uint8_t* dias;    // day flags, the same
    const uint32_t* fondo;  // handed on to the text primitive
    const int32_t* escena;  // scene record
};

static void pintacara(const Calendarios& c, int32_t cx, int32_t cy, bool activa)
{
    const uint32_t* cara = c.caras + (activa ? CELDA_W * CELDA_H : 0);
    vuelcagrafico(c.s, cx, cy, CELDA_W, CELDA_H, CELDA_W, cara);
}

// Month m of both calendars; the label is grey when the scene has no frames for it.
static void pintames(const Calendarios& c, int32_t cx, int32_t cy, int32_t m)
{
    bool sindatos = c.escena[OFS_CUADROSMES / 4 + m] == 0;
    int32_t color = int32_t(c.paleta[sindatos ? PAL_NO_DISP : PAL_TEXTO]);
    for (int32_t k = 0; k < CALENDARIOS; k++) {
        int32_t kx = cx + k * CAL_AREA_DX;
        pintacara(c, kx, cy, c.meses[k * MESES + m] != 0);
        Escribe(c.s, kx + ETIQUETA_MES_DX, cy + ETIQUETA_DY, c.fuente, color,
                c.etiquetas + LARGO_ETIQUETA * m, c.fondo, 0);
    }
}

// Day d (1 to 31) of both calendars; the reference day is red.
static void pintadia(const Calendarios& c, int32_t cx, int32_t cy, int32_t d)
{
    bool referencia = c.escena[OFS_DIAREF / 4] == d;
    int32_t color = int32_t(c.paleta[referencia ? PAL_SOMBRA : PAL_TEXTO]);
    char numero[12];  // any int fits
    std::snprintf(numero, sizeof numero, "%d", d);
    for (int32_t k = 0; k < CALENDARIOS; k++) {
        int32_t kx = cx + k * CAL_AREA_DX;
        pintacara(c, kx, cy, c.dias[k * DIAS + d - 1] != 0);
        Escribe(c.s, kx + ETIQUETA_DIA_DX, cy + ETIQUETA_DY, c.fuente, color, numero, c.fondo, 0);
    }
}

void printcalendarios(SDL_Surface* s, int32_t x, int32_t y, const uint32_t* paleta,
                      TTF_Font* fuente, const char* etiquetas, const uint32_t* caras,
                      const uint8_t* meses, const uint8_t* dias, const uint32_t* fondo,
                      const int32_t* escena)
{
    Calendarios c = {s, paleta, fuente, etiquetas, caras, meses, dias, fondo, escena};
    for (int32_t i = 0; i < COLUMNAS; i++)
        for (int32_t j = 0; j < FILAS; j++) {
            int32_t cx = x + CELDA_W * i, cy = y + CELDA_H * j;
            int32_t n = FILAS * i + j;  // month number, or day number + DIA_CELDA
            if (i < COLUMNAS_MES)
                pintames(c, cx, cy, n);
            else if (n - DIA_CELDA <= ULTIMO_DIA)
                pintadia(c, cx, cy, n - DIA_CELDA);
        }
    muestrapantalla();
}

void barrahoras(SDL_Surface* s, int32_t x, int32_t y, int32_t alto, int32_t ancho, uint8_t celdas,
                uint8_t hora1, uint8_t horafin, uint8_t selinicio, uint8_t selfin,
                const uint32_t* paleta, TTF_Font* fuente, const uint32_t* fondo)
{
    (void)horafin;
    if (celdas == 0) return;
    int32_t w = ancho / celdas;
    int32_t cx = x + (ancho - celdas * w) / 2;  // the remainder split on both ends
    char numero[12];                            // any int fits
    for (int32_t c = 0; c < celdas; c++, cx += w) {
        int32_t h = hora1 + c;
        bool marcada = selinicio <= h && h < selfin;
        Pinta_Rectangulo(s, cx, y, w, alto, int32_t(paleta[marcada ? PAL_HORA_SEL : PAL_HORA_NO]));
        std::snprintf(numero, sizeof numero, "%d", h);
        Escribe(s, cx + HORA_DX, y + HORA_DY, fuente, int32_t(paleta[PAL_TEXTO]), numero, fondo, 0);
        Cuadrado(s, cx, y, cx + w, y + alto, COLOR_CONTORNO_HORA);
    }
}
