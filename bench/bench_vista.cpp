// Model view benchmarks: a whole-scene recolouring (pixels into the layer and composition
// included) and the point readout with both charts, on SDL's dummy video driver. Each figure
// is also a ratio to one plain read of the hour map measured in the same run.
#include "base.h"

#include "app/bucle.h"
#include "app/inicio.h"
#include "app/pasadas.h"
#include "engine/mapa.h"
#include "engine/umbrales.h"
#include "pantalla/estado.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/primitivas.h"
#include "render/vista.h"
#include "scene/fichero.h"

static bool preparavista()
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (!abrepantalla() || ruta.empty() || !leeescena(ruta)) return false;
    llenamapahoras();
    seleccionatodo();
    return true;
}

static void BM_recoloreaescena(benchmark::State& state)
{
    if (!preparavista()) {
        state.SkipWithError("no screen or no scene: build ombralumina-escena");
        return;
    }
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        volcadopantv2(0, 0, 1, 1, pantcalend1);
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["baselines"] = cociente(marcas);
    state.counters["ms"] = marcas.trabajo * 1e3;
    state.counters["cuadro_ms"] = MS_POR_CUADRO;
}
BENCHMARK(BM_recoloreaescena)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both threshold layers recomputed over the whole scene as a threshold control asks: the pass,
// the layers painted, the busy icon and the composition.
static void BM_chekhsolmin(benchmark::State& state)
{
    if (!preparavista()) {
        state.SkipWithError("no screen or no scene: build ombralumina-escena");
        return;
    }
    volcadopantv2(0, 0, 1, 1, pantcalend1);
    chkhsoldia = chkhsmbdia = 1;
    limhsoldia = 6;
    limhsmbdia = 3;
    capason = CAPA_ESCENA | CAPA_SOL_MIN | CAPA_SOMBRA_MIN;
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        chekhsolmin(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, 0, PIDE_SOL | PIDE_SOMBRA);
        anota(&marcas, segundosdesde(t0));
    }
    chkhsoldia = chkhsmbdia = limhsoldia = limhsmbdia = 0;
    capason = CAPA_ESCENA;
    state.counters["baselines"] = cociente(marcas);
    state.counters["ms"] = marcas.trabajo * 1e3;
}
BENCHMARK(BM_chekhsolmin)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_lecturapunto(benchmark::State& state)
{
    if (!preparavista()) {
        state.SkipWithError("no screen or no scene: build ombralumina-escena");
        return;
    }
    volcadopantv2(0, 0, 1, 1, pantcalend1);
    ym = 300;
    Marcas marcas;
    static int32_t paso = 0;  // goes on from one repetition to the next: every call moves
    for (auto _ : state) {
        xm = 400 + (paso++ & 1);  // a pointer that moves: a readout at rest draws nothing
        Reloj::time_point t0 = Reloj::now();
        lecturapunto();
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["baselines"] = cociente(marcas);
    state.counters["ms"] = marcas.trabajo * 1e3;
}
BENCHMARK(BM_lecturapunto)->Unit(benchmark::kMicrosecond)->UseRealTime();
