// The area rectangle with its own calendar, the marked points and their removal rule, and the
// monthly statistics of the point under the pointer and of every marked point.
#include "engine/areas.h"

#include "engine/calendario.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <cmath>
#include <cstring>

int32_t xarea1 = 0, yarea1 = 0;                               // area corner, top left
int32_t xarea2 = ANCHO_MODELO - 1, yarea2 = ALTO_MODELO - 1;  // area corner, bottom right
uint8_t pintarec = AREA_NINGUNA;                              // area state
int32_t xyclip[LIMITE_CLIPS][2];                              // marked points
int32_t* pxyclip = &xyclip[0][0];
uint8_t clips = 0;     // marked points in use
uint8_t clipon = 0;    // marking mode
float solenpunto[13];  // sun hours of the pointed point
float* psolenpunto = solenpunto;
float hclip[LIMITE_CLIPS][13][4];  // marked points: hours
float* phclip = &hclip[0][0][0];
float porclip[LIMITE_CLIPS][13][3];  // marked points: percentages
float* ppclip = &porclip[0][0][0];
uint8_t vclip[LIMITE_CLIPS];  // marked point in the area
uint8_t* pvclip = vclip;

enum : int32_t {
    RADIO_CLIP = 8,  // a click this close on both axes can remove a point
    DISTANCIA_INICIAL = 1000,
    BLOQUE_HORAS = 0,
    BLOQUE_PORCENTAJE = 1,
    COLUMNA_SOL = 3,
};

bool enarea(int32_t x, int32_t y)
{
    return pintarec == AREA_DEFINIDA && xarea1 <= x && x <= xarea2 && yarea1 <= y && y <= yarea2;
}

bool hayarea() { return pintarec == AREA_DEFINIDA; }
bool bandaactiva() { return pintarec == AREA_ANCLADA || pintarec == AREA_ARRASTRANDO; }

void anclaarea(int32_t x, int32_t y)
{
    xarea1 = x;
    yarea1 = y;
    pintarec = AREA_ANCLADA;
}

void estiraarea(int32_t x, int32_t y)
{
    pintarec = AREA_ARRASTRANDO;
    xarea2 = x;
    yarea2 = y;
}

void ponarea(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    xarea1 = x1 < x2 ? x1 : x2;
    xarea2 = x1 < x2 ? x2 : x1;
    yarea1 = y1 < y2 ? y1 : y2;
    yarea2 = y1 < y2 ? y2 : y1;
    pintarec = AREA_DEFINIDA;
}

void descartaarea() { pintarec = AREA_NINGUNA; }

bool anadeclip(int32_t x, int32_t y)
{
    if (clips >= LIMITE_CLIPS) return false;
    xyclip[clips][0] = x;
    xyclip[clips][1] = y;
    clips++;
    return true;
}

void conmutamarcado() { clipon = clipon ? 0 : 1; }

void areacompleta()
{
    xarea1 = 0;
    yarea1 = 0;
    xarea2 = anchobmp - 1;
    yarea2 = altobmp - 1;
}

// What a month of a point needs: its word and the shade hours of the window shared with the
// reference day's daylight, over hi - lo hours. cuenta: the month counts for the point.
struct MesPunto {
    bool cuenta;
    int32_t sombra;  // masktodig(maskhoras[s] & w)
    int32_t horas;   // hi - lo
};

static MesPunto mespunto(uint8_t m, int32_t x, int32_t y, uint8_t s)
{
    uint32_t w = mapahoras[m][y][x];
    int32_t hi = maxmin(horamax[1 + s], ortaso[m][1], 0);
    int32_t lo = maxmin(horamin[1 + s], ortaso[m][0], 1);
    MesPunto r;
    r.cuenta = w != 0 && onscrmeses[s][m] != 0 && hi != lo;
    r.sombra = masktodig(int32_t(maskhoras[s] & w));
    r.horas = hi - lo;
    return r;
}

static float porcentajeanual(float sombra, uint8_t s)
{
    return hsolanual[s] == 0 ? 0.0f : sombra * 100.0f / float(hsolanual[s]);
}

void estadpunto(int32_t x, int32_t y, uint8_t s)
{
    float horas = 0.0f, sol = 0.0f;
    for (uint8_t m = 0; m < MESES; m++) {
        MesPunto p = mespunto(m, x, y, s);
        estad[BLOQUE_HORAS][m][0] = 0.0f;
        estad[BLOQUE_PORCENTAJE][m][0] = 0.0f;
        if (p.cuenta) {
            estad[BLOQUE_PORCENTAJE][m][0] = float(p.sombra * 100 / p.horas);
            estad[BLOQUE_HORAS][m][0] = float(horassombpunto(m, x, y, s));
        }
        solenpunto[m] = float(horassolpunto(m, x, y, s));
        horas += estad[BLOQUE_HORAS][m][0];
        sol += solenpunto[m];
    }
    estad[BLOQUE_HORAS][FILA_TOTAL][0] = horas;
    solenpunto[FILA_TOTAL] = sol;
    estad[BLOQUE_PORCENTAJE][FILA_TOTAL][0] = porcentajeanual(horas, s);
}

// Sun hours are counted in every month, also where the point's word is 0: a point never in
// shade has all the sun of the period.
static void figurasclip(int32_t p)
{
    int32_t x = xyclip[p][0], y = xyclip[p][1];
    uint8_t s = enarea(x, y) ? 1 : 0;
    vclip[p] = s;
    float horas = 0.0f, sol = 0.0f;
    for (uint8_t m = 0; m < MESES; m++) {
        MesPunto f = mespunto(m, x, y, s);
        if (f.cuenta) {
            porclip[p][m][0] = float(f.sombra * 100) / float(f.horas);
            hclip[p][m][0] = float(horassombpunto(m, x, y, s));
        }
        hclip[p][m][COLUMNA_SOL] = float(horassolpunto(m, x, y, s));
        horas += hclip[p][m][0];
        sol += hclip[p][m][COLUMNA_SOL];
    }
    hclip[p][FILA_TOTAL][0] = horas;
    hclip[p][FILA_TOTAL][COLUMNA_SOL] = sol;
    porclip[p][FILA_TOTAL][0] = porcentajeanual(horas, s);
}

void gporclip()
{
    std::memset(porclip, 0, sizeof porclip);
    std::memset(hclip, 0, sizeof hclip);
    std::memset(vclip, 0, sizeof vclip);
    for (int32_t p = 0; p < clips && p < LIMITE_CLIPS; p++) figurasclip(p);
}

int32_t buscaclip(int32_t x, int32_t y)
{
    int32_t mejor = -1, distancia = DISTANCIA_INICIAL;
    for (int32_t i = int32_t(clips) - 1; i >= 0; i--) {
        if (i >= LIMITE_CLIPS) continue;
        int32_t dx = x - xyclip[i][0], dy = y - xyclip[i][1];
        if (dx < -RADIO_CLIP || dx > RADIO_CLIP || dy < -RADIO_CLIP || dy > RADIO_CLIP) continue;
        int32_t d = int32_t(std::sqrt(double(dx * dx + dy * dy)));
        if (d < distancia) {
            distancia = d;
            mejor = i;
        }
    }
    return mejor;
}

void quitaclip(int32_t indice)
{
    if (indice < 0 || indice >= clips) return;
    for (int32_t i = indice; i < LIMITE_CLIPS - 1; i++) {
        xyclip[i][0] = xyclip[i + 1][0];
        xyclip[i][1] = xyclip[i + 1][1];
    }
    clips--;
}
