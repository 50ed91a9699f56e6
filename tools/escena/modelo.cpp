// Synthetic urban model: an irregular district on a field of "outside", cut by a grid of
// streets into blocks of buildings (rows, towers, houses, one courtyard block at least), and
// its grey plan. Everything follows from the seed.
#include <cmath>

#include "tools/escena/escena.h"

static const int32_t ARMONICOS = 4;      // waves of the district outline
static const int32_t MAX_CALLES = 16;    // streets per direction, at most
static const int32_t ACERA = 3;          // pixels between street and facade
static const int32_t TRAZO_ARISTA = 40;  // darkening of a building's outline
static const int32_t RUIDO_SUELO = 12;   // grey noise of the open ground
static const int32_t LADO_MINIMO = 8;    // narrowest building, pixels
static const int32_t PASO_ENCAJE = 2;    // pixels a side moves in to fit

double metrospixel = METROS_PIXEL;
float alturas[ALTO][ANCHO];
uint8_t clases[ALTO][ANCHO];
uint8_t facetas[ALTO][ANCHO];
uint8_t plano[ALTO][ANCHO];

struct Rect {
    int32_t x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
};

struct Tramo {
    int32_t desde, hasta;  // a band of blocks between two streets
};

static uint32_t azar;                                // state of the seeded generator
static double centrox, centroy, semiejex, semiejey;  // ellipse the outline waves around
static double amplitud[ARMONICOS], fase[ARMONICOS];  // waves of the outline

static uint32_t aleatorio()
{
    azar ^= azar << 13;
    azar ^= azar >> 17;
    azar ^= azar << 5;
    return azar;
}

static int32_t entre(int32_t menor, int32_t mayor)
{
    return menor + static_cast<int32_t>(aleatorio() % static_cast<uint32_t>(mayor - menor + 1));
}

static void siembra(uint32_t semilla)
{
    azar = semilla * 2654435761u ^ 0x9E3779B9u;
    if (azar == 0) azar = 1;
    for (int32_t i = 0; i < 8; i++) aleatorio();
}

static void trazacontorno()
{
    centrox = ANCHO / 2 + entre(-15, 15);
    centroy = ALTO / 2 + entre(-10, 10);
    semiejex = entre(300, 335);
    semiejey = entre(205, 235);
    for (int32_t k = 0; k < ARMONICOS; k++) {
        amplitud[k] = entre(10, 25) / 1000.0;
        fase[k] = entre(0, 628) / 100.0;
    }
}

static bool dentro(double x, double y)
{
    double dx = (x - centrox) / semiejex, dy = (y - centroy) / semiejey;
    double angulo = std::atan2(dy, dx), limite = 1.0;
    for (int32_t k = 0; k < ARMONICOS; k++)
        limite += amplitud[k] * std::sin((k + 2) * angulo + fase[k]);
    return dx * dx + dy * dy < limite * limite;
}

// Streets across one axis: fills the bands between them and returns how many bands there are.
static int32_t trazacalles(int32_t largo, int32_t manzanamin, int32_t manzanamax, Tramo* tramos,
                           uint8_t* escalle)
{
    int32_t n = 0, pos = entre(10, 40), inicio = 0;
    while (pos < largo && n < MAX_CALLES) {
        int32_t ancho = entre(12, 22);
        for (int32_t i = pos; i < pos + ancho && i < largo; i++) escalle[i] = 1;
        if (pos > inicio) tramos[n++] = {inicio, pos};
        inicio = pos + ancho;
        pos = inicio + entre(manzanamin, manzanamax);
    }
    if (inicio < largo && n < MAX_CALLES) tramos[n++] = {inicio, largo};
    return n;
}

static bool rectdentro(const Rect* r)
{
    return dentro(r->x0, r->y0) && dentro(r->x1 - 1, r->y0) && dentro(r->x0, r->y1 - 1) &&
           dentro(r->x1 - 1, r->y1 - 1);
}

// Pulls the sides of a rectangle in from the corners that fall outside the district.
static bool encajadentro(Rect* r)
{
    while (r->x1 - r->x0 >= LADO_MINIMO && r->y1 - r->y0 >= LADO_MINIMO) {
        bool fuera[4] = {!dentro(r->x0, r->y0), !dentro(r->x1 - 1, r->y0),
                         !dentro(r->x0, r->y1 - 1), !dentro(r->x1 - 1, r->y1 - 1)};
        if (!fuera[0] && !fuera[1] && !fuera[2] && !fuera[3]) return true;
        if (fuera[0] || fuera[2]) r->x0 += PASO_ENCAJE;
        if (fuera[1] || fuera[3]) r->x1 -= PASO_ENCAJE;
        if (fuera[0] || fuera[1]) r->y0 += PASO_ENCAJE;
        if (fuera[2] || fuera[3]) r->y1 -= PASO_ENCAJE;
    }
    return false;
}

static bool rectlibre(const Rect* r)
{
    for (int32_t y = r->y0; y < r->y1; y++)
        for (int32_t x = r->x0; x < r->x1; x++)
            if (clases[y][x] != CLASE_SUELO) return false;
    return true;
}

