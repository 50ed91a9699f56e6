// Shade of the model for one sun: the height field of the model and of the margin around it
// swept along the sun's azimuth, so that neighbours outside the model cast into it. The sweep
// walks the grid row by row, every line at once; a sun nearer east or west walks a transposed
// copy, so that both read the grid in memory order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "tools/escena/escena.h"

static const float SIN_TECHO = -1e30f;  // no shadow-casting height yet on a line
// Sweep lines per pixel across the sun's path: a pixel is decided by the line that passes
// nearest its centre, at most 1 / (2 FASES) of a pixel away, so that a wall nearly parallel to
// the sun is met about where the ray from the pixel's own centre meets it. Eight lines keep
// the pixels that disagree with an exact ray to a few along such walls (1 in 10,000 at worst
// on a dense city of boxes); sixteen halve that at twice the cost.
static const int32_t FASES = 8;
static const int32_t LINEAS_MAXIMAS = ANCHO_ENTORNO + ALTO_ENTORNO;
static const int32_t PASOS_MAXIMOS = ANCHO_ENTORNO > ALTO_ENTORNO ? ANCHO_ENTORNO : ALTO_ENTORNO;
static const int32_t BLOQUE = 32;  // side of the tiles the transposed copy is written in

float entorno[ALTO_ENTORNO][ANCHO_ENTORNO];
int32_t margenentorno;
float desnivelentorno;
float alzadomargen;

static float traspuesto[ANCHO_ENTORNO][ALTO_ENTORNO];  // entorno with rows and columns swapped
static uint8_t sombratraspuesta[ANCHO][ALTO];          // the shade of a transposed sweep

// Per phase and line: the highest ray height that can still shade.
static float techo[FASES][LINEAS_MAXIMAS];
static int32_t desvio[FASES][PASOS_MAXIMOS];  // sideways cell of a line at each step, less the line
static int32_t decide[PASOS_MAXIMOS];  // the phase whose lines decide the pixels of each step
// Within a step's row of cells a line's ray can cross into the next cell sideways: the cell at
// the row's downstream edge (abajo) and at its upstream edge (arriba), relative to the line's
// cell, and how far upstream of the row's centre, in steps, the ray enters the upstream one.
static int32_t celdaabajo[FASES][PASOS_MAXIMOS], celdaarriba[FASES][PASOS_MAXIMOS];
static float entrada[FASES][PASOS_MAXIMOS];

// One sweep over a row-major grid: steps along its rows, lines across its columns.
struct Barrido {
    const float* rejilla;  // entorno or its transposed copy
    int32_t columnas;      // length of a grid row
    uint8_t* sombra;       // the model's pixels, rows of anchura
    int32_t largo;         // model pixels along the steps
    int32_t anchura;       // model pixels across the lines
    int32_t pasos;         // steps walked, the upstream ones first
    int32_t arriba;        // steps upstream of the model
    int32_t inicio;        // grid row of step 0
    int32_t sentido;       // +1 or -1 along the rows
    double pendiente;      // sideways cells per step
    float caida;           // metres a ray drops per step
};

// How a line's ray crosses one step's row of cells: the two cells it passes, as offsets from
// the line's own, and the ray's height over the row's centre where it enters each.
struct Cruce {
    int32_t abajo, arriba;
    float caida, mitad, entrada;
};

// The ring of no height around what entorno holds, so that a ray's sideways cell just past
// the edge reads as nothing there.
static void cierraanillo(int32_t margen)
{
    int32_t y0 = MARGEN_MAXIMO - margen - 1, y1 = MARGEN_MAXIMO + ALTO + margen;
    int32_t x0 = MARGEN_MAXIMO - margen - 1, x1 = MARGEN_MAXIMO + ANCHO + margen;
    std::fill(&entorno[y0][x0], &entorno[y0][x1] + 1, SIN_TECHO);
    std::fill(&entorno[y1][x0], &entorno[y1][x1] + 1, SIN_TECHO);
    for (int32_t y = y0; y <= y1; y++) entorno[y][x0] = entorno[y][x1] = SIN_TECHO;
}

static void traspone(int32_t margen)
{
    int32_t y0 = MARGEN_MAXIMO - margen - 1, y1 = MARGEN_MAXIMO + ALTO + margen + 1;
    int32_t x0 = MARGEN_MAXIMO - margen - 1, x1 = MARGEN_MAXIMO + ANCHO + margen + 1;
    for (int32_t by = y0; by < y1; by += BLOQUE)
        for (int32_t bx = x0; bx < x1; bx += BLOQUE)
            for (int32_t y = by; y < std::min(by + BLOQUE, y1); y++)
                for (int32_t x = bx; x < std::min(bx + BLOQUE, x1); x++)
                    traspuesto[x][y] = entorno[y][x];
}

