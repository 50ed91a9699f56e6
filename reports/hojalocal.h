// What only the study sheet's own files share: the page geometry in A4 points (an A3 page is
// the same drawing scaled), the text and colour helpers, and each page's drawing.
#pragma once
#include <cairo.h>

#include <cstdint>

#include "reports/georhoja.h"

struct PeticionHoja;

// Page geometry, landscape, in points of an A4 page.
constexpr double HOJA_ANCHO = 841.89;
constexpr double HOJA_ALTO = 595.28;
constexpr double HOJA_MARGEN = 24.0;
constexpr double HOJA_PIE = HOJA_ALTO - HOJA_MARGEN - 10.0;  // lowest line of a page's content

// Type sizes.
constexpr double LETRA_TITULO = 15.0;
constexpr double LETRA_SECCION = 10.0;
constexpr double LETRA_TEXTO = 8.0;
constexpr double LETRA_TABLA = 7.0;
constexpr double LETRA_PEQUENA = 6.0;

// What every page reads: the scene's site and georeference, the request.
struct DatosHoja {
    const PeticionHoja* peticion;
    GeorrefHoja geo;
    char nombre[512];  // the scene's name, UTF-8
    char fecha[64];    // the sheet's date text
    int32_t pagina;    // pages begun so far
};
extern DatosHoja datoshoja;

// Text in Liberation Sans at (x, y) on its baseline; the width it takes.
void escribetexto(cairo_t* c, double x, double y, double tam, bool negrita, const char* texto);
void escribederecha(cairo_t* c, double x, double y, double tam, bool negrita, const char* texto);
void escribecentro(cairo_t* c, double x, double y, double tam, bool negrita, const char* texto);
double anchotexto(cairo_t* c, double tam, bool negrita, const char* texto);
void colorrgb(cairo_t* c, uint32_t rgb);  // 0xRRGGBB
// A number as the report writes it: printf's format, then a decimal comma.
void cifra(char* destino, int32_t capacidad, const char* formato, double v);
// Ends the page under way, if any, and starts the next with its header line.
void nuevapagina(cairo_t* c, const char* titulo);

// The pages.
void paginaestudio(cairo_t* c);
void paginacifras(cairo_t* c);
bool paginasombras(cairo_t* c);  // false when a frame could not be read

// Page 1's parts, drawn by its own file.
void dibujagrafica(cairo_t* c, double x, double y, double ancho, double alto, const char* titulo,
                   const float* valores, const float* horas, const float* sol,
                   const uint8_t* meses);
// The period of calendar s as the calendars say it: months, days and hour window.
void textoperiodo(char* destino, int32_t capacidad, uint8_t s);
