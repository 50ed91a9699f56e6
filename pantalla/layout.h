// Fixed layout of the 1024 x 768 window: every drawn rectangle and every hit range, in window
// pixels (origin top-left, y downwards). Hit ranges are inclusive; where one differs from the
// drawn rectangle by a pixel or two, the hit range is what counts.
#pragma once
#include <cstdint>

struct Rectangulo {
    int32_t x, y, ancho, alto;
};
struct Rango {
    int32_t x1, x2, y1, y2;  // inclusive
    constexpr bool contiene(int32_t x, int32_t y) const
    {
        return x >= x1 && x <= x2 && y >= y1 && y <= y2;
    }
};
struct Punto {
    int32_t x, y;
};

// The hit range lies within the rectangle of w x h drawn at p.
constexpr bool dentro(const Rango& r, const Punto& p, int32_t w, int32_t h)
{
    return r.x1 >= p.x && r.x2 <= p.x + w - 1 && r.y1 >= p.y && r.y2 <= p.y + h - 1;
}
constexpr Punto mas(const Punto& a, const Punto& b) { return Punto{a.x + b.x, a.y + b.y}; }

constexpr int32_t ALTO_MODELO_ULTIMA_FILA = 599;  // shown y counts upwards from this row

// Start-up and loading.
constexpr Punto POS_CARGANDO = {24, 6};        // "Cargando..."
constexpr Punto CENTRO_BUSY_CARGA = {12, 12};  // busy icon while loading / thresholds
constexpr int32_t BUSY_DESPLAZ = 4;            // icon at the region's corner + 4
constexpr int32_t BUSY_CENTRO = 12;            // its centre at the corner + 12

// Sliders.
constexpr int32_t SLIDERS = 4;
constexpr int32_t SLIDER_X0 = 11, SLIDER_PASO = 158, SLIDER_Y = 602;
constexpr int32_t SLIDER_ANCHO = 144, SLIDER_ALTO = 8, SLIDER_KNOB = 8, SLIDER_MARGEN = 2;
constexpr int32_t SLIDER_HUECO = 151;  // open end of a slider's hit range
constexpr int32_t SLIDER_TOPE = 134, SLIDER_ESCALA = 133;
constexpr uint32_t COLOR_KNOB = 1329770;  // (20, 74, 106)
constexpr Rango HIT_SLIDERS = {11, 631, 601, 613};

// Colour scales.
constexpr Punto POS_ESCALA = {10, 614};
constexpr int32_t ESCALA_ANCHO = 786, ESCALA_ALTO = 7, ESCALA_AREA_DY = 21;
constexpr Rectangulo FRANJA_ESCALA_AREA = {0, 631, 807, 25};

// Calendars.
constexpr Punto POS_CALENDARIOS = {0, 656};
constexpr int32_t CAL_AREA_DX = 448;
constexpr int32_t CELDA_W = 32, CELDA_H = 16;
constexpr Rango HIT_CELDAS = {0, 799, 656, 719};
constexpr int32_t CAL_FILA_BASE = 41;  // row r = y / 16 - 41
constexpr int32_t CAL_FILAS = 4;
// Columns of one grid from its left edge: months, then days up to the last column.
constexpr int32_t CAL_COL_DIAS = 3, CAL_COL_ULTIMA = 10;
constexpr int32_t CAL_COL_AREA = CAL_AREA_DX / CELDA_W;  // first column of the area grid

// Hour bars and their arrows.
constexpr int32_t BARRA_Y = 720, BARRA_ALTO = 16, BARRA_ANCHO = 320;
constexpr int32_t BARRA_X_PRINCIPAL = 16, BARRA_X_AREA = 464;
constexpr int32_t FLECHAS_X[4] = {0, 336, 448, 784};  // main start, main end, area start, area end
constexpr int32_t FLECHA_LADO = 16, FLECHA_MITAD = 8;
constexpr int32_t HIT_FLECHAS_Y1 = 720, HIT_FLECHAS_Y2 = 736;  // a pair spans x0 to x0 + 16

// Point summary.
constexpr Rectangulo RESUMEN = {382, 654, 62, 82};
constexpr Punto POS_RESUMEN_SOL = {382, 664};
constexpr Punto POS_RESUMEN_SOMBRA = {382, 704};

// Charts.
constexpr Punto POS_GRAFICA_ESCENA = {814, 46};
constexpr Punto POS_GRAFICA_AREA = {814, 184};
constexpr Punto POS_GRAFICA_PUNTO = {814, 325};
constexpr Punto POS_DIAGRAMA = {814, 509};
constexpr int32_t GRAFICA_ANCHO = 196, GRAFICA_ALTO = 100, DIAGRAMA_ALTO = 170;
constexpr Rectangulo LIMPIA_GRAFICA_AREA = {814, 184, 196, 131};
constexpr Rectangulo LIMPIA_GRAFICA_AREA_VISTA = {814, 184, 196, 127};

