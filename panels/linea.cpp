// Status line along the bottom edge: a message on the left, the pointer coordinates on the
// right, and the web link's background between them.
#include "panels/linea.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"

#include <cstdio>

// Restores the background strip before writing, so an earlier text does not show through; avisa
// supplies the shared surface, font and last readout position.
void lineacomando(SDL_Surface* s, int32_t x, int32_t y, int32_t px, int32_t py, const char* texto,
                  TTF_Font* fuentetexto, const uint32_t* fondo, const uint32_t* paleta)
{
    // From x 974 on, at most the last 50 columns are cleared, so the message on the left stays.
    if (x >= COORD_X_MIN)
        restauraregion(s, fondo, x, LINEA_ESTADO.y, LINEA_ESTADO.ancho - x, LINEA_ESTADO.alto);
    else
        restauraregion(s, fondo, 0, LINEA_ESTADO.y, LINEA_ESTADO.ancho, LINEA_ESTADO.alto);
    Escribe(s, x, y, fuentetexto, int32_t(paleta[PAL_TEXTO]), texto, fondo, 0);
    // Comes after the text, to cover whatever a long message wrote over columns 808 to 966.
    if (x <= MENSAJE_X_MAX)
        restauraregion(s, fondo, FONDO_ENLACE.x, FONDO_ENLACE.y, FONDO_ENLACE.ancho,
                       FONDO_ENLACE.alto);
    char coordenadas[48];
    // Rows count downwards but the shown y upwards: row 599 reads 0.
    std::snprintf(coordenadas, sizeof coordenadas, "x:%d y:%d", px, ALTO_MODELO_ULTIMA_FILA - py);
    Escribe(s, POS_COORDENADAS.x, POS_COORDENADAS.y, fuentetexto, int32_t(paleta[PAL_TEXTO]),
            coordenadas, fondo, 0);
}

void avisa(const char* mensaje)
{
    lineacomando(pantalla, POS_MENSAJE.x, POS_MENSAJE.y, ux, uy, mensaje, fuente9, pgrcolor,
                 ppalrgb);
}
