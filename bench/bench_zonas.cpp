// The report tool's zones: 100 polygons of 16 vertices over a scene, their table and GeoJSON,
// timed as a program on one core against the same run without zones, so that what is measured
// is the zone work beyond the load; the allowance is half a second.
#include "base.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

static const double PLAZO_ZONAS = 0.5;  // seconds on one core the zones may add to the run
static const int32_t ZONAS_LADO = 10, VERTICES = 16;

static std::string archivo(const char* nombre)
{
    return std::string(P_tmpdir) + "/ombra_bench_zonas_" + nombre;
}

// Ten by ten polygons of 16 vertices, 50 pixels across, over the district, in model pixels.
static bool escribezonas(const std::string& ruta)
{
    FILE* f = std::fopen(ruta.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "{\"type\":\"FeatureCollection\",\"features\":[\n");
    for (int32_t i = 0; i < ZONAS_LADO * ZONAS_LADO; i++) {
        const double cx = 110 + 60 * (i % ZONAS_LADO), cy = 90 + 45 * (i / ZONAS_LADO);
        std::fprintf(f,
                     "%s{\"type\":\"Feature\",\"properties\":{\"name\":\"z%d\"},"
                     "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[",
                     i ? ",\n" : "", i);
        for (int32_t k = 0; k <= VERTICES; k++) {
            const double a = 2 * M_PI * k / VERTICES, r = k % 2 ? 25 : 18;
            std::fprintf(f, "%s[%.3f,%.3f]", k ? "," : "", cx + r * std::cos(a),
                         cy + r * std::sin(a));
        }
        std::fprintf(f, "]]}}");
    }
    std::fprintf(f, "]}\n");
    return std::fclose(f) == 0;
}

static double ejecutauno(const std::string& orden)
{
    Reloj::time_point t0 = Reloj::now();
    if (std::system(orden.c_str()) != 0) return -1;
    return segundosdesde(t0);
}

static void BM_zonas(benchmark::State& state)
{
    std::string ruta = escena("dosdias", "--dias 8,22 --diaref 22");
    if (ruta.empty() || !escribezonas(archivo("z.geojson"))) {
        state.SkipWithError("no scene or zones");
        return;
    }
    const std::string herramienta =
        "taskset -c 0 " + std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-informe " + ruta;
    const std::string zonas = " --zonas " + archivo("z.geojson") +
                              " --criterio horas:3 --tabla-zonas " + archivo("t.csv") +
                              " --zonas-salida " + archivo("s.geojson");
    Marcas total;
    double solocarga = 1e9, conzonas = 1e9;
    for (auto _ : state) {
        const double sin = ejecutauno(herramienta + " > /dev/null 2>&1");
        const double con = ejecutauno(herramienta + zonas + " > /dev/null 2>&1");
        if (sin < 0 || con < 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        // Best of each run: a difference of single runs would carry the noise of both.
        solocarga = std::fmin(solocarga, sin);
        conzonas = std::fmin(conzonas, con);
        anota(&total, conzonas - solocarga);
    }
    for (const char* f : {"z.geojson", "t.csv", "s.geojson"}) std::remove(archivo(f).c_str());
    const double zonas_s = conzonas - solocarga;
    state.counters["carga_s"] = solocarga;
    state.counters["zonas_s"] = zonas_s;
    state.counters["parte_del_plazo"] = zonas_s / PLAZO_ZONAS;
    state.counters["baselines"] = cociente(total);
}
BENCHMARK(BM_zonas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
