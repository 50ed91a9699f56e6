// Shade of the model for one sun: the height field of the model and of the margin around it
// swept along the sun's azimuth, so that neighbours outside the model cast into it. The sweep
// walks the grid row by row, every line at once; a sun nearer east or west walks a transposed
// copy, so that both read the grid in memory order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "tools/escena/escena.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef OMBRA_X86_64
#include <immintrin.h>

#include "engine/vectores.h"
#endif

static const float SIN_TECHO = -1e30f;  // no shadow-casting height yet on a line
// Sweep lines per pixel across the sun's path: a pixel is decided by the line that passes
// nearest its centre, at most 1 / (2 FASES) of a pixel away, so that a wall nearly parallel to
// the sun is met about where the ray from the pixel's own centre meets it. Eight lines keep
// the pixels that disagree with an exact ray to a few along such walls (1 in 10,000 at worst
// on a dense city of boxes); sixteen halve that at twice the cost.
static const int32_t FASES = 8;
static const int32_t LINEAS_MAXIMAS = ANCHO_ENTORNO + ALTO_ENTORNO;
static const int32_t PASOS_MAXIMOS = ANCHO_ENTORNO > ALTO_ENTORNO ? ANCHO_ENTORNO : ALTO_ENTORNO;
static const int32_t BLOQUE = 32;          // side of the tiles the transposed copy is written in
static const int32_t LINEAS_BLOQUE = 128;  // lines a block walks together: eight 16-float vectors

bool barridollano;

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

// The rows of the transposed copy are written a block of lines past the ring on each side: the
// sweep's masked loads of a block's outer lanes reach there, and a page never written makes
// each of them slow, though none of their values is used.
static void traspone(int32_t margen)
{
    int32_t y0 = std::max<int32_t>(MARGEN_MAXIMO - margen - 1 - LINEAS_BLOQUE, 0);
    int32_t y1 = std::min<int32_t>(MARGEN_MAXIMO + ALTO + margen + 1 + LINEAS_BLOQUE, ALTO_ENTORNO);
    int32_t x0 = MARGEN_MAXIMO - margen - 1, x1 = MARGEN_MAXIMO + ANCHO + margen + 1;
    for (int32_t by = y0; by < y1; by += BLOQUE)
        for (int32_t bx = x0; bx < x1; bx += BLOQUE)
            for (int32_t y = by; y < std::min(by + BLOQUE, y1); y++)
                for (int32_t x = bx; x < std::min(bx + BLOQUE, x1); x++)
                    traspuesto[x][y] = entorno[y][x];
}

// The lowest and highest of a run of cells, a NaN left out as fmin and fmax leave it (a tie
// taken from the cell, as they take it); plain comparisons, so that the loop runs on vectors.
struct Extremos {
    float menor, mayor;
};

static void mideextremos(const float* c, int32_t n, Extremos* e)
{
    float menor = e->menor, mayor = e->mayor;
    int32_t i = 0;
#ifdef __SSE2__
    // Four lanes at a time: minps and maxps are these comparisons, a NaN cell leaving the lane as
    // it is; the lanes then folded in the same way. Ties of a zero may keep either sign, which
    // neither the relief nor the margin's rise can show.
    const int32_t CARRILES = 4;
    __m128 menores = _mm_set1_ps(menor), mayores = _mm_set1_ps(mayor);
    for (; i + CARRILES <= n; i += CARRILES) {
        __m128 v = _mm_loadu_ps(c + i);
        menores = _mm_min_ps(v, menores);
        mayores = _mm_max_ps(v, mayores);
    }
    float lm[CARRILES], lx[CARRILES];
    _mm_storeu_ps(lm, menores);
    _mm_storeu_ps(lx, mayores);
    for (int32_t k = 0; k < CARRILES; k++) {
        menor = lm[k] <= menor ? lm[k] : menor;
        mayor = lx[k] >= mayor ? lx[k] : mayor;
    }
#endif
    for (; i < n; i++) {
        menor = c[i] <= menor ? c[i] : menor;
        mayor = c[i] >= mayor ? c[i] : mayor;
    }
    e->menor = menor;
    e->mayor = mayor;
}

