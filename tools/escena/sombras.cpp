// Shade of the model for one sun: the height field of the model and of the margin around it
// swept along the sun's azimuth, so that neighbours outside the model cast into it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "tools/escena/escena.h"

static const float SIN_TECHO = -1e30f;  // no shadow-casting height yet on a line
// Sweep lines per pixel across the sun's path: a pixel is decided by the line that passes
// nearest its centre, at most 1 / (2 FASES) of a pixel away, so that a wall nearly parallel
// to the sun is met where the ray from the pixel's own centre meets it.
static const int32_t FASES = 2;
static const int32_t LINEAS_MAXIMAS = ANCHO_ENTORNO + ALTO_ENTORNO;
static const int32_t PASOS_MAXIMOS = ANCHO_ENTORNO > ALTO_ENTORNO ? ANCHO_ENTORNO : ALTO_ENTORNO;

float entorno[ALTO_ENTORNO][ANCHO_ENTORNO];
int32_t margenentorno;
float desnivelentorno;

static float techo[LINEAS_MAXIMAS];    // per line: the highest ray height that can still shade
static int32_t desvio[PASOS_MAXIMOS];  // sideways cell of a line at each step, less the line
static int32_t decide[PASOS_MAXIMOS];  // the phase whose lines decide the pixels of each step

// One sweep: steps along one axis of the grid (rows when porfilas), lines across the other.
struct Barrido {
    bool porfilas;
    int32_t pasos;     // steps walked, the upstream ones first
    int32_t arriba;    // steps upstream of the model
    int32_t inicio;    // grid index along the step axis of step 0
    int32_t sentido;   // +1 or -1 along the step axis
    int32_t anchura;   // model pixels across the lines
    double pendiente;  // sideways cells per step
    float caida;       // metres a ray drops per step
};

void cierraentorno(int32_t margen)
{
    margenentorno = margen;
    float menor = HUGE_VALF, mayor = -HUGE_VALF;
    for (int32_t y = MARGEN_MAXIMO - margen; y < MARGEN_MAXIMO + ALTO + margen; y++) {
        const float* fila = entorno[y];
        for (int32_t x = MARGEN_MAXIMO - margen; x < MARGEN_MAXIMO + ANCHO + margen; x++) {
            menor = std::fmin(menor, fila[x]);
            mayor = std::fmax(mayor, fila[x]);
        }
    }
    desnivelentorno = mayor - menor;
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
    if (margenentorno == 0 || desnivelentorno <= 0) return 0;
    double pasos = std::ceil(desnivelentorno / tangente / largopaso) + 1;
    return pasos >= margenentorno ? margenentorno : static_cast<int32_t>(pasos);
}

