// The frame of one clock hour: the shade of each sample of the hour weighed into a majority, the
// light from the sun of the hour's middle. The end of an hour is the start of the next, so its
// shade is kept and not swept twice.
#include <cstring>

#include "tools/escena/escena.h"

static uint8_t peso[ALTO][ANCHO];      // weight of the samples at which each pixel is in shade
static uint8_t muestra[ALTO][ANCHO];   // shade of the sample being added
static uint8_t media[ALTO][ANCHO];     // shade of the middle sample, for ties
static uint8_t mayoria[ALTO][ANCHO];   // shade of the hour
static uint8_t guardada[ALTO][ANCHO];  // shade of the last sun swept, with that sun
static Sol solguardado;
static bool hayguardada;

static bool mismosol(const Sol* a, const Sol* b)
{
    return a->elevacion == b->elevacion && a->este == b->este && a->norte == b->norte;
}

// The shade of one sun into muestra: a sun under the minimum is no sun, the sun of the last
// sweep is not swept again.
static void sombrade(const Sol* sol, double minima)
{
    if (sol->elevacion < minima || sol->elevacion <= 0) {
        std::memset(muestra, 1, sizeof(muestra));
        return;
    }
    if (hayguardada && mismosol(sol, &solguardado)) {
        std::memcpy(muestra, guardada, sizeof(muestra));
        return;
    }
    calculasombra(sol, muestra);
    std::memcpy(guardada, muestra, sizeof(guardada));
    solguardado = *sol;
    hayguardada = true;
}

static void sumamuestra(uint8_t p)
{
    uint8_t* suma = &peso[0][0];
    const uint8_t* s = &muestra[0][0];
    for (int32_t k = 0; k < PIXELES; k++) suma[k] = static_cast<uint8_t>(suma[k] + s[k] * p);
}

static void decidemayoria()
{
    const uint8_t* suma = &peso[0][0];
    const uint8_t* m = &media[0][0];
    uint8_t* r = &mayoria[0][0];
    for (int32_t k = 0; k < PIXELES; k++) r[k] = ganamayoria(suma[k], m[k] != 0);
}

void olvidasombras() { hayguardada = false; }

void cuadrohora(const Hora* h, const Opciones* op, uint8_t* luz)
{
    std::memset(peso, 0, sizeof(peso));
    for (int32_t j = 0; j < MUESTRAS_HORA; j++) {
        sombrade(&h->sol[j], op->alturaminima);
        sumamuestra(static_cast<uint8_t>(pesomuestra(j)));
        if (j == MUESTRA_MEDIA) std::memcpy(media, muestra, sizeof(media));
    }
    decidemayoria();
    pintacuadro(&h->sol[MUESTRA_MEDIA], mayoria, op->umbral, luz);
}
