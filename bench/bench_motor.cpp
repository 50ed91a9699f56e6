// Engine benchmarks on scenes from the scene maker: decoding the frames, the whole-scene shade
// pass (fast and per point) and the load of a stored hour map. Every figure is also given as a
// ratio to one plain read of the hour map measured in the same run (counter "baselines").
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "scene/fichero.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

typedef std::chrono::steady_clock Reloj;

enum : int32_t { CUADROS_REFERENCIA = 100 };

static double segundosdesde(Reloj::time_point t0)
{
    return std::chrono::duration<double>(Reloj::now() - t0).count();
}

// The baseline: one summing read of the 23,040,000 bytes of the hour map.
static double leemapa()
{
    Reloj::time_point t0 = Reloj::now();
    uint64_t suma = 0;
    const uint32_t* p = pmapahoras;
    for (int32_t i = 0; i < MESES * PIXELES_MODELO; i++) suma += p[i];
    benchmark::DoNotOptimize(suma);
    return segundosdesde(t0);
}

// Best times of the work and of the baseline, each iteration measuring both, so that the
// ratio compares runs under the same conditions of the machine.
struct Marcas {
    double trabajo = 1e9;
    double base = 1e9;
};

static void anota(Marcas* m, double trabajo)
{
    m->trabajo = std::min(m->trabajo, trabajo);
    m->base = std::min(m->base, leemapa());
}

static double cociente(const Marcas& m) { return m.trabajo / m.base; }

// A scene from the scene maker, made once per run in the temporary folder (a file left by an
// earlier run may come from an older scene maker).
static std::string escena(const char* nombre, const char* opciones)
{
    static std::vector<std::string> hechas;
    std::string ruta = std::string(P_tmpdir) + "/ombra_bench_" + nombre + ".olu";
    if (std::find(hechas.begin(), hechas.end(), ruta) != hechas.end()) return ruta;
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena " + opciones + " " + ruta +
                        " > /dev/null";
    if (std::system(orden.c_str()) != 0) return std::string();
    hechas.push_back(ruta);
    return ruta;
}

static int32_t midearchivo(const char* nombre)
{
    FILE* f = std::fopen(nombre, "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long largo = std::ftell(f);
    std::fclose(f);
    return int32_t(largo);
}

// The loader's path up to the filling of the hour map; false if the file is not a scene.
static bool leeescena(const std::string& ruta)
{
    std::free(punt1);
    punt1 = nullptr;
    dimreg = midearchivo(ruta.c_str());
    if (dimreg <= 0) return false;
    punt1 = static_cast<uint8_t*>(std::malloc(size_t(dimreg)));
    punt4 = reinterpret_cast<uint32_t*>(punt1);
    if (vuelcareg(punt1, dimreg, ruta.c_str(), TIPO_MAXIMO) != 0 || !compruebaestructura(punt1, dimreg)) return false;
    std::memcpy(datosini, punt1, TAM_DATOSINI);
    iniciamapas();
    iniciaseleccion();
    return true;
}

static void llenamapa()
{
    if (leecampo(OFS_TIPO) == TIPO_CUADROS) {
        actualizamapas();
    } else {
        cargaregv2(punt1, pmapahoras, TAM_DATOSINI, ALTO_MODELO * ANCHO_MODELO * MESES);
        cuentafondo();
    }
}

static int32_t cuadrosescena()
{
    int32_t n = 0;
    for (uint8_t m = 0; m < MESES; m++) n += cuadrosmes(m);
    return n;
}

static void BM_decodifica(benchmark::State& state)
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (ruta.empty() || !leeescena(ruta)) {
        state.SkipWithError("no scene: build ombralumina-escena");
        return;
    }
    actualizamapas();
    Marcas marcas;
    for (auto _ : state) {
        iniciamapas();
        Reloj::time_point t0 = Reloj::now();
        actualizamapas();
        anota(&marcas, segundosdesde(t0));
    }
    const int32_t cuadros = cuadrosescena();
    state.counters["cuadros"] = cuadros;
    state.counters["baselines"] = cociente(marcas);
    state.counters["baselines_100_cuadros"] = cociente(marcas) * CUADROS_REFERENCIA / cuadros;
    state.counters["base_ms"] = marcas.base * 1e3;
}
BENCHMARK(BM_decodifica)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every day of every month selected in the main calendar: several day segments a month.
static int32_t seleccionatodo()
{
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    for (uint8_t d = 0; d < DIAS; d++) {
        onscrdias[0][d] = 1;
        numdiasportramo(d, 1, 0);
    }
    onscrdiastomask(0);
    int32_t tramos = 0;
    for (uint8_t m = 0; m < MESES; m++) tramos += tramosmeses[m];
    return tramos;
}

static std::vector<int32_t> totales(PIXELES_MODELO);

static void BM_sumaregion(benchmark::State& state)
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (ruta.empty() || !leeescena(ruta)) {
        state.SkipWithError("no scene: build ombralumina-escena");
        return;
    }
    llenamapa();
    const int32_t tramos = seleccionatodo();
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        std::memset(areasombmes, 0, sizeof areasombmes);
        benchmark::DoNotOptimize(sumaregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, 0, totales.data()));
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["tramos_por_mes"] = double(tramos) / MESES;
    state.counters["baselines"] = cociente(marcas);
}
BENCHMARK(BM_sumaregion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same totals through the per-point query, twelve calls a pixel: what the fast pass saves.
static void BM_pasoporpunto(benchmark::State& state)
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (ruta.empty() || !leeescena(ruta)) {
        state.SkipWithError("no scene: build ombralumina-escena");
        return;
    }
    llenamapa();
    seleccionatodo();
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        std::memset(areasombmes, 0, sizeof areasombmes);
        for (int32_t y = 0; y < ALTO_MODELO; y++)
            for (int32_t x = 0; x < ANCHO_MODELO; x++) {
                int32_t t = 0;
                for (uint8_t m = 0; m < MESES; m++) t += horassombpunto(m, x, y, 0);
                totales[size_t(y * ANCHO_MODELO + x)] = t;
            }
        benchmark::DoNotOptimize(totales.data());
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["baselines"] = cociente(marcas);
}
BENCHMARK(BM_pasoporpunto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading, checking and copying a stored hour map, as the loader does.
static void BM_cargamapa(benchmark::State& state)
{
    std::string ruta = escena("mapa", "--tipo 2 --dias 8,22 --semilla 3");
    if (ruta.empty() || !leeescena(ruta)) {
        state.SkipWithError("no scene: build ombralumina-escena");
        return;
    }
    llenamapa();
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        if (!leeescena(ruta)) state.SkipWithError("the scene was refused");
        llenamapa();
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["fondo"] = fondo;
    state.counters["baselines"] = cociente(marcas);
}
BENCHMARK(BM_cargamapa)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
