// The study sheet: its three pages (the study, the figures, the shadow study of three days)
// written from a loaded scene with an area and points, against its one-second allowance on one
// core beyond the load and against the baseline.
#include "base.h"

#include "engine/areas.h"
#include "pantalla/recursos.h"
#include "render/capas.h"
#include "render/vista.h"
#include "reports/hoja.h"
#include "scene/fichero.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

static const double PLAZO_HOJA = 1.0;  // seconds on one core the sheet may take

static void BM_hojaestudio(benchmark::State& state)
{
    std::string ruta = escena("hoja", "--dias 21");
    if (!abrepantalla() || ruta.empty() || !abreescena(ruta)) {
        state.SkipWithError("no scene");
        return;
    }
    ponarea(300, 280, 420, 400);
    anadeclip(350, 340);
    anadeclip(600, 500);
    calculavista(1, pantcalend1, 0, 0);
    calculavista(0, pantcalend2, 0, 0);
    capason = CAPA_ESCENA | CAPA_AREA;
    PeticionHoja p = {};
    llenacuotas(&p, 2, SIN_MINIMO_HOJA);
    p.ndiagramas = 3;
    const uint8_t dias[3][2] = {{2, 20}, {5, 20}, {11, 20}};
    for (int32_t i = 0; i < 3; i++) p.diagramas[i][0] = dias[i][0], p.diagramas[i][1] = dias[i][1];
    std::string salida = std::string(P_tmpdir) + "/ombra_bench_hoja.pdf";
    Marcas total;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        if (!escribehoja(salida.c_str(), p)) {
            state.SkipWithError("the sheet could not be written");
            break;
        }
        anota(&total, segundosdesde(t0));
    }
    std::remove(salida.c_str());
    descartaarea();
    while (clips > 0) quitaclip(0);
    cierraescena();
    state.counters["hoja_s"] = total.trabajo;
    state.counters["parte_del_plazo"] = total.trabajo / PLAZO_HOJA;
    state.counters["baselines"] = cociente(total);
}
BENCHMARK(BM_hojaestudio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