// How high the margin's highest surface stands over the model's lowest one (what a shadow
// from outside has to fall before it misses the model), and the whole field's relief.
static void mideentorno(int32_t margen)
{
    float menor = HUGE_VALF, mayor = -HUGE_VALF, menormodelo = HUGE_VALF, mayormargen = -HUGE_VALF;
    for (int32_t y = MARGEN_MAXIMO - margen; y < MARGEN_MAXIMO + ALTO + margen; y++) {
        const float* fila = entorno[y];
        bool filamodelo = y >= MARGEN_MAXIMO && y < MARGEN_MAXIMO + ALTO;
        for (int32_t x = MARGEN_MAXIMO - margen; x < MARGEN_MAXIMO + ANCHO + margen; x++) {
            bool enmodelo = filamodelo && x >= MARGEN_MAXIMO && x < MARGEN_MAXIMO + ANCHO;
            menor = std::fmin(menor, fila[x]);
            mayor = std::fmax(mayor, fila[x]);
            if (enmodelo)
                menormodelo = std::fmin(menormodelo, fila[x]);
            else
                mayormargen = std::fmax(mayormargen, fila[x]);
        }
    }
    desnivelentorno = mayor - menor;
    alzadomargen = margen > 0 && mayormargen > menormodelo ? mayormargen - menormodelo : 0.0f;
}

void cierraentorno(int32_t margen)
{
    margenentorno = margen;
    mideentorno(margen);
    cierraanillo(margen);
    traspone(margen);
}

void entornodelmodelo()
{
    for (int32_t y = 0; y < ALTO; y++)
        std::memcpy(&entorno[MARGEN_MAXIMO + y][MARGEN_MAXIMO], alturas[y], sizeof(alturas[y]));
    cierraentorno(0);
}

// Steps upstream of the model from which a shadow can still reach it at this elevation.
static int32_t alcance(double tangente, double largopaso)
{
    if (margenentorno == 0 || alzadomargen <= 0) return 0;
    double pasos = std::ceil(alzadomargen / tangente / largopaso) + 1;
    return pasos >= margenentorno ? margenentorno : static_cast<int32_t>(pasos);
}

// Shadows run along the grid's rows when the sun is nearer north or south, else along the
// transposed copy's rows (the model's columns).
static Barrido preparabarrido(const Sol* sol, uint8_t* sombra)
{
    double paso_x = -sol->este, paso_y = sol->norte;  // away from the sun, screen y southwards
    bool porfilas = std::fabs(paso_y) > std::fabs(paso_x);
    double avance = porfilas ? paso_y : paso_x, lateral = porfilas ? paso_x : paso_y;
    Barrido b;
    b.rejilla = porfilas ? &entorno[0][0] : &traspuesto[0][0];
    b.columnas = porfilas ? ANCHO_ENTORNO : ALTO_ENTORNO;
    b.sombra = porfilas ? sombra : &sombratraspuesta[0][0];
    b.largo = porfilas ? ALTO : ANCHO;
    b.anchura = porfilas ? ANCHO : ALTO;
    b.sentido = avance >= 0 ? 1 : -1;
    b.pendiente = lateral / std::fabs(avance);
    double largopaso = metrospixel * std::sqrt(1.0 + b.pendiente * b.pendiente);
    double tangente = std::tan(sol->elevacion * GRADO);
    b.caida = static_cast<float>(tangente * largopaso);
    b.arriba = alcance(tangente, largopaso);
    b.pasos = b.largo + b.arriba;
    b.inicio = b.sentido > 0 ? MARGEN_MAXIMO - b.arriba : MARGEN_MAXIMO + b.largo - 1 + b.arriba;
    return b;
}

// The phase whose lines pass nearest the pixel centres of each step.
static void repartefases(const Barrido* b)
{
    for (int32_t j = 0; j < b->pasos; j++) {
        double real = b->pendiente * j;
        double fraccion = real - std::floor(real);
        decide[j] = static_cast<int32_t>((FASES - std::lround(fraccion * FASES)) % FASES);
    }
}

// Sideways offsets of the lines of one phase and the cells their rays cross in each row;
// returns the first line that crosses the model and sets how many lines do.
static int32_t trazafase(const Barrido* b, int32_t fase, int32_t* lineas)
{
    double corrimiento = static_cast<double>(fase) / FASES;
    int32_t* d = desvio[fase];
    double p = b->pendiente;
    for (int32_t j = 0; j < b->pasos; j++) {
        double centro = corrimiento + p * j;
        d[j] = static_cast<int32_t>(std::floor(centro + 0.5));
        int32_t abajo = static_cast<int32_t>(std::floor(centro + p / 2 + 0.5));
        int32_t arriba = static_cast<int32_t>(std::floor(centro - p / 2 + 0.5));
        celdaabajo[fase][j] = abajo - d[j];
        celdaarriba[fase][j] = arriba - d[j];
        double linde = std::min(abajo, arriba) + 0.5;  // the side edge between the two cells
        entrada[fase][j] = abajo == arriba ? 0.5f : static_cast<float>((linde - centro) / p);
    }
    int32_t primero = d[b->arriba], ultimo = d[b->pasos - 1];
    int32_t menor = std::min(primero, ultimo), mayor = std::max(primero, ultimo);
    *lineas = b->anchura + mayor - menor;
    return MARGEN_MAXIMO - mayor;
}