// Button bar.
constexpr Punto POS_BOTONERA = {810, 685};
constexpr Rectangulo BOTONERA = {810, 685, 202, 62};
constexpr Rango HIT_BOTONERA = {811, 1009, 686, 746};
constexpr Rango HIT_ABRIR = {811, 839, 686, 714};
constexpr Rango HIT_INFORME = {846, 874, 686, 714};
constexpr Rango HIT_IMAGEN = {881, 909, 686, 714};
constexpr Rango HIT_MARCAR = {916, 944, 686, 714};
constexpr Rango HIT_AYUDA = {811, 839, 716, 746};
constexpr Rango HIT_SOL_SWITCH = {951, 981, 686, 714};
constexpr Rango HIT_SOL_CONTADOR = {983, 1009, 686, 714};
constexpr Rango HIT_SOMBRA_SWITCH = {951, 981, 716, 746};
constexpr Rango HIT_SOMBRA_CONTADOR = {983, 1009, 716, 746};
// Where each button is drawn from the bar's corner, in the order of the bits of botones:
// open, report, image, marking, help, sun threshold, shade threshold. Frames are 32 high.
constexpr int32_t BOTON_LADO = 32, BOTON_UMBRAL_ANCHO = 64;
constexpr int32_t BOTONES_EN_BARRA = 7;  // buttons of the bar, bits of botones
constexpr Punto BOTON_DESPLAZ[BOTONES_EN_BARRA] = {{0, 0},  {35, 0},  {70, 0},  {105, 0},
                                                   {0, 31}, {140, 0}, {140, 31}};
constexpr int32_t UMBRAL_DX = 183, UMBRAL_SOL_DY = 10, UMBRAL_SOMBRA_DY = 41;  // the two numbers
// Each hit range of the bar against the frame of the button it belongs to.
struct BotonHit {
    Rango hit;
    int32_t boton;  // index into BOTON_DESPLAZ
    int32_t ancho;  // frame width
};
constexpr BotonHit HITS_BOTONES[] = {
    {HIT_ABRIR, 0, BOTON_LADO},
    {HIT_INFORME, 1, BOTON_LADO},
    {HIT_IMAGEN, 2, BOTON_LADO},
    {HIT_MARCAR, 3, BOTON_LADO},
    {HIT_AYUDA, 4, BOTON_LADO},
    {HIT_SOL_SWITCH, 5, BOTON_UMBRAL_ANCHO},
    {HIT_SOL_CONTADOR, 5, BOTON_UMBRAL_ANCHO},
    {HIT_SOMBRA_SWITCH, 6, BOTON_UMBRAL_ANCHO},
    {HIT_SOMBRA_CONTADOR, 6, BOTON_UMBRAL_ANCHO},
};
constexpr bool botonesdentro()
{
    for (const BotonHit& b : HITS_BOTONES)
        if (!dentro(b.hit, mas(POS_BOTONERA, BOTON_DESPLAZ[b.boton]), b.ancho, BOTON_LADO))
            return false;
    return true;
}
static_assert(botonesdentro(), "every hit range of the bar lies within its button's frame");
static_assert(dentro(HIT_BOTONERA, POS_BOTONERA, BOTONERA.ancho, BOTONERA.alto), "button bar");
static_assert(POS_BOTONERA.x == BOTONERA.x && POS_BOTONERA.y == BOTONERA.y, "button bar corner");

// Threshold controls: a switch on the left and a counter on the right whose upper half raises
// the minimum and lower half lowers it; the counter's middle row does neither.
constexpr int32_t UMBRAL_X = 950;                             // left edge of both controls
constexpr int32_t UMBRAL_SOL_Y = 685, UMBRAL_SOMBRA_Y = 716;  // their tops
constexpr int32_t CONTADOR_X = 982, CONTADOR_ANCHO = 23, CONTADOR_ALTO = 30;  // value box
constexpr int32_t MITAD_SOL_Y = 700, MITAD_SOMBRA_Y = 730;  // middle rows of the counters
constexpr int32_t FRANJA_ALTO = 16;  // pressed look of one half; the lower one 16 below the top
constexpr Punto POS_VALOR_SOL = {993, 695}, POS_VALOR_SOMBRA = {993, 726};
constexpr int32_t CONTADOR_TEXTO_FIN =
    CONTADOR_X + CONTADOR_ANCHO - 1;  // a value ends before the box's last column
static_assert(UMBRAL_X == POS_BOTONERA.x + BOTON_DESPLAZ[5].x &&
                  UMBRAL_SOL_Y == POS_BOTONERA.y + BOTON_DESPLAZ[5].y &&
                  UMBRAL_SOMBRA_Y == POS_BOTONERA.y + BOTON_DESPLAZ[6].y,
              "the threshold controls where the bar draws them");
static_assert(POS_VALOR_SOL.x == POS_BOTONERA.x + UMBRAL_DX &&
                  POS_VALOR_SOL.y == POS_BOTONERA.y + UMBRAL_SOL_DY &&
                  POS_VALOR_SOMBRA.x == POS_BOTONERA.x + UMBRAL_DX &&
                  POS_VALOR_SOMBRA.y == POS_BOTONERA.y + UMBRAL_SOMBRA_DY,
              "a counter writes its value where the bar does");
