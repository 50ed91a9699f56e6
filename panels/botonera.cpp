// Button bar in the lower right corner: seven buttons and the two threshold numbers, and the
// release of the buttons drawn pressed for a moment.
#include "panels/botonera.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "engine/umbrales.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"

#include <cstdio>

// Each button's sheet of two frames (normal, pressed / on) and frame width, in the order of
// BOTON_DESPLAZ and of the bits of botones.
struct BotonBarra {
    const uint32_t* const* hoja;
    uint16_t ancho;
};

static const BotonBarra BOTONES_BARRA[] = {
    {&pbot_abrir, BOTON_LADO},
    {&pbot_txt, BOTON_LADO},
    {&pbot_imag, BOTON_LADO},
    {&pbot_flag, BOTON_LADO},
    {&pbot_info, BOTON_LADO},
    {&pbot_hsoldia, BOTON_UMBRAL_ANCHO},
    {&pbot_hsmbdia, BOTON_UMBRAL_ANCHO},
};
static_assert(sizeof(BOTONES_BARRA) / sizeof(BOTONES_BARRA[0]) == BOTONES_EN_BARRA,
              "seven buttons");
static_assert(sizeof(BOTON_DESPLAZ) / sizeof(BOTON_DESPLAZ[0]) == BOTONES_EN_BARRA,
              "an offset a button");

static const uint32_t BOTONES_FIJOS = BOTON_MARCAR | BOTON_SOL | BOTON_SOMBRA;  // they stay on

// Writes a threshold value in the face's bold, " -" when there is no minimum. A value of two
// digits is moved left as far as it needs to stay inside the value box, off its arrows.
void escribeumbral(int32_t x, int32_t y, uint8_t limite)
{
    char cifra[8];
    if (limite != 0)
        std::snprintf(cifra, sizeof cifra, "%d", limite);
    else
        std::snprintf(cifra, sizeof cifra, " -");
    int ancho = 0, alto = 0;
    if (TTF_SizeText(fuente11, cifra, &ancho, &alto) == 0 && x + ancho > CONTADOR_TEXTO_FIN)
        x = CONTADOR_TEXTO_FIN - ancho;
    Escribe(pantalla, x, y, fuente11, int32_t(palrgb[PAL_GRIS_OSCURO]), cifra, pgrcolor, 0);
}

void botonera(int32_t x, int32_t y, int32_t botonesbits)
{
    restauraregion(pantalla, pgrcolor, x, y, BOTONERA.ancho, BOTONERA.alto);
    for (int i = 0; i < BOTONES_EN_BARRA; i++) {
        const BotonBarra& b = BOTONES_BARRA[i];
        int cuadro = (botonesbits >> i) & 1;
        vuelcagrafico(pantalla, x + BOTON_DESPLAZ[i].x, y + BOTON_DESPLAZ[i].y, b.ancho, BOTON_LADO,
                      b.ancho, *b.hoja + cuadro * b.ancho * BOTON_LADO);
    }
    TTF_SetFontStyle(fuente11, TTF_STYLE_BOLD);
    escribeumbral(x + UMBRAL_DX, y + UMBRAL_SOL_DY, limhsoldia);
    escribeumbral(x + UMBRAL_DX, y + UMBRAL_SOMBRA_DY, limhsmbdia);
    TTF_SetFontStyle(fuente11, TTF_STYLE_NORMAL);
}

void sueltabotones()
{
    dejabotones(BOTONES_FIJOS);
    botonera(POS_BOTONERA.x, POS_BOTONERA.y, int32_t(botones));
}
