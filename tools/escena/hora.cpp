// The frame of one clock hour: the shade of each sample of the hour weighed into a majority, the
// light from the sun of the hour's middle. Sweeps of the whole model give the shade at the hour's
// start, middle and end (the end of an hour is the start of the next, kept and not swept again).
// When a pixel's shade at the middle is that of the start or of the end, its shade changes at
// most once in the hour or comes and goes within one half of it, so that the middle decides as
// the majority would. Only a pixel whose middle differs from both ends (a shadow or a gap of sun
// passing over it) needs the samples in between: a ray from its centre towards each sun.
#include <cmath>
#include <cstring>

#include "tools/escena/escena.h"

#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

static uint8_t bufer[3][ALTO][ANCHO];
static uint8_t (*inicio)[ANCHO] = bufer[0];  // shade at the hour's start
static uint8_t (*media)[ANCHO] = bufer[1];   // at its middle
static uint8_t (*fin)[ANCHO] = bufer[2];     // at its end
static Sol solfin;                           // the sun of fin
static bool hayfin;                          // fin holds the shade of solfin

static bool mismosol(const Sol* a, const Sol* b)
{
    return a->elevacion == b->elevacion && a->este == b->este && a->norte == b->norte;
}

static void sombrade(const Sol* sol, double minima, uint8_t (*destino)[ANCHO])
{
    if (sinsol(sol, minima))
        std::memset(destino, 1, sizeof(bufer[0]));
    else
        calculasombra(sol, destino);
}

// Samples on one side of the middle that share its shade, the shade taken as turning once
// between the middle and that end of the hour (where it is known to differ): the next sample
// first, since most shadows that pass over a pixel pass quickly, then by halving.
static int32_t tramo(const Rayo* rayos, int32_t x, int32_t y, int32_t lado, bool m)
{
    if (rayosombra(&rayos[MUESTRA_MEDIA + lado], x, y) != m) return 0;
    int32_t dentro = 1, fuera = MUESTRA_MEDIA;  // offsets known to share it and not to
    while (fuera - dentro > 1) {
        int32_t k = (dentro + fuera) / 2;
        if (rayosombra(&rayos[MUESTRA_MEDIA + lado * k], x, y) == m)
            dentro = k;
        else
            fuera = k;
    }
    return dentro;
}

// A pixel whose shade at the middle differs from both ends. With the middle weighing 2, each
// inner sample 2 and the ends 1, the middle's shade holds for more than half of the hour, or for
// half and wins the tie, when the inner samples that share it number MUESTRA_MEDIA - 1 or more:
// those before the middle are counted, and one ray after it says whether enough follow.
static bool decidepixel(const Rayo* rayos, int32_t x, int32_t y)
{
    bool m = media[y][x] != 0;
    int32_t falta = MUESTRA_MEDIA - 1 - tramo(rayos, x, y, -1, m);
    bool gana = falta <= 0 || rayosombra(&rayos[MUESTRA_MEDIA + falta], x, y) == m;
    return gana == m;
}

static const int32_t TROZO = 64;  // pixels compared at once
static_assert(PIXELES % TROZO == 0, "a frame is whole runs of compared pixels");

// The pixels of [k, k + TROZO) whose middle differs from both ends, one bit each.
static uint64_t dudosos(int32_t k)
{
    const uint8_t *pi = &inicio[0][0] + k, *pm = &media[0][0] + k, *pf = &fin[0][0] + k;
    uint64_t dudas = 0;
    for (int32_t p = 0; p < TROZO; p++) dudas |= uint64_t{pi[p] != pm[p] && pf[p] != pm[p]} << p;
    return dudas;
}

#ifdef OMBRA_X86_64
__attribute__((target("avx512f,avx512bw"))) static uint64_t dudososancho(int32_t k)
{
    const __m512i i = _mm512_loadu_si512(&inicio[0][0] + k);
    const __m512i m = _mm512_loadu_si512(&media[0][0] + k);
    const __m512i f = _mm512_loadu_si512(&fin[0][0] + k);
    return _mm512_cmpneq_epi8_mask(i, m) & _mm512_cmpneq_epi8_mask(f, m);
}

static bool comparaancho()
{
    static const bool ancho = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }();
    return ancho;
}
#endif

// The middle's shade becomes the hour's, but where it differs from both ends: runs of pixels
// without any such pixel are passed over whole. A pixel's decision reads only its own middle,
// so the middle is overwritten in place.
static void decidemayoria(const Hora* h, double minima)
{
    static Rayo rayos[MUESTRAS_HORA];
    bool preparados = false;
#ifdef OMBRA_X86_64
    const bool ancho = comparaancho();
#endif
    for (int32_t k = 0; k < PIXELES; k += TROZO) {
#ifdef OMBRA_X86_64
        uint64_t dudas = ancho ? dudososancho(k) : dudosos(k);
#else
        uint64_t dudas = dudosos(k);
#endif
        if (dudas == 0) continue;
        if (!preparados) {
            for (int32_t j = 0; j < MUESTRAS_HORA; j++) rayos[j] = preparayo(&h->sol[j], minima);
            preparados = true;
        }
        for (; dudas != 0; dudas &= dudas - 1) {
            int32_t p = k + __builtin_ctzll(dudas);
            media[p / ANCHO][p % ANCHO] = decidepixel(rayos, p % ANCHO, p / ANCHO);
        }
    }
}

void olvidasombras()
{
    hayfin = false;
    preparacimas();
}

void cuadrohora(const Hora* h, const Opciones* op, uint8_t* luz)
{
    const Sol* primero = &h->sol[0];
    const Sol* ultimo = &h->sol[MUESTRAS_HORA - 1];
    if (hayfin && mismosol(primero, &solfin)) {
        uint8_t(*t)[ANCHO] = inicio;
        inicio = fin;
        fin = t;
    } else {
        sombrade(primero, op->alturaminima, inicio);
    }
    sombrade(&h->sol[MUESTRA_MEDIA], op->alturaminima, media);
    sombrade(ultimo, op->alturaminima, fin);
    solfin = *ultimo;
    hayfin = true;
    decidemayoria(h, op->alturaminima);
    pintacuadro(&h->sol[MUESTRA_MEDIA], media, op->umbral, luz);
}
