// Help mode: the general panel over the model view and, for each click on a screen region,
// that region darkened and its explanation in a balloon; the screen is put back on leaving.
#include "messages/ayuda.h"

#include "assets/artwork.h"
#include "messages/mensajes.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "render/primitivas.h"

#include <SDL.h>

#include <cstdio>

enum : uint8_t {
    ENTRADA_PANEL = 0,  // catalogue entry of the general panel
    BANDAS_PANEL = 37,  // its middle bands: rows 284 to 595
    ALFA_OSCURO = 128,  // the darkening layer halves what it covers
    BANDA_GLOBO = 8,    // rows per middle band of a box
    BORDES_GLOBO = 16,  // rows of its top and bottom edges together
};

// A region of the screen: where a click hits it, what it darkens, what it explains.
struct RegionAyuda {
    Rango hit;
    Rectangulo oscuro;
    uint8_t entrada;  // catalogue entry of its balloon
    uint8_t bandas;   // middle bands of the balloon
};

// Tested in this order; no two hit ranges overlap.
static const RegionAyuda REGIONES_AYUDA[] = {
    {AYUDA_HIT_MODELO, AYUDA_OSCURO_MODELO, 1, 4},
    {AYUDA_HIT_ESCALAS, AYUDA_OSCURO_ESCALAS, 2, 6},
    {AYUDA_HIT_CALENDARIO, AYUDA_OSCURO_CALENDARIO, 3, 6},
    {AYUDA_HIT_RESUMEN, AYUDA_OSCURO_RESUMEN, 14, 1},
    {AYUDA_HIT_CALENDARIO_AREA, AYUDA_OSCURO_CALENDARIO_AREA, 4, 4},
    {AYUDA_HIT_GRAFICA_ESCENA, AYUDA_OSCURO_GRAFICA_ESCENA, 5, 6},
    {AYUDA_HIT_GRAFICA_AREA, AYUDA_OSCURO_GRAFICA_AREA, 6, 6},
    {AYUDA_HIT_GRAFICA_PUNTO, AYUDA_OSCURO_GRAFICA_PUNTO, 7, 7},
    {AYUDA_HIT_DIAGRAMA, AYUDA_OSCURO_DIAGRAMA, 8, 4},
    {AYUDA_HIT_SLIDERS, AYUDA_OSCURO_SLIDERS, 15, 4},
};
static_assert(sizeof(REGIONES_AYUDA) / sizeof(REGIONES_AYUDA[0]) == 10, "ten explained regions");

// State of one run of help mode.
struct Ayuda {
    SDL_Surface* oscuro;    // black, alpha 128
    SDL_Surface* guardada;  // the screen as it was on entry
    SDL_Rect resalte;       // the rectangle darkened last
    SDL_Rect globo;         // the balloon shown last; no rows before the first
    bool hecho;             // leave after this turn
    bool cerrada;           // the window was closed
};

static const SDL_Rect PANTALLA_ENTERA = {0, 0, ANCHO_PANTALLA, ALTO_PANTALLA};

static SDL_Rect rectsdl(const Rectangulo& r)
{
    return {Sint16(r.x), Sint16(r.y), Uint16(r.ancho), Uint16(r.alto)};
}

// A surface the size and pixel layout of the screen, so that copies are byte for byte.
static SDL_Surface* creacomopantalla()
{
    const SDL_PixelFormat* f = pantalla->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_PANTALLA, ALTO_PANTALLA, BPP_PANTALLA,
                                f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

// Both surfaces, or neither: the one missing is named in texto.
static bool creasuperficies(Ayuda& a)
{
    a.oscuro = creacomopantalla();
    a.guardada = creacomopantalla();
    if (!a.oscuro) std::snprintf(texto, sizeof texto, "Error al crear superfie info");
    if (!a.guardada) std::snprintf(texto, sizeof texto, "Error al crear superficie buffer");
    if (a.oscuro && a.guardada) return true;
    SDL_FreeSurface(a.oscuro);
    SDL_FreeSurface(a.guardada);
    return false;
}

static int copiarect(SDL_Surface* de, SDL_Surface* a, SDL_Rect r)
{
    SDL_Rect destino = r;  // the blit clips its destination in place
    int resultado = SDL_BlitSurface(de, &r, a, &destino);
    marcapantalla(a, destino.x, destino.y, destino.w, destino.h);
    return resultado;
}

static void pintapanel()
{
    mensaje(pantalla, pfmen, pbot_exit, ENTRADA_PANEL, POS_PANEL_AYUDA.x, POS_PANEL_AYUDA.y,
            BANDAS_PANEL, 0, palrgb, fuente11);
}

// Puts back what the last region showed, then darkens this one and draws its balloon over
// the darkening.
static void muestraregion(Ayuda& a, const RegionAyuda& r)
{
    if (a.globo.h > 0) copiarect(a.guardada, pantalla, a.globo);
    copiarect(a.guardada, pantalla, a.resalte);
    pintapanel();
    a.resalte = rectsdl(r.oscuro);
    copiarect(a.oscuro, pantalla, a.resalte);
    mensaje(pantalla, pfmen, pbot_exit, r.entrada, POS_GLOBO.x, POS_GLOBO.y, r.bandas, 0, palrgb,
            fuente11);
    a.globo =
        rectsdl({POS_GLOBO.x, POS_GLOBO.y, GLOBO_ANCHO, BANDA_GLOBO * r.bandas + BORDES_GLOBO});
}

static void sueltaclick(Ayuda& a, int32_t x, int32_t y)
{
    if (HIT_AYUDA.contiene(x, y)) {
        a.hecho = true;
        return;
    }
    for (const RegionAyuda& r : REGIONES_AYUDA)
        if (r.hit.contiene(x, y)) {
            muestraregion(a, r);
            return;
        }
}

static void atiendeayuda(Ayuda& a, const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        a.cerrada = true;
        a.hecho = true;
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) a.hecho = true;
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) sueltaclick(a, e.button.x, e.button.y);
        break;
    default: break;
    }
}

int informacion()
{
    Ayuda a = {};
    if (!creasuperficies(a)) return 0;
    SDL_FillRect(a.oscuro, nullptr, 0);
    SDL_SetAlpha(a.oscuro, SDL_SRCALPHA, ALFA_OSCURO);
    a.resalte = PANTALLA_ENTERA;
    if (copiarect(pantalla, a.guardada, a.resalte) != 0)
        std::snprintf(texto, sizeof texto, "ERROR blit info1\n");
    pintapanel();
    muestrapantalla();
    while (true) {
        SDL_Event e;
        while (SDL_PollEvent(&e))  // also what follows ESC or a close in the same turn
            atiendeayuda(a, e);
        muestrapantalla();
        Espera_Frames();
        if (a.hecho) break;
    }
    if (copiarect(a.guardada, pantalla, PANTALLA_ENTERA) != 0)
        std::snprintf(texto, sizeof texto, "ERROR blit info3\n");
    SDL_FreeSurface(a.oscuro);
    SDL_FreeSurface(a.guardada);
    return a.cerrada ? 1 : 0;
}
