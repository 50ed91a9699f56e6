// Image export: the BMP of the screen or of its model view into the chosen name, its notice
// and its opening with the default application.
#include "reports/imagen.h"

#include "assets/artwork.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"
#include "reports/guardado.h"
#include "scene/fichero.h"

#include <cstdio>

const char* const AVISO_ERROR_SUPERFICIE = "ERROR al crear superficie modelo";

static void guardaysenala(SDL_Surface* s)
{
    if (!guardabmp(s, namefile, AVISO_ERROR_IMAGEN)) return;
    abreguardado(namefile);
    avisaguardado(mntf1, LARGO_MNTF1, namefile);
}

// The model view is copied out of the screen into an image of its own size.
static void guardamodelo()
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_HWSURFACE, anchobmp, altobmp, BPP_PANTALLA, 0, 0, 0, 0);
    if (!s) {
        lineacomando(pantalla, POS_MENSAJE.x, POS_MENSAJE.y, 0, 0, AVISO_ERROR_SUPERFICIE, fuente9,
                     pgrcolor, ppalrgb);
        return;
    }
    SDL_Rect origen = {0, 0, uint16_t(anchobmp), uint16_t(altobmp)};
    if (SDL_UpperBlit(pantalla, &origen, s, nullptr) < 0)
        std::snprintf(texto, sizeof texto, "ERROR blit guarda imagen modelo");
    guardaysenala(s);
    SDL_FreeSurface(s);
}

void guardaimagenelegida(uint8_t modo)
{
    if (modo == IMAGEN_MODELO)
        guardamodelo();
    else
        guardaysenala(pantalla);
}
