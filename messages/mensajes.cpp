// Message boxes: the frame built from the box sprite's three strips, the close box, and the
// catalogue of texts in Windows-1252, walked as one table.
#include "messages/mensajes.h"

#include "assets/artwork.h"
#include "assets/paleta.h"
#include "pantalla/layout.h"
#include "platform/ajustes.h"
#include "platform/texto.h"
#include "render/primitivas.h"

#include <cstdio>

// Entry 0: general help panel.
const char info1[] = "ombralumina es un servicio para el an\xE1lisis de soleamiento de "
                     "edificaciones o \xE1reas urbanas que permite un conocimiento";
const char info2[] =
    "exhaustivo de las horas de sol y sombra incidentes sobre cada punto del modelo.";
const char info3[] = "ombralumina da una visi\xF3n din\xE1mica del comportamiento solar del modelo "
                     "a lo largo de un a\xF1o con las siguientes opciones:";
const char info4[] = "- Configuraci\xF3n libre de los meses, d\xED"
                     "as y horas que se mostrar\xE1n en pantalla";
const char info5[] = "- Posibilidad de selecci\xF3n de \xE1reas independientes para comparar zonas";
const char info6[] =
    "- Salida de informes de la escena y del \xE1rea seleccionada en archivo compatible con excel";
const char info7[] = "- Marcado de puntos sobre los que obtener un informe detallado";
const char info8[] = "- Guardado de im\xE1genes de los resultados";
const char info8a[] = "- Comprobaci\xF3n de zonas con medias de sol o sombra / d\xED"
                      "a inferiores de lo deseado";
const char info9[] = "ombralumina es un visor que interpreta archivos elaborados espec\xED"
                     "ficamente para el cliente";
const char info10[] = "Si est\xE1 interesado puede contactar en:";
char info11[LARGO_LINEA_AJUSTE];  // "Mail: " + setting, filled by preparamensajes
char info12[LARGO_LINEA_AJUSTE];  // "Web: " + setting, filled by preparamensajes
const char info13[] =
    "(haga click sobre las \xE1reas de la pantalla de las que desee informaci\xF3n)";
const char info14[] = "(Vuelva a pulsar el bot\xF3n de informaci\xF3n o pulse ESC para continuar "
                      "la aplicaci\xF3n)-Versi\xF3n 1.1";

// Entry 1: model view.
const char winf1[] =
    "En esta ventana principal el modelo se representa seg\xFAn una escala de color";
const char winf2[] =
    "en la que cada tono corresponde a un n\xFAmero de horas de sombras recibidas.";

// Entry 2: colour scales.
const char winf3[] = "Aqu\xED se representan las escalas de color correspondientes a la escena.";
const char winf4[] = "Cada tono de color equivale a un n\xFAmero de horas de sombras recibidas "
                     "m\xE1ximo y m\xEDnimo.";
const char winf5[] = "En caso de seleccionar un \xE1rea en la escena aparecer\xE1 una segunda "
                     "escala correspondiente a dicha \xE1rea.";

// Entry 3: main calendar.
const char winf6[] = "Seleccione en esta zona el rango de meses, d\xED"
                     "as y horas a mostrar en la escena.";
const char winf7[] = "Si marca un \xE1rea rectangular sobre la escena podr\xE1 seleccionar un "
                     "periodo diferente en el calendario de la derecha.";
const char winf8[] = "De este modo es posible comparar distintos periodos en distintas zonas.";

// Entry 4: area calendar.
const char winf9[] = "Este calendario permite seleccionar el periodo de meses, d\xED"
                     "as y horas";
const char winf10[] = "a mostrar exclusivamente sobre un \xE1rea rectangular de la escena.";

// Entry 5: scene chart.
const char winf11[] = "Esta gr\xE1"
                      "fica muestra, para el conjunto de la escena, la relaci\xF3n existente entre "
                      "\xE1reas sombreadas y \xE1reas soleadas.";
const char winf12[] = "Da una idea del nivel de soleamiento general de la escena.";
const char winf13[] = "Se ofrecen datos porcentuales por mes y promedio total.";

// Entry 6: area chart.
const char winf14[] = "Esta gr\xE1"
                      "fica muestra, para un \xE1rea seleccionada, la relaci\xF3n existente entre "
                      "\xE1reas sombreadas y \xE1reas soleadas.";
const char winf15[] = "Da una idea del nivel de soleamiento sobre zonas concretas.";
const char winf16[] = "Se ofrecen datos porcentuales por mes y promedio total.";

// Entry 7: point chart.
const char winf17[] = "Esta gr\xE1"
                      "fica muestra, sobre cada punto, la relaci\xF3n existente entre el n\xFAmero "
                      "de horas de sombra recibidas";
const char winf18[] = "y el numero de horas de sol incidentes.";
const char winf19[] =
    "El n\xFAmero inferior corresponde al n\xFAmero total de horas de sombra en el punto.";
const char winf19a[] = "El n\xFAmero superior representa el porcentaje de la relaci\xF3n horas de "
                       "sombra/horas de sol del punto.";

// Entry 8: hour diagram.
const char winf20[] = "Este diagrama muestra para cada punto las horas en las que est\xE1 en "
                      "sombra o est\xE1 expuesto al sol.";
const char winf21[] = "Ofrece una visi\xF3n detallada de la situaci\xF3n de cada punto en cada mes "
                      "y a lo largo del d\xED"
                      "a.";

// Entry 9: memory exhausted.
const char merror1[] = "ERROR. Insuficiente memoria para continuar la aplicaci\xF3n";

