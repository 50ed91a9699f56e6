// The modal error boxes: what each error code shows, drawn over the screen, and the wait for
// its close box or for the window to close.
#include "messages/errores.h"

#include "assets/artwork.h"
#include "messages/mensajes.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"

// What each error code shows: a catalogue box with its strips, or (code 1) the font notice.
struct Error {
    uint8_t codigo;
    uint8_t mensaje;  // catalogue entry
    uint8_t bandas;   // middle strips of the frame
};
static const Error ERRORES[] = {{ERROR_MEMORIA, 9, 1}, {ERROR_ABRIR, 11, 1}, {ERROR_DANADO, 12, 4}};

static const Error* buscaerror(uint8_t codigo)
{
    for (const Error& e : ERRORES)
        if (e.codigo == codigo) return &e;
    return nullptr;
}

// Draws what an error code shows; the close box only for a notice that can be dismissed.
static void muestraerror(uint8_t codigo, uint8_t modo)
{
    if (codigo == ERROR_FUENTE) {
        vuelcagrafico(pantalla, 0, 0, ERRORFONT_ANCHO, ERRORFONT_ALTO, ERRORFONT_ANCHO, errorfont);
        return;
    }
    const Error* e = buscaerror(codigo);
    if (!e) return;
    uint8_t cierre = (modo == MODO_AVISO && codigo != ERROR_MEMORIA) ? 1 : 0;
    mensaje(pantalla, pfmen, pbot_exit, e->mensaje, POS_MENSAJE_CAJA.x, POS_MENSAJE_CAJA.y,
            e->bandas, cierre, ppalrgb, fuente11);
}

void onerrorexit(uint8_t codigo, uint8_t modo)
{
    muestraerror(codigo, modo);
    muestrapantalla();
    bool fin = false;
    while (!fin) {
        SDL_Event e;
        while (!fin && SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                modo = MODO_FATAL;
                fin = true;
            } else if (modo == MODO_AVISO && e.type == SDL_MOUSEBUTTONUP &&
                       e.button.button == SDL_BUTTON_LEFT &&
                       HIT_CIERRE.contiene(e.button.x, e.button.y)) {
                vuelcagrafico(pantalla, POS_CIERRE.x, POS_CIERRE.y, BOTEXIT_ANCHO, BOTEXIT_ANCHO,
                              BOTEXIT_ANCHO, pbot_exit);
                fin = true;
            }
        }
        if (!fin) SDL_Delay(10);
    }
    if (modo == MODO_AVISO) return;
    salconerror("\nSalida forzada id:%d\n", codigo);
}