// A building of flat roof, or a gable roof whose ridge runs along its longer side.
static bool levantaedificio(const Rect* lote, double altura, bool dosaguas)
{
    Rect encajado = *lote;
    const Rect* r = &encajado;
    if (!encajadentro(&encajado)) return false;
    double subida = std::tan(PENDIENTE_TEJADO * GRADO) * METROS_PIXEL;
    bool cumbrerax = r->x1 - r->x0 >= r->y1 - r->y0;
    for (int32_t y = r->y0; y < r->y1; y++) {
        for (int32_t x = r->x0; x < r->x1; x++) {
            clases[y][x] = CLASE_TEJADO;
            alturas[y][x] = static_cast<float>(altura);
            facetas[y][x] = FACETA_PLANA;
            if (!dosaguas) continue;
            int32_t antes = cumbrerax ? y - r->y0 : x - r->x0;
            int32_t despues = cumbrerax ? r->y1 - 1 - y : r->x1 - 1 - x;
            int32_t borde = antes < despues ? antes : despues;
            alturas[y][x] = static_cast<float>(altura + subida * borde);
            if (antes < despues) facetas[y][x] = cumbrerax ? FACETA_NORTE : FACETA_OESTE;
            if (antes > despues) facetas[y][x] = cumbrerax ? FACETA_SUR : FACETA_ESTE;
        }
    }
    return true;
}

static void marcaclase(const Rect* r, uint8_t clase)
{
    for (int32_t y = r->y0; y < r->y1; y++)
        for (int32_t x = r->x0; x < r->x1; x++)
            if (clases[y][x] != CLASE_FUERA) clases[y][x] = clase;
}

// One side of a courtyard ring, in one or two pieces of different heights.
static void levantaala(Rect r, bool alolargo)
{
    int32_t largo = alolargo ? r.x1 - r.x0 : r.y1 - r.y0;
    int32_t corte = entre(0, 1) ? largo * entre(35, 65) / 100 : largo;
    Rect primero = r, segundo = r;
    if (alolargo)
        primero.x1 = segundo.x0 = r.x0 + corte;
    else
        primero.y1 = segundo.y0 = r.y0 + corte;
    levantaedificio(&primero, entre(12, 24), false);
    if (corte < largo) levantaedificio(&segundo, entre(12, 24), false);
}

static bool llenapatio(const Rect* m)
{
    int32_t fondo = entre(18, 28);
    if (m->x1 - m->x0 < 2 * fondo + 24 || m->y1 - m->y0 < 2 * fondo + 24 || !rectdentro(m))
        return false;
    Rect patio = {m->x0 + fondo, m->y0 + fondo, m->x1 - fondo, m->y1 - fondo};
    levantaala({m->x0, m->y0, m->x1, m->y0 + fondo}, true);
    levantaala({m->x0, m->y1 - fondo, m->x1, m->y1}, true);
    levantaala({m->x0, patio.y0, m->x0 + fondo, patio.y1}, false);
    levantaala({patio.x1, patio.y0, m->x1, patio.y1}, false);
    marcaclase(&patio, CLASE_PATIO);
    return true;
}

// Lots side by side along the longer side of the block, each of its own height.
static bool llenahilera(const Rect* m)
{
    bool alolargo = m->x1 - m->x0 >= m->y1 - m->y0;
    int32_t inicio = alolargo ? m->x0 : m->y0, fin = alolargo ? m->x1 : m->y1;
    while (fin - inicio >= 16) {
        int32_t ancho = entre(22, 50);
        if (fin - inicio - ancho < 16) ancho = fin - inicio;
        Rect lote = *m;
        if (alolargo) {
            lote.x0 = inicio;
            lote.x1 = inicio + ancho;
        } else {
            lote.y0 = inicio;
            lote.y1 = inicio + ancho;
        }
        int32_t altura = entre(6, 30);
        levantaedificio(&lote, altura, altura < 15 && entre(0, 9) < 4);
        inicio += ancho;
    }
    return true;
}

static bool llenatorre(const Rect* m)
{
    int32_t lado = entre(30, 50);
    int32_t cx = (m->x0 + m->x1) / 2, cy = (m->y0 + m->y1) / 2;
    Rect torre = {cx - lado / 2, cy - lado / 2, cx + lado / 2, cy + lado / 2};
    if (torre.x0 < m->x0 || torre.y0 < m->y0 || torre.x1 > m->x1 || torre.y1 > m->y1) return false;
    return levantaedificio(&torre, entre(35, 50), false);
}

// Open ground with a few small houses of gable roofs.
static bool llenaparque(const Rect* m)
{
    int32_t casas = entre(2, 5);
    for (int32_t i = 0; i < casas * 4 && casas > 0; i++) {
        int32_t ancho = entre(16, 30), hondo = entre(14, 24);
        if (m->x1 - m->x0 <= ancho || m->y1 - m->y0 <= hondo) continue;
        int32_t x = entre(m->x0, m->x1 - ancho - 1), y = entre(m->y0, m->y1 - hondo - 1);
        Rect casa = {x, y, x + ancho, y + hondo};
        if (rectlibre(&casa) && levantaedificio(&casa, entre(4, 7), true)) casas--;
    }
    return true;
}