// How high the margin's highest surface stands over the model's lowest one (what a shadow
// from outside has to fall before it misses the model), and the whole field's relief.
void mideentorno(int32_t margen)
{
    Extremos modelo = {HUGE_VALF, -HUGE_VALF}, fuera = {HUGE_VALF, -HUGE_VALF};
    int32_t x0 = MARGEN_MAXIMO - margen, x1 = MARGEN_MAXIMO + ANCHO + margen;
    for (int32_t y = MARGEN_MAXIMO - margen; y < MARGEN_MAXIMO + ALTO + margen; y++) {
        const float* fila = entorno[y];
        if (y < MARGEN_MAXIMO || y >= MARGEN_MAXIMO + ALTO) {
            mideextremos(fila + x0, x1 - x0, &fuera);
            continue;
        }
        mideextremos(fila + x0, MARGEN_MAXIMO - x0, &fuera);
        mideextremos(fila + MARGEN_MAXIMO, ANCHO, &modelo);
        mideextremos(fila + MARGEN_MAXIMO + ANCHO, x1 - MARGEN_MAXIMO - ANCHO, &fuera);
    }
    float menor = std::fmin(modelo.menor, fuera.menor),
          mayor = std::fmax(modelo.mayor, fuera.mayor);
    desnivelentorno = mayor - menor;
    alzadomargen = margen > 0 && fuera.mayor > modelo.menor ? fuera.mayor - modelo.menor : 0.0f;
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
__attribute__((always_inline)) static inline int32_t trazafase(const Barrido* b, int32_t fase,
                                                               int32_t* lineas)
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

#ifdef __SSE2__
static const int32_t TESELA = 16;       // side of the tiles of the shade transposed back
static const int32_t LINEA_CACHE = 64;  // bytes of a cache line
// A tile's rows taken in the order of their numbers' bits reversed: four rounds that pair
// vector i with vector i + 8, by bytes, pairs, fours and eights, then leave it transposed.
static const int32_t invertida[TESELA] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

static void traspontesela(const uint8_t* origen, ptrdiff_t largoorigen, uint8_t* destino,
                          ptrdiff_t largodestino)
{
    __m128i a[TESELA], b[TESELA];
    for (int32_t i = 0; i < TESELA; i++)
        a[i] =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen + invertida[i] * largoorigen));
    for (int32_t i = 0; i < TESELA / 2; i++) {
        b[2 * i] = _mm_unpacklo_epi8(a[i], a[i + 8]);
        b[2 * i + 1] = _mm_unpackhi_epi8(a[i], a[i + 8]);
    }
    for (int32_t i = 0; i < TESELA / 2; i++) {
        a[2 * i] = _mm_unpacklo_epi16(b[i], b[i + 8]);
        a[2 * i + 1] = _mm_unpackhi_epi16(b[i], b[i + 8]);
    }
    for (int32_t i = 0; i < TESELA / 2; i++) {
        b[2 * i] = _mm_unpacklo_epi32(a[i], a[i + 8]);
        b[2 * i + 1] = _mm_unpackhi_epi32(a[i], a[i + 8]);
    }
    for (int32_t i = 0; i < TESELA / 2; i++) {
        a[2 * i] = _mm_unpacklo_epi64(b[i], b[i + 8]);
        a[2 * i + 1] = _mm_unpackhi_epi64(b[i], b[i + 8]);
    }
    for (int32_t i = 0; i < TESELA; i++)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + i * largodestino), a[i]);
}
#endif

static void destraspone(uint8_t sombra[ALTO][ANCHO])
{
    int32_t hecho = 0;  // rows of sombra done by whole tiles
#ifdef __SSE2__
    static_assert(ANCHO % TESELA == 0, "tiles cover the model's rows");
    hecho = ALTO - ALTO % TESELA;
    // Tiles taken in columns of LINEA_CACHE / TESELA, so that each line read from the
    // transposed shade is used whole while it is still in the nearest cache.
    const int32_t ALTO_FRANJA = TESELA * (LINEA_CACHE / TESELA);
    for (int32_t y0 = 0; y0 < hecho; y0 += ALTO_FRANJA)
        for (int32_t x = 0; x < ANCHO; x += TESELA)
            for (int32_t y = y0; y < std::min(y0 + ALTO_FRANJA, hecho); y += TESELA)
                traspontesela(&sombratraspuesta[x][y], ALTO, &sombra[y][x], ANCHO);
#endif
    for (int32_t y = hecho; y < ALTO; y++)
        for (int32_t x = 0; x < ANCHO; x++) sombra[y][x] = sombratraspuesta[x][y];
}

