// Button bar in the lower right corner (seven buttons and the two threshold numbers) and the
// status line along the bottom edge (a message on the left, the pointer coordinates on the right).
#include "panels/botonera.h"

#include "app/estado.h"
#include "app/recursos.h"
#include "app/layout.h"
#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/umbrales.h"
#include "render/primitivas.h"

#include <cstdio>

struct BotonBarra {
    const uint32_t* const* hoja;  // sheet of two frames, normal and pressed / on
    int32_t dx, dy;               // offset from the bar's corner
    uint16_t ancho;               // frame width; frames are 32 high
};

enum : int { FRAME_ALTO = 32 };

static const BotonBarra BOTONES_BARRA[] = {
    {&pbot_abrir, 0, 0, 32},     {&pbot_txt, 35, 0, 32},       {&pbot_imag, 70, 0, 32},
    {&pbot_flag, 105, 0, 32},    {&pbot_info, 0, 31, 32},      {&pbot_hsoldia, 140, 0, 64},
    {&pbot_hsmbdia, 140, 31, 64},
};
static_assert(sizeof(BOTONES_BARRA) / sizeof(BOTONES_BARRA[0]) == 7, "seven buttons");

static const int32_t UMBRAL_DX = 183, UMBRAL_SOL_DY = 10, UMBRAL_SOMBRA_DY = 41;

// Writes a threshold value, " -" when there is no minimum.
static void escribeumbral(int32_t x, int32_t y, uint8_t limite)
{
    char cifra[8];
    if (limite != 0)
        std::snprintf(cifra, sizeof cifra, "%d", limite);
    else
        std::snprintf(cifra, sizeof cifra, " -");
    Escribe(pantalla, x, y, fuente11, int32_t(palrgb[PAL_GRIS_OSCURO]), cifra, pgrcolor, 0);
}

void botonera(int32_t x, int32_t y, int32_t botonesbits)
{
    restauraregion(pantalla, pgrcolor, x, y, BOTONERA.ancho, BOTONERA.alto);
    for (int i = 0; i < 7; i++) {
        const BotonBarra& b = BOTONES_BARRA[i];
        int cuadro = (botonesbits >> i) & 1;
        vuelcagrafico(pantalla, x + b.dx, y + b.dy, b.ancho, FRAME_ALTO, b.ancho,
                      *b.hoja + cuadro * b.ancho * FRAME_ALTO);
    }
    TTF_SetFontStyle(fuente11, TTF_STYLE_BOLD);
    escribeumbral(x + UMBRAL_DX, y + UMBRAL_SOL_DY, limhsoldia);
    escribeumbral(x + UMBRAL_DX, y + UMBRAL_SOMBRA_DY, limhsmbdia);
    TTF_SetFontStyle(fuente11, TTF_STYLE_NORMAL);
}

void lineacomando(SDL_Surface* s, int32_t x, int32_t y, int32_t px, int32_t py, const char* texto,
                  TTF_Font* fuentetexto, const uint32_t* fondo, const uint32_t* paleta)
{
    if (x >= COORD_X_MIN)
        restauraregion(s, fondo, x, LINEA_ESTADO.y, LINEA_ESTADO.ancho - x, LINEA_ESTADO.alto);
    else
        restauraregion(s, fondo, 0, LINEA_ESTADO.y, LINEA_ESTADO.ancho, LINEA_ESTADO.alto);
    Escribe(s, x, y, fuentetexto, int32_t(paleta[PAL_TEXTO]), texto, fondo, 0);
    if (x <= MENSAJE_X_MAX)
        restauraregion(s, fondo, FONDO_ENLACE.x, FONDO_ENLACE.y, FONDO_ENLACE.ancho, FONDO_ENLACE.alto);
    char coordenadas[48];
    std::snprintf(coordenadas, sizeof coordenadas, "x:%d y:%d", px, ALTO_MODELO_ULTIMA_FILA - py);
    Escribe(s, POS_COORDENADAS.x, POS_COORDENADAS.y, fuentetexto, int32_t(paleta[PAL_TEXTO]),
            coordenadas, fondo, 0);
}

void avisa(const char* mensaje)
{
    lineacomando(pantalla, POS_MENSAJE.x, POS_MENSAJE.y, ux, uy, mensaje, fuente9, pgrcolor, ppalrgb);
}