// n lines one step on over their cells. Each cell the ray passes lifts it to the cell's top
// where the ray enters the cell.
static void avanza(const float* __restrict celdas, float* __restrict techos, int32_t n,
                   const Cruce c)
{
    if (c.abajo == 0 && c.arriba == 0) {  // the ray stays in its own cell over the whole row
        for (int32_t i = 0; i < n; i++)
            techos[i] = std::max(techos[i] - c.caida, celdas[i] + c.mitad);
        return;
    }
    for (int32_t i = 0; i < n; i++) {
        float cima = std::max(celdas[i + c.abajo] + c.mitad, celdas[i + c.arriba] + c.entrada);
        techos[i] = std::max(techos[i] - c.caida, cima);
    }
}

// The same over the model's pixels of the step: a pixel is shaded when a ray from upstream
// still runs above it.
static void avanzamarcando(const float* __restrict celdas, float* __restrict techos,
                           uint8_t* __restrict marcas, int32_t n, const Cruce c)
{
    if (c.abajo == 0 && c.arriba == 0) {
        for (int32_t i = 0; i < n; i++) {
            float rayo = techos[i] - c.caida;
            marcas[i] = rayo > celdas[i];
            techos[i] = std::max(rayo, celdas[i] + c.mitad);
        }
        return;
    }
    for (int32_t i = 0; i < n; i++) {
        float rayo = techos[i] - c.caida;
        marcas[i] = rayo > celdas[i];
        float cima = std::max(celdas[i + c.abajo] + c.mitad, celdas[i + c.arriba] + c.entrada);
        techos[i] = std::max(rayo, cima);
    }
}

static void baja(float* techos, int32_t desde, int32_t hasta, float caida)
{
    for (int32_t i = desde; i < hasta; i++) techos[i] -= caida;
}

// One step of every line of a phase. Line i sits at sideways index corre + i, of which the
// lines [v0, v1) are on cells that hold heights and [m0, m1) on the model's pixels.
static void pasolineas(const Barrido* b, int32_t j, int32_t fase, int32_t linea0, int32_t lineas,
                       bool marca)
{
    int32_t fila = b->inicio + b->sentido * j;
    int32_t corre = linea0 + desvio[fase][j];
    int32_t valido0 = MARGEN_MAXIMO - margenentorno;
    int32_t valido1 = MARGEN_MAXIMO + b->anchura + margenentorno;
    int32_t v0 = std::clamp(valido0 - corre, 0, lineas);
    int32_t v1 = std::clamp(valido1 - corre, v0, lineas);
    int32_t m0 = std::clamp(MARGEN_MAXIMO - corre, v0, v1);
    int32_t m1 = std::clamp(MARGEN_MAXIMO + b->anchura - corre, m0, v1);
    float* t = techo[fase];
    const Cruce c = {celdaabajo[fase][j], celdaarriba[fase][j], b->caida, b->caida * 0.5f,
                     b->caida * entrada[fase][j]};
    const float* celdas = b->rejilla + static_cast<ptrdiff_t>(fila) * b->columnas;
    baja(t, 0, v0, b->caida);
    avanza(celdas + corre + v0, t + v0, m0 - v0, c);
    if (marca) {
        uint8_t* marcas = b->sombra + static_cast<ptrdiff_t>(fila - MARGEN_MAXIMO) * b->anchura +
                          (corre + m0 - MARGEN_MAXIMO);
        avanzamarcando(celdas + corre + m0, t + m0, marcas, m1 - m0, c);
    } else {
        avanza(celdas + corre + m0, t + m0, m1 - m0, c);
    }
    avanza(celdas + corre + m1, t + m1, v1 - m1, c);
    baja(t, v1, lineas, b->caida);
}

static void destraspone(uint8_t sombra[ALTO][ANCHO])
{
    for (int32_t by = 0; by < ALTO; by += BLOQUE)
        for (int32_t bx = 0; bx < ANCHO; bx += BLOQUE)
            for (int32_t y = by; y < std::min(by + BLOQUE, static_cast<int32_t>(ALTO)); y++)
                for (int32_t x = bx; x < std::min(bx + BLOQUE, static_cast<int32_t>(ANCHO)); x++)
                    sombra[y][x] = sombratraspuesta[x][y];
}

void calculasombra(const Sol* sol, uint8_t sombra[ALTO][ANCHO])
{
    if (sol->elevacion <= 0) {
        std::memset(sombra, 1, sizeof(uint8_t) * PIXELES);
        return;
    }
    Barrido b = preparabarrido(sol, &sombra[0][0]);
    repartefases(&b);
    int32_t linea0[FASES], lineas[FASES];
    for (int32_t f = 0; f < FASES; f++) {
        linea0[f] = trazafase(&b, f, &lineas[f]);
        std::fill(techo[f], techo[f] + lineas[f], SIN_TECHO);
    }
    // Step by step, every phase: the cells of a step are read once for all its lines.
    for (int32_t j = 0; j < b.pasos; j++)
        for (int32_t f = 0; f < FASES; f++)
            pasolineas(&b, j, f, linea0[f], lineas[f], j >= b.arriba && decide[j] == f);
    if (b.sombra != &sombra[0][0]) destraspone(sombra);
}