// How the lines of one phase go through one step, for the sweep that walks a block of lines
// through every step with its ray heights kept in registers: what pasolineas works out per step.
struct Tramo {
    ptrdiff_t celda;        // the grid cell of line 0 (its own cell)
    ptrdiff_t pixel;        // the model pixel of line 0, in the sweep's shade
    int32_t abajo, arriba;  // the sideways cells the rays cross, as in Cruce
    int32_t v0, v1;         // the lines on cells that hold heights
    int32_t m0, m1;         // the lines on the model's pixels
    float entrada;          // the ray's height over the row's centre where it enters arriba
    bool marca;             // the phase decides the pixels of this step
};

static Tramo tramos[FASES][PASOS_MAXIMOS];

#ifdef OMBRA_X86_64
ABRE_VECTORES_ANCHOS
static const int32_t PASOS_VECTOR = 8;  // steps whose offsets one vector of doubles works out

// The sideways offsets and crossings of trazafase for the steps [j, j + PASOS_VECTOR), in the
// same operations on doubles, eight at a time: the cell of the line, of abajo and of arriba, and
// the share of entrada.
__attribute__((target("avx512f,avx512dq,avx512vl"))) static void
trazaocho(double corrimiento, double p, int32_t j, int32_t* d, int32_t* abajo, int32_t* arriba,
          float* e)
{
    const __m512d medio = _mm512_set1_pd(0.5), pv = _mm512_set1_pd(p);
    const __m512d jv = _mm512_cvtepi32_pd(
        _mm256_add_epi32(_mm256_set1_epi32(j), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    // The product rounded on its own, as trazafase's is: a multiply given its rounding is not
    // fused with the add that follows.
    const __m512d producto =
        _mm512_mul_round_pd(pv, jv, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512d centro = _mm512_add_pd(_mm512_set1_pd(corrimiento), producto);
    const int suelo = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512d propia = _mm512_roundscale_pd(_mm512_add_pd(centro, medio), suelo);
    const __m512d ab = _mm512_roundscale_pd(
        _mm512_add_pd(_mm512_add_pd(centro, _mm512_set1_pd(p / 2)), medio), suelo);
    const __m512d ar = _mm512_roundscale_pd(
        _mm512_add_pd(_mm512_sub_pd(centro, _mm512_set1_pd(p / 2)), medio), suelo);
    const __m512d linde = _mm512_add_pd(_mm512_min_pd(ab, ar), medio);
    const __m256 cuota = _mm512_cvtpd_ps(_mm512_div_pd(_mm512_sub_pd(linde, centro), pv));
    const __mmask8 igual = _mm512_cmp_pd_mask(ab, ar, _CMP_EQ_OQ);
    _mm256_storeu_ps(e, _mm256_mask_blend_ps(igual, cuota, _mm256_set1_ps(0.5f)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm512_cvttpd_epi32(propia));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(abajo), _mm512_cvttpd_epi32(ab));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(arriba), _mm512_cvttpd_epi32(ar));
}

// The lines of a phase and their steps for the wide sweep, on the processors that have it:
// trazafase's offsets and crossings, eight steps at a time, straight into each step's Tramo.
__attribute__((target("avx512f,avx512dq,avx512vl"))) static int32_t
trazatramos(const Barrido* b, int32_t fase, int32_t* lineas)
{
    double corrimiento = static_cast<double>(fase) / FASES;
    double p = b->pendiente;
    alignas(32) int32_t d[PASOS_VECTOR], abajo[PASOS_VECTOR], arriba[PASOS_VECTOR];
    alignas(32) float e[PASOS_VECTOR];
    trazaocho(corrimiento, p, b->arriba, d, abajo, arriba, e);
    int32_t primero = d[0];
    trazaocho(corrimiento, p, b->pasos - 1, d, abajo, arriba, e);
    int32_t ultimo = d[0];
    int32_t menor = std::min(primero, ultimo), mayor = std::max(primero, ultimo);
    *lineas = b->anchura + mayor - menor;
    int32_t linea0 = MARGEN_MAXIMO - mayor, n = *lineas;
    int32_t valido0 = MARGEN_MAXIMO - margenentorno;
    int32_t valido1 = MARGEN_MAXIMO + b->anchura + margenentorno;
    for (int32_t j0 = 0; j0 < b->pasos; j0 += PASOS_VECTOR) {
        trazaocho(corrimiento, p, j0, d, abajo, arriba, e);
        for (int32_t k = 0; k < std::min(PASOS_VECTOR, b->pasos - j0); k++) {
            int32_t j = j0 + k;
            Tramo* t = &tramos[fase][j];
            int32_t fila = b->inicio + b->sentido * j;
            int32_t corre = linea0 + d[k];
            t->v0 = std::clamp(valido0 - corre, 0, n);
            t->v1 = std::clamp(valido1 - corre, t->v0, n);
            t->m0 = std::clamp(MARGEN_MAXIMO - corre, t->v0, t->v1);
            t->m1 = std::clamp(MARGEN_MAXIMO + b->anchura - corre, t->m0, t->v1);
            t->celda = static_cast<ptrdiff_t>(fila) * b->columnas + corre;
            t->pixel =
                static_cast<ptrdiff_t>(fila - MARGEN_MAXIMO) * b->anchura + corre - MARGEN_MAXIMO;
            t->abajo = abajo[k] - d[k];
            t->arriba = arriba[k] - d[k];
            t->entrada = b->caida * e[k];
            t->marca = j >= b->arriba && decide[j] == fase;
        }
    }
    return linea0;
}
CIERRA_VECTORES_ANCHOS
#endif

static const int32_t BLOQUES_MAXIMOS = LINEAS_MAXIMAS / LINEAS_BLOQUE + 1;

// For each block of lines, the first of the steps given (in the order given) at which one of
// its lines lies in [lo, hi) of that step. The ranges of successive steps slide one way, so a
// block is in them over one run of steps, and only the blocks a step adds are looked at.
static void primeravez(const Tramo* t, const int32_t* pasos, int32_t n, bool modelo, int32_t* vez)
{
    int32_t antes0 = 0, antes1 = 0;  // blocks of the step before
    for (int32_t k = 0; k < n; k++) {
        const Tramo* p = &t[pasos[k]];
        int32_t lo = modelo ? p->m0 : p->v0, hi = modelo ? p->m1 : p->v1;
        if (lo >= hi) continue;
        int32_t b0 = lo / LINEAS_BLOQUE, b1 = (hi + LINEAS_BLOQUE - 1) / LINEAS_BLOQUE;
        for (int32_t q = b0; q < std::min(b1, antes0); q++)
            if (vez[q] < 0) vez[q] = pasos[k];
        for (int32_t q = std::max(b0, antes1); q < b1; q++)
            if (vez[q] < 0) vez[q] = pasos[k];
        antes0 = b0;
        antes1 = b1;
    }
}

#ifdef OMBRA_X86_64
static const int32_t LINEAS_PALABRA = 64;  // lines of a block whose lanes one mask word holds
static const int32_t PALABRAS = LINEAS_BLOQUE / LINEAS_PALABRA;

// The lanes [lo, hi) of a word of lines, as a mask.
static uint64_t carriles(int32_t lo, int32_t hi)
{
    lo = std::clamp(lo, 0, LINEAS_PALABRA);
    hi = std::clamp(hi, 0, LINEAS_PALABRA);
    uint64_t bajo = lo >= LINEAS_PALABRA ? ~uint64_t{0} : (uint64_t{1} << lo) - 1;
    uint64_t alto = hi >= LINEAS_PALABRA ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
    return alto & ~bajo;
}

ABRE_VECTORES_ANCHOS
// What stays the same over a block's steps.
struct Bloque {
    __m512 fondo, caida, mitad;
    __m128i uno;
};

// A block's cells: where every line of the block is on cells that hold heights (lleno), read
// whole; else the lanes of kv, SIN_TECHO in the others.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) static inline __m512
leeceldas(const Bloque* k, const float* c, __mmask16 kv, bool lleno)
{
    return lleno ? _mm512_loadu_ps(c) : _mm512_mask_loadu_ps(k->fondo, kv, c);
}

// The rays of a block's eight vectors of lines, each held by name so that they stay in registers
// from step to step.
struct Techos {
    __m512 t0, t1, t2, t3, t4, t5, t6, t7;
};
static_assert(LINEAS_BLOQUE == 8 * 16, "a block is eight vectors of lines");

// The lanes of vector v of a block from the block's mask words.
static __mmask16 carrilesvector(const uint64_t* palabras, int32_t v)
{
    return static_cast<__mmask16>(palabras[v / 4] >> (16 * (v % 4)));
}

// One step of one vector of lines, its first line at celdas. A ray that stays in its own cell
// (cruza false: abajo and arriba are both 0) reads the cell once; where the phase decides
// (marca), the pixels of km are marked.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) static inline __m512
pasovector(const Bloque* k, __m512 techo, const Tramo* p, const float* celdas, uint8_t* marcas,
           __mmask16 kv, __mmask16 km, __m512 entra, bool cruza, bool marca, bool lleno)
{
    const __m512 rayo = _mm512_sub_ps(techo, k->caida);
    if (cruza) {
        const __m512 ca = leeceldas(k, celdas + p->abajo, kv, lleno);
        const __m512 cr = leeceldas(k, celdas + p->arriba, kv, lleno);
        if (marca) {
            const __m512 propia = _mm512_maskz_loadu_ps(km, celdas);
            const __mmask16 sombra = _mm512_mask_cmp_ps_mask(km, rayo, propia, _CMP_GT_OQ);
            _mm_mask_storeu_epi8(marcas, km, _mm_maskz_mov_epi8(sombra, k->uno));
        }
        const __m512 cima = _mm512_max_ps(_mm512_add_ps(cr, entra), _mm512_add_ps(ca, k->mitad));
        return _mm512_max_ps(cima, rayo);
    }
    const __m512 c = leeceldas(k, celdas, kv, lleno);
    if (marca) {
        const __mmask16 sombra = _mm512_mask_cmp_ps_mask(km, rayo, c, _CMP_GT_OQ);
        _mm_mask_storeu_epi8(marcas, km, _mm_maskz_mov_epi8(sombra, k->uno));
    }
    return _mm512_max_ps(_mm512_add_ps(c, k->mitad), rayo);
}

// One step of the block's eight vectors.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) static inline Techos
pasobloque(const Bloque* k, Techos t, const Tramo* p, const float* celdas, uint8_t* marcas,
           int32_t b0, bool cruza, bool marca, bool lleno)
{
    uint64_t v[PALABRAS], m[PALABRAS];  // the lanes on cells with heights, on the model
    for (int32_t w = 0; w < PALABRAS; w++) {
        int32_t desde = b0 + w * LINEAS_PALABRA;
        v[w] = lleno ? ~uint64_t{0} : carriles(p->v0 - desde, p->v1 - desde);
        m[w] = marca ? carriles(p->m0 - desde, p->m1 - desde) : 0;
    }
    const __m512 e = _mm512_set1_ps(p->entrada);
    const bool c = cruza, s = marca, l = lleno;
    t.t0 = pasovector(k, t.t0, p, celdas, marcas, carrilesvector(v, 0), carrilesvector(m, 0), e, c,
                      s, l);
    t.t1 = pasovector(k, t.t1, p, celdas + 16, marcas + 16, carrilesvector(v, 1),
                      carrilesvector(m, 1), e, c, s, l);
    t.t2 = pasovector(k, t.t2, p, celdas + 32, marcas + 32, carrilesvector(v, 2),
                      carrilesvector(m, 2), e, c, s, l);
    t.t3 = pasovector(k, t.t3, p, celdas + 48, marcas + 48, carrilesvector(v, 3),
                      carrilesvector(m, 3), e, c, s, l);
    t.t4 = pasovector(k, t.t4, p, celdas + 64, marcas + 64, carrilesvector(v, 4),
                      carrilesvector(m, 4), e, c, s, l);
    t.t5 = pasovector(k, t.t5, p, celdas + 80, marcas + 80, carrilesvector(v, 5),
                      carrilesvector(m, 5), e, c, s, l);
    t.t6 = pasovector(k, t.t6, p, celdas + 96, marcas + 96, carrilesvector(v, 6),
                      carrilesvector(m, 6), e, c, s, l);
    t.t7 = pasovector(k, t.t7, p, celdas + 112, marcas + 112, carrilesvector(v, 7),
                      carrilesvector(m, 7), e, c, s, l);
    return t;
}

// avanza and avanzamarcando for the lines [b0, b0 + LINEAS_BLOQUE) of one phase over the steps
// [j0, j1), the same operations in the same order per line. A line off the cells that hold
// heights reads SIN_TECHO, which leaves its ray just lowered, as baja does; its cells are not
// read.
__attribute__((target("avx512f,avx512bw,avx512vl"))) static void
barrebloqueavx512(const Tramo* tramo, int32_t j0, int32_t j1, int32_t b0, const Barrido* b,
                  float* guardados)
{
    Bloque k;
    k.fondo = _mm512_set1_ps(SIN_TECHO);
    k.caida = _mm512_set1_ps(b->caida);
    k.mitad = _mm512_set1_ps(b->caida * 0.5f);
    k.uno = _mm_set1_epi8(1);
    Techos t = {_mm512_loadu_ps(guardados),      _mm512_loadu_ps(guardados + 16),
                _mm512_loadu_ps(guardados + 32), _mm512_loadu_ps(guardados + 48),
                _mm512_loadu_ps(guardados + 64), _mm512_loadu_ps(guardados + 80),
                _mm512_loadu_ps(guardados + 96), _mm512_loadu_ps(guardados + 112)};
    for (int32_t j = j0; j < j1; j++) {
        const Tramo* p = &tramo[j];
        const float* celdas = b->rejilla + p->celda + b0;
        uint8_t* marcas = b->sombra + p->pixel + b0;
        bool cruza = p->abajo != 0 || p->arriba != 0;
        bool lleno = p->v0 <= b0 && p->v1 >= b0 + LINEAS_BLOQUE;
        switch ((cruza ? 4 : 0) + (p->marca ? 2 : 0) + (lleno ? 1 : 0)) {
        case 0: t = pasobloque(&k, t, p, celdas, marcas, b0, false, false, false); break;
        case 1: t = pasobloque(&k, t, p, celdas, marcas, b0, false, false, true); break;
        case 2: t = pasobloque(&k, t, p, celdas, marcas, b0, false, true, false); break;
        case 3: t = pasobloque(&k, t, p, celdas, marcas, b0, false, true, true); break;
        case 4: t = pasobloque(&k, t, p, celdas, marcas, b0, true, false, false); break;
        case 5: t = pasobloque(&k, t, p, celdas, marcas, b0, true, false, true); break;
        case 6: t = pasobloque(&k, t, p, celdas, marcas, b0, true, true, false); break;
        default: t = pasobloque(&k, t, p, celdas, marcas, b0, true, true, true); break;
        }
    }
    _mm512_storeu_ps(guardados, t.t0);
    _mm512_storeu_ps(guardados + 16, t.t1);
    _mm512_storeu_ps(guardados + 32, t.t2);
    _mm512_storeu_ps(guardados + 48, t.t3);
    _mm512_storeu_ps(guardados + 64, t.t4);
    _mm512_storeu_ps(guardados + 80, t.t5);
    _mm512_storeu_ps(guardados + 96, t.t6);
    _mm512_storeu_ps(guardados + 112, t.t7);
}
CIERRA_VECTORES_ANCHOS
#endif

static int32_t primerpaso[FASES][BLOQUES_MAXIMOS];  // of each block of each phase, or -1
static int32_t ultimopaso[FASES][BLOQUES_MAXIMOS];

// The steps each block of a phase walks: from where one of its lines first reaches the cells
// that hold heights (until then its rays hold SIN_TECHO, which lowering leaves as it is) to the
// last step at which one of its lines decides a pixel; -1 for a block that decides none.
static void midefase(const Barrido* b, int32_t fase)
{
    static int32_t pasos[PASOS_MAXIMOS];
    const Tramo* t = tramos[fase];
    int32_t* primero = primerpaso[fase];
    int32_t* ultimo = ultimopaso[fase];
    std::fill(primero, primero + BLOQUES_MAXIMOS, -1);
    std::fill(ultimo, ultimo + BLOQUES_MAXIMOS, -1);
    int32_t marcados = 0;
    for (int32_t j = b->pasos - 1; j >= 0; j--)
        if (t[j].marca) pasos[marcados++] = j;
    if (marcados == 0) return;
    primeravez(t, pasos, marcados, true, ultimo);
    for (int32_t j = 0; j < b->pasos; j++) pasos[j] = j;
    primeravez(t, pasos, b->pasos, false, primero);
    for (int32_t q = 0; q < BLOQUES_MAXIMOS; q++)
        if (primero[q] < 0 || primero[q] > ultimo[q]) ultimo[q] = -1;
}

#ifdef OMBRA_X86_64
static const int32_t PASOS_TANDA = 32;  // steps of a block walked by every phase in turn

// Block by block, and within a block by runs of steps, every phase of the run in turn: the
// phases' blocks of one number lie over nearly the same cells, which stay in the nearest cache
// from one phase to the next. The rays' heights wait in memory between runs.
static void barrebloques(const Barrido* b, const int32_t* lineas)
{
    alignas(64) static float guardados[FASES][LINEAS_BLOQUE];
    int32_t bloques = 0;
    for (int32_t f = 0; f < FASES; f++)
        bloques = std::max(bloques, (lineas[f] + LINEAS_BLOQUE - 1) / LINEAS_BLOQUE);
    for (int32_t q = 0; q < bloques; q++) {
        int32_t desde = b->pasos, hasta = 0;
        for (int32_t f = 0; f < FASES; f++) {
            std::fill(guardados[f], guardados[f] + LINEAS_BLOQUE, SIN_TECHO);
            if (ultimopaso[f][q] < 0) continue;
            desde = std::min(desde, primerpaso[f][q]);
            hasta = std::max(hasta, ultimopaso[f][q] + 1);
        }
        for (int32_t j = desde; j < hasta; j += PASOS_TANDA)
            for (int32_t f = 0; f < FASES; f++) {
                if (ultimopaso[f][q] < 0) continue;
                int32_t j0 = std::max(j, primerpaso[f][q]);
                int32_t j1 = std::min(j + PASOS_TANDA, ultimopaso[f][q] + 1);
                if (j0 < j1)
                    barrebloqueavx512(tramos[f], j0, j1, q * LINEAS_BLOQUE, b, guardados[f]);
            }
    }
}
#endif

static bool barridoancho()
{
#ifdef OMBRA_X86_64
    static const bool ancho = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }();
    return ancho && !barridollano;
#else
    return false;
#endif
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
    bool ancho = barridoancho();
    for (int32_t f = 0; f < FASES; f++) {
#ifdef OMBRA_X86_64
        linea0[f] = ancho ? trazatramos(&b, f, &lineas[f]) : trazafase(&b, f, &lineas[f]);
#else
        linea0[f] = trazafase(&b, f, &lineas[f]);
#endif
        if (ancho) {
            midefase(&b, f);
        } else {
            std::fill(techo[f], techo[f] + lineas[f], SIN_TECHO);
        }
    }
#ifdef OMBRA_X86_64
    if (ancho) barrebloques(&b, lineas);
#endif
    // Step by step, every phase: the cells of a step are read once for all its lines.
    if (!ancho)
        for (int32_t j = 0; j < b.pasos; j++)
            for (int32_t f = 0; f < FASES; f++)
                pasolineas(&b, j, f, linea0[f], lineas[f], j >= b.arriba && decide[j] == f);
    if (b.sombra != &sombra[0][0]) destraspone(sombra);
}