static Barrido preparabarrido(const Sol* sol)
{
    double paso_x = -sol->este, paso_y = sol->norte;  // away from the sun, screen y southwards
    Barrido b;
    b.porfilas = std::fabs(paso_y) > std::fabs(paso_x);
    double avance = b.porfilas ? paso_y : paso_x, lateral = b.porfilas ? paso_x : paso_y;
    int32_t largo = b.porfilas ? ALTO : ANCHO;
    b.anchura = b.porfilas ? ANCHO : ALTO;
    b.sentido = avance >= 0 ? 1 : -1;
    b.pendiente = lateral / std::fabs(avance);
    double largopaso = metrospixel * std::sqrt(1.0 + b.pendiente * b.pendiente);
    double tangente = std::tan(sol->elevacion * GRADO);
    b.caida = static_cast<float>(tangente * largopaso);
    b.arriba = alcance(tangente, largopaso);
    b.pasos = largo + b.arriba;
    b.inicio = b.sentido > 0 ? MARGEN_MAXIMO - b.arriba : MARGEN_MAXIMO + largo - 1 + b.arriba;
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

// Sideways offsets of the lines of one phase; returns the first line that crosses the model
// and sets how many lines do.
static int32_t trazafase(const Barrido* b, int32_t fase, int32_t* lineas)
{
    double corrimiento = static_cast<double>(fase) / FASES;
    for (int32_t j = 0; j < b->pasos; j++)
        desvio[j] = static_cast<int32_t>(std::floor(corrimiento + b->pendiente * j + 0.5));
    int32_t primero = desvio[b->arriba], ultimo = desvio[b->pasos - 1];
    int32_t menor = std::min(primero, ultimo), mayor = std::max(primero, ultimo);
    *lineas = b->anchura + mayor - menor;
    return MARGEN_MAXIMO - mayor;
}

// n lines one step on, from techo[t]: celdas and marcas point at the first line's cell and
// pixel (marcas null: nothing to decide there). A cell shades what lies downstream until the ray
// from it has dropped below the next surface; its top reaches half a step nearer than its centre.
static inline void avanza(const float* celdas, int32_t salto, uint8_t* marcas, int32_t saltomarca,
                          int32_t t, int32_t n, float caida)
{
    float mitad = caida * 0.5f;
    float* techos = techo + t;
    if (marcas) {
        for (int32_t i = 0; i < n; i++) {
            float rayo = techos[i] - caida, h = celdas[i * salto];
            marcas[i * saltomarca] = rayo > h;
            techos[i] = std::max(rayo, h + mitad);
        }
        return;
    }
    for (int32_t i = 0; i < n; i++) {
        float rayo = techos[i] - caida, h = celdas[i * salto];
        techos[i] = std::max(rayo, h + mitad);
    }
}

static inline void baja(int32_t desde, int32_t hasta, float caida)
{
    for (int32_t i = desde; i < hasta; i++) techo[i] -= caida;
}

// One step of every line of a phase. Line i sits at sideways index corre + i, of which the
// lines [v0, v1) are on cells that hold heights and [m0, m1) on the model's pixels.
static void pasolineas(const Barrido* b, int32_t j, int32_t linea0, int32_t lineas, bool marca,
                       uint8_t (*sombra)[ANCHO])
{
    int32_t paso = b->inicio + b->sentido * j;
    int32_t corre = linea0 + desvio[j];
    int32_t valido0 = MARGEN_MAXIMO - margenentorno;
    int32_t valido1 = MARGEN_MAXIMO + b->anchura + margenentorno;
    int32_t v0 = std::clamp(valido0 - corre, 0, lineas);
    int32_t v1 = std::clamp(valido1 - corre, v0, lineas);
    int32_t m0 = std::clamp(MARGEN_MAXIMO - corre, v0, v1);
    int32_t m1 = std::clamp(MARGEN_MAXIMO + b->anchura - corre, m0, v1);
    const float* rejilla = &entorno[0][0];
    uint8_t* pixeles = &sombra[0][0];
    int32_t x = paso - MARGEN_MAXIMO;  // the step's index within the model
    float c = b->caida;
    baja(0, v0, c);
    if (b->porfilas) {
        const float* fila = rejilla + static_cast<ptrdiff_t>(paso) * ANCHO_ENTORNO;
        uint8_t* marcas =
            marca ? pixeles + static_cast<ptrdiff_t>(x) * ANCHO + (corre + m0 - MARGEN_MAXIMO)
                  : nullptr;
        avanza(fila + corre + v0, 1, nullptr, 1, v0, m0 - v0, c);
        avanza(fila + corre + m0, 1, marcas, 1, m0, m1 - m0, c);
        avanza(fila + corre + m1, 1, nullptr, 1, m1, v1 - m1, c);
    } else {
        auto celda = [&](int32_t i) {
            return rejilla + static_cast<ptrdiff_t>(corre + i) * ANCHO_ENTORNO + paso;
        };
        uint8_t* marcas =
            marca ? pixeles + static_cast<ptrdiff_t>(corre + m0 - MARGEN_MAXIMO) * ANCHO + x
                  : nullptr;
        avanza(celda(v0), ANCHO_ENTORNO, nullptr, ANCHO, v0, m0 - v0, c);
        avanza(celda(m0), ANCHO_ENTORNO, marcas, ANCHO, m0, m1 - m0, c);
        avanza(celda(m1), ANCHO_ENTORNO, nullptr, ANCHO, m1, v1 - m1, c);
    }
    baja(v1, lineas, c);
}

void calculasombra(const Sol* sol, uint8_t sombra[ALTO][ANCHO])
{
    if (sol->elevacion <= 0) {
        std::memset(sombra, 1, sizeof(uint8_t) * PIXELES);
        return;
    }
    Barrido b = preparabarrido(sol);
    repartefases(&b);
    for (int32_t f = 0; f < FASES; f++) {
        int32_t lineas;
        int32_t linea0 = trazafase(&b, f, &lineas);
        std::fill(techo, techo + lineas, SIN_TECHO);
        for (int32_t j = 0; j < b.pasos; j++)
            pasolineas(&b, j, linea0, lineas, j >= b.arriba && decide[j] == f, sombra);
    }
}
