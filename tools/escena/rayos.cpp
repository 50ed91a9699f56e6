// Rays from single pixels towards the sun through the height field the shade sweep reads (the
// model and its margin), for the few pixels of an hour whose shade the sweeps leave in doubt.
// Blocks of the field hold their highest height, so that a ray high above them jumps over them.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tools/escena/escena.h"

static const int32_t BITS_FIJO = 16;  // the sideways offset of a ray, in fixed point
static const int64_t FIJO = int64_t{1} << BITS_FIJO;

enum : int32_t {
    LADO_FINO = 8,    // cells per side of a small block; a middle one holds 4 x 4 small ones,
    LADO_MEDIO = 32,  // a large one 4 x 4 middle ones
    LADO_GRUESO = 128,
    FINOS_X = ANCHO_ENTORNO / LADO_FINO + 1,
    FINOS_Y = ALTO_ENTORNO / LADO_FINO + 1,
    MEDIOS_X = ANCHO_ENTORNO / LADO_MEDIO + 1,
    MEDIOS_Y = ALTO_ENTORNO / LADO_MEDIO + 1,
    GRUESOS_X = ANCHO_ENTORNO / LADO_GRUESO + 1,
    GRUESOS_Y = ALTO_ENTORNO / LADO_GRUESO + 1,
};
static_assert((LADO_FINO & (LADO_FINO - 1)) == 0 && (LADO_MEDIO & (LADO_MEDIO - 1)) == 0 &&
                  (LADO_GRUESO & (LADO_GRUESO - 1)) == 0,
              "block sides are powers of two, so that a cell's place in its block is a mask");

// Highest height of each block: a ray above it there meets nothing until it leaves the block.
static float cimasfinas[FINOS_Y][FINOS_X];
static float cimasmedias[MEDIOS_Y][MEDIOS_X];
static float cimasgruesas[GRUESOS_Y][GRUESOS_X];

// The highest height of each small block, of the cells that hold data (a NaN is none).
static void llenafinas()
{
    static float propias[FINOS_Y][FINOS_X];
    std::fill(&propias[0][0], &propias[0][0] + FINOS_Y * FINOS_X, -HUGE_VALF);
    int32_t menor = MARGEN_MAXIMO - margenentorno;
    for (int32_t y = menor; y < MARGEN_MAXIMO + ALTO + margenentorno; y++) {
        float* fila = propias[y / LADO_FINO];
        for (int32_t x = menor; x < MARGEN_MAXIMO + ANCHO + margenentorno; x++)
            if (entorno[y][x] > fila[x / LADO_FINO]) fila[x / LADO_FINO] = entorno[y][x];
    }
    std::copy(&propias[0][0], &propias[0][0] + FINOS_Y * FINOS_X, &cimasfinas[0][0]);
}

// The highest of the blocks of side lado from those of a side that divides it: the same cells.
static void juntacimas(const float* menores, int32_t menoresx, int32_t menoresy, int32_t razon,
                       float* cimas, int32_t bloquesx, int32_t bloquesy)
{
    std::fill(cimas, cimas + bloquesx * bloquesy, -HUGE_VALF);
    for (int32_t y = 0; y < menoresy; y++)
        for (int32_t x = 0; x < menoresx; x++) {
            float* c = &cimas[(y / razon) * bloquesx + x / razon];
            if (menores[y * menoresx + x] > *c) *c = menores[y * menoresx + x];
        }
}

void preparacimas()
{
    static_assert(LADO_MEDIO % LADO_FINO == 0 && LADO_GRUESO % LADO_MEDIO == 0,
                  "each block is whole blocks of the level below");
    llenafinas();
    juntacimas(&cimasfinas[0][0], FINOS_X, FINOS_Y, LADO_MEDIO / LADO_FINO, &cimasmedias[0][0],
               MEDIOS_X, MEDIOS_Y);
    juntacimas(&cimasmedias[0][0], MEDIOS_X, MEDIOS_Y, LADO_GRUESO / LADO_MEDIO,
               &cimasgruesas[0][0], GRUESOS_X, GRUESOS_Y);
}

bool sinsol(const Sol* sol, double minima)
{
    return sol->elevacion <= 0 || sol->elevacion < minima;
}

Rayo preparayo(const Sol* sol, double minima)
{
    Rayo r = {};
    r.sinsol = sinsol(sol, minima);
    if (r.sinsol) return r;
    r.porfilas = std::fabs(sol->norte) > std::fabs(sol->este);
    double avance = r.porfilas ? -sol->norte : sol->este;  // screen y runs southwards
    r.sentido = avance >= 0 ? 1 : -1;
    double lateral = (r.porfilas ? sol->este : -sol->norte) / std::fabs(avance);
    r.lateral = std::llround(lateral * FIJO);
    double subida =
        std::tan(sol->elevacion * GRADO) * metrospixel * std::sqrt(1.0 + lateral * lateral);
    r.caida = static_cast<float>(subida);
    double pasos = std::ceil(desnivelentorno / subida + 0.5);
    r.pasos = static_cast<int32_t>(std::fmin(pasos, ANCHO_ENTORNO + ALTO_ENTORNO));
    return r;
}