struct TipoManzana {
    bool (*llena)(const Rect* manzana);  // false: the block does not suit this kind
    int32_t peso;                        // how often the kind is drawn
};

static const TipoManzana tiposmanzana[] = {
    {llenapatio, 3}, {llenahilera, 4}, {llenatorre, 2}, {llenaparque, 1}};
static const int32_t TIPOS = sizeof(tiposmanzana) / sizeof(tiposmanzana[0]);
static_assert(sizeof(tiposmanzana) / sizeof(tiposmanzana[0]) == 4, "one entry per block kind");

static void llenamanzana(const Rect* m, bool patio)
{
    int32_t total = 0;
    for (int32_t t = 0; t < TIPOS; t++) total += tiposmanzana[t].peso;
    int32_t tiro = entre(0, total - 1), t = 0;
    while (tiro >= tiposmanzana[t].peso) tiro -= tiposmanzana[t++].peso;
    if (patio && llenapatio(m)) return;
    if (!tiposmanzana[t].llena(m)) llenahilera(m);
}

static void pintasuelo()
{
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            clases[y][x] = dentro(x, y) ? CLASE_SUELO : CLASE_FUERA;
            alturas[y][x] = 0.0f;
            facetas[y][x] = FACETA_PLANA;
        }
    }
}

static void levantabarrio()
{
    static Tramo columnas[MAX_CALLES], filas[MAX_CALLES];
    static uint8_t callex[ANCHO], calley[ALTO];
    int32_t ncol = trazacalles(ANCHO, 90, 150, columnas, callex);
    int32_t nfil = trazacalles(ALTO, 80, 130, filas, calley);
    for (int32_t y = 0; y < ALTO; y++)
        for (int32_t x = 0; x < ANCHO; x++)
            if ((callex[x] || calley[y]) && clases[y][x] == CLASE_SUELO) clases[y][x] = CLASE_CALLE;
    int32_t mejor = -1;
    double distmejor = 1e30;
    for (int32_t i = 0; i < ncol * nfil; i++) {
        double dx = (columnas[i % ncol].desde + columnas[i % ncol].hasta) / 2.0 - centrox;
        double dy = (filas[i / ncol].desde + filas[i / ncol].hasta) / 2.0 - centroy;
        if (dx * dx + dy * dy < distmejor) {
            distmejor = dx * dx + dy * dy;
            mejor = i;
        }
    }
    for (int32_t i = 0; i < ncol * nfil; i++) {
        Rect m = {columnas[i % ncol].desde + ACERA, filas[i / ncol].desde + ACERA,
                  columnas[i % ncol].hasta - ACERA, filas[i / ncol].hasta - ACERA};
        if (m.x1 - m.x0 > 8 && m.y1 - m.y0 > 8) llenamanzana(&m, i == mejor);
    }
}

// Plan greys: roofs lighter the taller they are, slopes lit from the south, outlines dark.
static const int32_t grisclase[CLASES] = {246, 150, 92, 132, 168};
static const int32_t grisfaceta[FACETAS] = {0, -16, 6, 16, -6};
static const double GRIS_METRO = 1.6;  // roof grey added per metre of height
static const int32_t GRIS_TECHO = 236;

static bool esarista(int32_t x, int32_t y)
{
    static const int32_t vecinos[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int32_t v = 0; v < 4; v++) {
        int32_t nx = x + vecinos[v][0], ny = y + vecinos[v][1];
        if (nx < 0 || ny < 0 || nx >= ANCHO || ny >= ALTO) continue;
        if (clases[ny][nx] != CLASE_TEJADO) return true;
        if (facetas[y][x] == FACETA_PLANA && facetas[ny][nx] == FACETA_PLANA &&
            alturas[ny][nx] > alturas[y][x] + 0.5f)
            return true;
    }
    return false;
}

static void pintaplano()
{
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            uint8_t c = clases[y][x];
            int32_t gris = grisclase[c];
            if (c == CLASE_SUELO || c == CLASE_PATIO) gris += entre(-RUIDO_SUELO, RUIDO_SUELO) / 2;
            if (c == CLASE_TEJADO) {
                gris +=
                    static_cast<int32_t>(alturas[y][x] * GRIS_METRO) + grisfaceta[facetas[y][x]];
                if (gris > GRIS_TECHO) gris = GRIS_TECHO;
                if (esarista(x, y)) gris -= TRAZO_ARISTA;
            }
            plano[y][x] = static_cast<uint8_t>(gris);
        }
    }
}

void construyemodelo(uint32_t semilla)
{
    metrospixel = METROS_PIXEL;
    siembra(semilla);
    trazacontorno();
    pintasuelo();
    levantabarrio();
    pintaplano();
    entornodelmodelo();
}
