// Light of one frame: shadows of the height field swept along the sun's azimuth, then a
// Lambert value per pixel from the sun's angle on its roof slope or on the ground.
#include <cmath>
#include <cstring>

#include "tools/escena/escena.h"

static const float MARGEN_SOMBRA = 0.05f;    // metres a shadow must clear a surface by
static const float SIN_TECHO = -1e30f;       // no shadow-casting height yet on a line
static const double FRACCION_SOMBRA = 0.75;  // shade light as a share of the threshold
static const int32_t LARGO_MAXIMO = ANCHO > ALTO ? ANCHO : ALTO;

// How much of the light each surface sends back; outside has no surface.
static const double albedo[CLASES] = {0.0, 0.80, 0.65, 0.75, 1.00};

static int32_t desvio[LARGO_MAXIMO];  // sideways offset of a sweep line at each step

// Walks lines parallel to the sun's azimuth, starting on the sun's side: along each line the
// height that can still cast shade drops by tan(elevation) per metre walked.
static void marcasombras(const Sol* sol, uint8_t sombra[ALTO][ANCHO])
{
    double paso_x = -sol->este, paso_y = sol->norte;  // away from the sun, screen y southwards
    bool mayorx = std::fabs(paso_x) >= std::fabs(paso_y);
    int32_t largo = mayorx ? ANCHO : ALTO, ancho = mayorx ? ALTO : ANCHO;
    int32_t salto_a = mayorx ? 1 : ANCHO, salto_b = mayorx ? ANCHO : 1;
    double avance = mayorx ? paso_x : paso_y, lateral = mayorx ? paso_y : paso_x;
    double pendiente = lateral / std::fabs(avance);
    float caida = (float)(std::tan(sol->elevacion * GRADO) * metrospixel *
                          std::sqrt(1.0 + pendiente * pendiente));
    for (int32_t i = 0; i < largo; i++) desvio[i] = (int32_t)std::lround(pendiente * i);
    int32_t total = desvio[largo - 1];
    int32_t bmin = total > 0 ? -total : 0, bmax = total > 0 ? ancho - 1 : ancho - 1 - total;
    const float* altura = &alturas[0][0];
    uint8_t* marca = &sombra[0][0];
    for (int32_t b0 = bmin; b0 <= bmax; b0++) {
        float techo = SIN_TECHO;
        for (int32_t i = 0; i < largo; i++) {
            int32_t b = b0 + desvio[i];
            if (b < 0 || b >= ancho) continue;
            int32_t a = avance >= 0 ? i : largo - 1 - i;
            int32_t k = a * salto_a + b * salto_b;
            techo -= caida;
            if (techo > altura[k] + MARGEN_SOMBRA) {
                marca[k] = 1;
            } else {
                marca[k] = 0;
                techo = altura[k];
            }
        }
    }
}

// Cosine of the sun's angle on each roof slope (or the ground), 0 or less when facing away.
static void calculacosenos(const Sol* sol, double* coseno)
{
    double p = PENDIENTE_TEJADO * GRADO;
    static const double orientacion[FACETAS][2] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    double ce = std::cos(sol->elevacion * GRADO);
    double se = std::sin(sol->elevacion * GRADO);
    for (int32_t f = 0; f < FACETAS; f++) {
        double inclinacion = f == FACETA_PLANA ? 0.0 : p;
        double horizontal = std::sin(inclinacion) *
                            (orientacion[f][0] * sol->este + orientacion[f][1] * sol->norte);
        coseno[f] = horizontal * ce + std::cos(inclinacion) * se;
    }
}

// Light value of every class and slope, lit (1) or shaded (0): lit values stay above the
// threshold and shaded ones at or below it, so the frames say shade exactly where it is.
static void llenavalores(const Sol* sol, int32_t umbral, uint8_t valor[CLASES][FACETAS][2])
{
    double coseno[FACETAS];
    calculacosenos(sol, coseno);
    for (int32_t c = 0; c < CLASES; c++) {
        for (int32_t f = 0; f < FACETAS; f++) {
            double apagado = umbral * albedo[c] * FRACCION_SOMBRA;
            double encendido = umbral + 1 + (LUZ_MAXIMA - umbral - 1) * albedo[c] * coseno[f];
            valor[c][f][0] = (uint8_t)std::lround(apagado);
            valor[c][f][1] = coseno[f] > 0 ? (uint8_t)std::lround(encendido) : valor[c][f][0];
            if (c == CLASE_FUERA) valor[c][f][0] = valor[c][f][1] = LUZ_FONDO;
        }
    }
}

void calculasombra(const Sol* sol, uint8_t sombra[ALTO][ANCHO])
{
    if (sol->elevacion > 0)
        marcasombras(sol, sombra);
    else
        std::memset(sombra, 1, sizeof(uint8_t[ALTO][ANCHO]));
}

void pintacuadro(const Sol* sol, const uint8_t sombra[ALTO][ANCHO], int32_t umbral, uint8_t* luz)
{
    static uint8_t valor[CLASES][FACETAS][2];
    llenavalores(sol, umbral, valor);
    for (int32_t y = 0; y < ALTO; y++) {
        uint8_t* fila = luz + (ALTO - 1 - y) * ANCHO;
        for (int32_t x = 0; x < ANCHO; x++)
            fila[x] = valor[clases[y][x]][facetas[y][x]][!sombra[y][x]];
    }
}

void calculacuadro(const Sol* sol, int32_t umbral, uint8_t* luz)
{
    static uint8_t sombra[ALTO][ANCHO];
    calculasombra(sol, sombra);
    pintacuadro(sol, sombra, umbral, luz);
}
