// User-interface state shared by the main loop and the handlers it calls.
#include "pantalla/estado.h"

#include "pantalla/recursos.h"

#include <cstring>

// Keeps the interface state in globals; button looks are one bit mask, which reiniciainterfaz
// filters while clearing pending work and text.
SDL_Event evento;
int32_t xm = 320, ym = 240;
int32_t ux, uy;
uint32_t botones;
uint8_t ventana;
uint8_t espera;
uint8_t onlink;
uint32_t tiempo;
uint32_t tiempo1, tiempo2, tiempo3, tiempo4;
uint32_t flags;
char texto[LARGO_TEXTO];
uint8_t salir;

void pulsaboton(uint32_t boton) { botones |= boton; }
void sueltaboton(uint32_t boton) { botones &= ~boton; }
void dejabotones(uint32_t quedan) { botones &= quedan; }

void reiniciainterfaz()
{
    getdate(pcadt);
    // The mask keeps the open bit only if it was already set; it never presses the button.
    dejabotones(BOTON_ABRIR);
    espera = 0;
    flags = 0;
    ventana = 0;
    std::memset(texto, 0, sizeof texto);
}