// The first step at which the ray is out of the block of side lado that holds its cell at step
// n: along the main axis u, or sideways where the offset from v0 leaves [v0b, v0b + lado).
__attribute__((always_inline)) static inline int32_t salebloque(const Rayo* r, int32_t n, int32_t u,
                                                                int32_t v, int32_t lado)
{
    int32_t dentro = u & (lado - 1);  // u and v are cells of the field, never negative
    int32_t sale = n + (r->sentido > 0 ? lado - dentro : dentro + 1);
    int64_t borde = v & ~(lado - 1);  // the block's first cell sideways, less the ray's at step n
    int64_t propio = (n * r->lateral + FIJO / 2) >> BITS_FIJO;
    int64_t inicio = propio - (v - borde);  // offsets of the block's sideways edge cells
    int64_t final = inicio + lado - 1;
    int64_t paso;
    if (r->lateral > 0)
        paso = ((final + 1) * FIJO - FIJO / 2 + r->lateral - 1) / r->lateral;
    else if (r->lateral < 0)
        paso = (FIJO / 2 - inicio * FIJO) / -r->lateral + 1;
    else
        return sale;
    return paso < sale ? static_cast<int32_t>(std::max<int64_t>(paso, n + 1)) : sale;
}

// The sweep's rule along one ray: a cell n steps towards the sun shades the pixel when its top,
// half a step nearer, stands above the ray. The main axis is u, the sideways one v.
bool rayosombra(const Rayo* r, int32_t x, int32_t y)
{
    if (r->sinsol) return true;
    int32_t menor = MARGEN_MAXIMO - margenentorno;
    uint32_t largou = static_cast<uint32_t>((r->porfilas ? ALTO : ANCHO) + 2 * margenentorno);
    uint32_t largov = static_cast<uint32_t>((r->porfilas ? ANCHO : ALTO) + 2 * margenentorno);
    int32_t u0 = (r->porfilas ? y : x) + margenentorno, v0 = (r->porfilas ? x : y) + margenentorno;
    const float* celdas = &entorno[menor][menor];
    ptrdiff_t saltou = r->porfilas ? ANCHO_ENTORNO : 1, saltov = r->porfilas ? 1 : ANCHO_ENTORNO;
    float propia = celdas[u0 * saltou + v0 * saltov];
    for (int32_t n = 1; n <= r->pasos;) {
        int32_t u = u0 + n * r->sentido;
        int32_t v = v0 + static_cast<int32_t>((n * r->lateral + FIJO / 2) >> BITS_FIJO);
        if (static_cast<uint32_t>(u) >= largou || static_cast<uint32_t>(v) >= largov) return false;
        float rayo = propia + (static_cast<float>(n) - 0.5f) * r->caida;
        int32_t gu = u + menor, gv = v + menor;  // in the whole field, where blocks are counted
        uint32_t gx = static_cast<uint32_t>(r->porfilas ? gv : gu);
        uint32_t gy = static_cast<uint32_t>(r->porfilas ? gu : gv);
        // The middle block first: a block holds the blocks inside it, so its top is no lower
        // than theirs, and a ray under it is under the large one too. Most steps end below it.
        if (cimasmedias[gy / LADO_MEDIO][gx / LADO_MEDIO] <= rayo) {
            bool grande = cimasgruesas[gy / LADO_GRUESO][gx / LADO_GRUESO] <= rayo;
            n = grande ? salebloque(r, n, gu, gv, LADO_GRUESO)
                       : salebloque(r, n, gu, gv, LADO_MEDIO);
        } else if (cimasfinas[gy / LADO_FINO][gx / LADO_FINO] <= rayo) {
            n = salebloque(r, n, gu, gv, LADO_FINO);
        } else {
            // Under the small block's top: its cells one by one until the ray leaves it. A
            // block jumped over holds no cell above the ray, so this finds what the jumps would.
            int32_t sale = std::min(salebloque(r, n, gu, gv, LADO_FINO), r->pasos + 1);
            for (;;) {
                if (celdas[u * saltou + v * saltov] > rayo) return true;
                if (++n >= sale) break;
                u = u0 + n * r->sentido;
                v = v0 + static_cast<int32_t>((n * r->lateral + FIJO / 2) >> BITS_FIJO);
                if (static_cast<uint32_t>(u) >= largou || static_cast<uint32_t>(v) >= largov)
                    return false;
                rayo = propia + (static_cast<float>(n) - 0.5f) * r->caida;
            }
        }
    }
    return false;
}