static_assert(MITAD_SOL_Y > HIT_SOL_CONTADOR.y1 && MITAD_SOL_Y < HIT_SOL_CONTADOR.y2 &&
                  MITAD_SOMBRA_Y > HIT_SOMBRA_CONTADOR.y1 &&
                  MITAD_SOMBRA_Y < HIT_SOMBRA_CONTADOR.y2,
              "each middle row parts its counter in two halves");

// Status line and web link.
constexpr Rectangulo LINEA_ESTADO = {0, 748, 1024, 19};
constexpr Punto POS_MENSAJE = {3, 752};
constexpr Punto POS_COORDENADAS = {974, 752};
constexpr int32_t MENSAJE_X_MAX = 807;  // a message is cut here
constexpr int32_t COORD_X_MIN = 974;    // x > 973 clears only the coordinates
constexpr Rectangulo FONDO_ENLACE = {808, 748, 159, 19};
constexpr Rectangulo ENLACE = {812, 749, 156, 19};
constexpr Rango HIT_ENLACE_CLICK = {811, 967, 748, 766};
constexpr int32_t ENLACE_ON_X1 = 812, ENLACE_ON_X2 = 967, ENLACE_ON_Y = 749;
constexpr int32_t ENLACE_OFF_X1 = 810, ENLACE_OFF_X2 = 969, ENLACE_OFF_Y = 747;

// Message boxes and the close box of a notice.
constexpr Punto POS_MENSAJE_CAJA = {5, 5};
constexpr Punto CIERRE_DESPLAZ = {769, 6};  // close box from the box's corner
constexpr int32_t CIERRE_LADO = 8;
constexpr Rango HIT_CIERRE = {774, 782, 11, 19};
constexpr Punto POS_CIERRE = {774, 11};
static_assert(POS_CIERRE.x == POS_MENSAJE_CAJA.x + CIERRE_DESPLAZ.x &&
                  POS_CIERRE.y == POS_MENSAJE_CAJA.y + CIERRE_DESPLAZ.y,
              "the close box is drawn where the box puts it");
// The hit range reaches one pixel past the drawn box on each axis.
static_assert(HIT_CIERRE.x1 == POS_CIERRE.x && HIT_CIERRE.x2 == POS_CIERRE.x + CIERRE_LADO &&
                  HIT_CIERRE.y1 == POS_CIERRE.y && HIT_CIERRE.y2 == POS_CIERRE.y + CIERRE_LADO,
              "close box");

// Help mode: the general panel, the balloon at the top, and per region the hit range and the
// rectangle it darkens (the two differ by a pixel or more; both count as they stand).
constexpr Punto POS_PANEL_AYUDA = {5, 284};
constexpr Punto POS_GLOBO = {5, 5};
constexpr int32_t GLOBO_ANCHO = 791;  // the box sprite's last column is transparent
constexpr Rango AYUDA_HIT_MODELO = {0, 799, 0, 599};
constexpr Rectangulo AYUDA_OSCURO_MODELO = {0, 0, 800, 600};
constexpr Rango AYUDA_HIT_ESCALAS = {0, 799, 615, 663};
constexpr Rectangulo AYUDA_OSCURO_ESCALAS = {0, 613, 800, 41};
constexpr Rango AYUDA_HIT_CALENDARIO = {0, 353, 669, 751};
constexpr Rectangulo AYUDA_OSCURO_CALENDARIO = {0, 654, 354, 98};
constexpr Rango AYUDA_HIT_RESUMEN = {355, 444, 669, 751};
constexpr Rectangulo AYUDA_OSCURO_RESUMEN = {354, 654, 91, 98};
constexpr Rango AYUDA_HIT_CALENDARIO_AREA = {446, 799, 669, 751};
constexpr Rectangulo AYUDA_OSCURO_CALENDARIO_AREA = {445, 654, 355, 98};
constexpr Rango AYUDA_HIT_GRAFICA_ESCENA = {807, 1014, 38, 180};
constexpr Rectangulo AYUDA_OSCURO_GRAFICA_ESCENA = {806, 37, 209, 137};
constexpr Rango AYUDA_HIT_GRAFICA_AREA = {807, 1014, 186, 328};
constexpr Rectangulo AYUDA_OSCURO_GRAFICA_AREA = {806, 175, 209, 137};
constexpr Rango AYUDA_HIT_GRAFICA_PUNTO = {807, 1014, 334, 493};
constexpr Rectangulo AYUDA_OSCURO_GRAFICA_PUNTO = {806, 315, 209, 180};
constexpr Rango AYUDA_HIT_DIAGRAMA = {807, 1014, 501, 683};
constexpr Rectangulo AYUDA_OSCURO_DIAGRAMA = {806, 500, 209, 184};
constexpr Rango AYUDA_HIT_SLIDERS = {0, 799, 601, 613};
constexpr Rectangulo AYUDA_OSCURO_SLIDERS = {0, 600, 800, 14};