// Entry 11: scene file cannot be opened.
const char merror5[] = "ERROR. No se pudo abrir el archivo de datos";

// Entry 12: scene file damaged.
const char merror6[] = "ERROR. El archivo est\xE1\xA0"
                       "da\xF1"
                       "ado o no es v\xE1lido.";
char merror7[LARGO_LINEA_AJUSTE];  // advice + web setting, filled by preparamensajes

// Entry 14: point summary.
const char winf22[] = "Esta zona muestra el resumen de horas de sol y sombra sobre el punto para "
                      "el calendario seleccionado";

// Entry 15: transparency sliders.
const char winf23[] =
    "Deslize sobre las barras para modificar la trasparencia de las distintas capas de datos";
const char winf24[] = "tales como las \xE1reas de selecci\xF3n o los filtros de horas de sol y "
                      "horas de sombra m\xEDnimas.";

// Entry number, rows below the top of the box, text; entry 0 takes three source lines.
// clang-format off
const LineaMensaje catalogo[LINEAS_CATALOGO] = {
    {0, 6, info1}, {0, 19, info2}, {0, 51, info3}, {0, 67, info4}, {0, 83, info5},
    {0, 99, info6}, {0, 115, info7}, {0, 131, info8}, {0, 147, info8a}, {0, 179, info9},
    {0, 211, info10}, {0, 227, info11}, {0, 243, info12}, {0, 275, info13}, {0, 291, info14},
    {1, 6, winf1}, {1, 22, winf2},
    {2, 6, winf3}, {2, 22, winf4}, {2, 38, winf5},
    {3, 6, winf6}, {3, 22, winf7}, {3, 38, winf8},
    {4, 6, winf9}, {4, 22, winf10},
    {5, 6, winf11}, {5, 22, winf12}, {5, 38, winf13},
    {6, 6, winf14}, {6, 22, winf15}, {6, 38, winf16},
    {7, 6, winf17}, {7, 22, winf18}, {7, 38, winf19}, {7, 54, winf19a},
    {8, 6, winf20}, {8, 22, winf21},
    {9, 6, merror1},
    {11, 6, merror5},
    {12, 6, merror6}, {12, 22, merror7},
    {14, 6, winf22},
    {15, 6, winf23}, {15, 25, winf24},
};
// clang-format on
static_assert(sizeof(catalogo) / sizeof(catalogo[0]) == LINEAS_CATALOGO, "catalogue size");

enum : int32_t {
    BANDA = 8,        // rows of each strip of the box sprite
    FILA_ARRIBA = 0,  // first sprite row of the top edge
    FILA_MEDIO = 8,   // first sprite row of the middle band
    FILA_BORDE = 16,  // first sprite row of the bottom edge
    TEXTO_DX = 8,     // left margin of the lines
};

// The prefix, then the setting turned into the code page of the texts; a setting too long
// for the line is cut, as the box has room for one line only.
static void componelinea(char* linea, const char* prefijo, const char* ajuste)
{
    int32_t n = std::snprintf(linea, LARGO_LINEA_AJUSTE, "%s", prefijo);
    pasaa1252(linea + n, LARGO_LINEA_AJUSTE - n, ajuste);
}

void preparamensajes()
{
    componelinea(info11, "Mail: ", ajuste_mail);
    componelinea(info12, "Web: ", ajuste_web);
    componelinea(merror7, "Consulte con el proveedor del servicio o consulte en ", ajuste_web);
}

static void pintaborde(SDL_Surface* s, const uint32_t* caja, int32_t x, int32_t y, int32_t fila)
{
    vuelcagrafico(s, x, y, FONDOM_ANCHO, BANDA, FONDOM_ANCHO, caja + fila * FONDOM_ANCHO);
}

// Top edge, the middle band repeated bandas times, bottom edge: 8 * bandas + 16 rows.
static void pintamarco(SDL_Surface* s, const uint32_t* caja, int32_t x, int32_t y, uint8_t bandas)
{
    pintaborde(s, caja, x, y, FILA_ARRIBA);
    for (int32_t k = bandas; k >= 1; k--) pintaborde(s, caja, x, y + BANDA * k, FILA_MEDIO);
    pintaborde(s, caja, x, y + BANDA * bandas + BANDA, FILA_BORDE);
}

static void escribelineas(SDL_Surface* s, uint8_t numero, int32_t x, int32_t y, int32_t color,
                          TTF_Font* fuente)
{
    for (const LineaMensaje& l : catalogo)
        if (l.numero == numero)
            Escribe(s, x + TEXTO_DX, y + l.desplazamiento, fuente, color, l.texto, nullptr, 0);
}

int mensaje(SDL_Surface* s, const uint32_t* caja, const uint32_t* botoncierre, uint8_t numero,
            int32_t x, int32_t y, uint8_t bandas, uint8_t cierre, const uint32_t* paleta,
            TTF_Font* fuente)
{
    if (bandas == 0) bandas = 1;
    if (numero < MENSAJES) {
        pintamarco(s, caja, x, y, bandas);
        if (cierre)
            vuelcagrafico(s, x + CIERRE_DESPLAZ.x, y + CIERRE_DESPLAZ.y, BOTEXIT_ANCHO,
                          BOTEXIT_ANCHO, BOTEXIT_ANCHO, botoncierre);
    }
    TTF_SetFontStyle(fuente, TTF_STYLE_BOLD);
    escribelineas(s, numero, x, y, int32_t(paleta[PAL_TEXTO_MENSAJE]), fuente);
    TTF_SetFontStyle(fuente, TTF_STYLE_NORMAL);
    return 0;
}
