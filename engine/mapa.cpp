// Hour map: its tables, their resets, the background count of a stored map, the fill at load
// (frames decoded or the stored map copied) and the per-point shade and sun queries that every
// view of sun and shade goes through.
#include "engine/mapa.h"

#include "engine/calendario.h"
#include "engine/hilos.h"
#include "engine/local.h"
#include "scene/fichero.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Shade hours and background flag, in whole cache lines: the decoder streams rows into it.
alignas(64) uint32_t mapahoras[12][600][800];
uint32_t* pmapahoras = &mapahoras[0][0][0];
int32_t mapapixel[600][800];  // light sum of every pixel
int32_t fondo;                // background pixels of the scene
uint8_t mapafondo[600][800];  // background pixels, from the load
int32_t hsolanual[4];         // selected daylight hours, per selection
int32_t areasombmes[12];      // shade hours of the last pass, per month
float estad[4][13][3];        // statistics blocks
float* pestad = &estad[0][0][0];

static_assert(sizeof mapahoras == TAM_MAPA_GUARDADO, "the stored hour map fills mapahoras");

void marcafila(const uint32_t* __restrict w, int32_t n, uint32_t* __restrict marcas)
{
    for (int32_t i = 0; i < n; i++) marcas[i] |= w[i];
}

void fondodefila(int32_t y, uint8_t* fondos)
{
    uint32_t marcas[ANCHO_MODELO];
    std::memset(marcas, 0, sizeof marcas);
    for (int32_t m = 0; m < MESES; m++) marcafila(&mapahoras[m][y][0], ANCHO_MODELO, marcas);
    for (int32_t x = 0; x < ANCHO_MODELO; x++) fondos[x] = (marcas[x] & BIT_FONDO) != 0;
}

int32_t cuentafondo()
{
    int32_t n = 0;
    for (int32_t y = 0; y < ALTO_MODELO; y++) {
        fondodefila(y, mapafondo[y]);
        for (int32_t x = 0; x < ANCHO_MODELO; x++) n += mapafondo[y][x];
    }
    fondo = n;
    return n;
}

enum : int64_t { BYTES_TROZO = 1 << 19 };  // bytes of a table a thread empties at a time

// The tables a decoded load starts from empty, one after the other as one run of pieces.
struct Tabla {
    void* inicio;
    int64_t bytes;
};
static const Tabla VACIADAS[] = {
    {mapahoras, int64_t(sizeof mapahoras)},
    {mapapixel, int64_t(sizeof mapapixel)},
    {mapafondo, int64_t(sizeof mapafondo)},
};

// The pieces in turn; each table is cut into whole pieces of its own, the last one shorter.
static void vaciatrozos(void* datos, uint32_t)
{
    std::atomic<int64_t>* siguiente = static_cast<std::atomic<int64_t>*>(datos);
    const size_t tablas = sizeof VACIADAS / sizeof VACIADAS[0];
    for (int64_t k = (*siguiente)++;; k = (*siguiente)++) {
        size_t t = 0;
        int64_t o = k * BYTES_TROZO;
        while (t < tablas && o >= VACIADAS[t].bytes) {
            o -= (VACIADAS[t].bytes + BYTES_TROZO - 1) / BYTES_TROZO * BYTES_TROZO;
            t++;
        }
        if (t == tablas) return;
        uint8_t* p = static_cast<uint8_t*>(VACIADAS[t].inicio) + o;
        std::memset(p, 0, size_t(std::min<int64_t>(BYTES_TROZO, VACIADAS[t].bytes - o)));
    }
}

// The 25 MB take one core's share of the memory's bandwidth for longer than the workers take
// to wake.
void iniciamapas()
{
    std::atomic<int64_t> siguiente(0);
    ejecutaenhilos(hilosmaquina(), vaciatrozos, &siguiente);
    fondo = 0;
}

void iniciasumasluz()
{
    std::memset(mapapixel, 0, sizeof mapapixel);
    std::memset(mapafondo, 0, sizeof mapafondo);
    fondo = 0;
}

// ---- per-point queries ----------------------------------------------------------------------

uint8_t masktodig(int32_t mask)
{
    return uint8_t(__builtin_popcount(uint32_t(mask) & MASCARA_HORAS));
}

int32_t maxmin(int32_t a, int32_t b, uint8_t modo)
{
    if (modo == 0) return b < a ? b : a;
    return b > a ? b : a;
}

int32_t horassombpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s)
{
    if (onscrmeses[s][mes] == 0) return 0;
    uint32_t w = mapahoras[mes][y][x];
    int32_t total = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint8_t primero = tramosdias[mes][k];
        total += masktodig(int32_t(w & maskhoras[s] & maskanual[mes][primero])) *
                 multdiastramo[s][mes][k];
    }
    areasombmes[mes] += total;
    return total;
}

// Daylight of the reference day: the hours the frames describe.
uint32_t maskreferencia(uint8_t mes)
{
    uint8_t r = uint8_t(uint32_t(diareferencia()) - 1u);
    return r < DIAS ? maskanual[mes][r] : 0u;
}

int32_t horassolpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s)
{
    if (onscrmeses[s][mes] == 0) return 0;
    uint32_t w = mapahoras[mes][y][x];
    uint32_t referencia = maskreferencia(mes);
    int32_t total = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint32_t luz = maskanual[mes][tramosdias[mes][k]];
        uint32_t sol = ((luz ^ w) & ~BIT_FONDO) & maskhoras[s] & luz & referencia;
        total += masktodig(int32_t(sol)) * multdiastramo[s][mes][k];
    }
    return total;
}

static bool seleccionado(int32_t bits, uint8_t i, const uint8_t* tabla)
{
    return bits == 0 ? tabla[i] != 0 : (uint32_t(bits) >> i & 1u) != 0;
}

int32_t horasintervalo(uint8_t s, int32_t bitsmes, int32_t bitsdia)
{
    int32_t total = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        if (!seleccionado(bitsmes, m, onscrmeses[s])) continue;
        for (uint8_t d = 0; d < diasdelmes(m); d++)
            if (seleccionado(bitsdia, d, onscrdias[s]))
                total += masktodig(int32_t(maskhoras[s] & maskanual[m][d]));
    }
    return total;
}

void llenamapahoras()
{
    int32_t tipo = leecampo(OFS_TIPO);
    if (tipo == TIPO_CUADROS) {
        actualizamapas();
    } else if (tipo == TIPO_MAPA) {
        // Straight from the file into the map, which has the stored map's layout; what a short
        // file lacks is empty.
        uint8_t* destino = reinterpret_cast<uint8_t*>(pmapahoras);
        int64_t leidos = leedatos(OFS_DATOS, destino, TAM_MAPA_GUARDADO);
        if (leidos < 0) leidos = 0;
        std::memset(destino + leidos, 0, size_t(TAM_MAPA_GUARDADO - leidos));
        cuentafondo();
    }
}
