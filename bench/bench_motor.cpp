// Engine benchmarks on scenes from the scene maker: decoding the frames, the whole-scene shade
// pass (fast and per point) and the load of a stored hour map. Every figure is also given as a
// ratio to one plain read of the hour map measured in the same run (counter "baselines").
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/cuadros.h"
#include "engine/hilos.h"
#include "engine/local.h"
#include "engine/mapa.h"
#include "engine/region.h"
#include "engine/umbrales.h"
#include "scene/fichero.h"

#include "base.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

enum : int32_t { CUADROS_REFERENCIA = 100, VUELTAS_ACELERACION = 3 };

// Processor time of the whole process, every thread, user and system.
static double segundoscpu()
{
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

static int32_t cuadrosescena()
{
    int32_t n = 0;
    for (uint8_t m = 0; m < MESES; m++) n += cuadrosmes(m);
    return n;
}

// The scene through the loader's path; without it the benchmark is skipped.
static bool leeescenabanco(benchmark::State& state, const std::string& ruta)
{
    if (!ruta.empty() && leeescena(ruta)) return true;
    state.SkipWithError("no scene: build ombralumina-escena");
    return false;
}

// Decoding the frames on one core (argument 1) and on every core (argument 0).
static void BM_decodifica(benchmark::State& state)
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (ruta.empty() || !abreescena(ruta)) {
        state.SkipWithError("no scene: build ombralumina-escena");
        return;
    }
    const uint32_t hilos =
        state.range(0) == 0 ? std::thread::hardware_concurrency() : uint32_t(state.range(0));
    Marcas marcas;
    for (auto _ : state) {
        iniciamapas();
        Reloj::time_point t0 = Reloj::now();
        decodificacuadros(hilos);
        anota(&marcas, segundosdesde(t0));
    }
    const int32_t cuadros = cuadrosescena();
    state.counters["cuadros"] = cuadros;
    state.counters["hilos"] = hilos;
    state.counters["baselines"] = cociente(marcas);
    state.counters["baselines_100_cuadros"] = cociente(marcas) * CUADROS_REFERENCIA / cuadros;
    state.counters["base_ms"] = marcas.base * 1e3;
    cierraescena();
}
BENCHMARK(BM_decodifica)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

static std::vector<int32_t> totales(PIXELES_MODELO);

static void BM_sumaregion(benchmark::State& state)
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (!leeescenabanco(state, ruta)) return;
    const int32_t tramos = seleccionatodo();
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        std::memset(areasombmes, 0, sizeof areasombmes);
        benchmark::DoNotOptimize(
            sumaregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, 0, totales.data()));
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
    if (!leeescenabanco(state, ruta)) return;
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

// Both threshold layers over the whole scene, every day selected: the pass over the hour map
// in place of twelve sun and twelve shade queries a pixel.
static void BM_umbralesregion(benchmark::State& state)
{
    std::string ruta = escena("cuadros", "--tipo 1 --dias 8,22 --semilla 3");
    if (!leeescenabanco(state, ruta)) return;
    llenamapahoras();
    seleccionatodo();
    limhsoldia = 6;
    limhsmbdia = 3;
    std::vector<uint8_t> marcas(PIXELES_MODELO);
    Marcas m;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        umbralesregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, PIDE_SOL | PIDE_SOMBRA,
                       marcas.data());
        benchmark::DoNotOptimize(marcas.data());
        anota(&m, segundosdesde(t0));
    }
    int32_t marcados = 0;
    for (uint8_t b : marcas) marcados += b != 0;
    state.counters["marcados"] = marcados;
    state.counters["baselines"] = cociente(m);
}
BENCHMARK(BM_umbralesregion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading, checking and copying a stored hour map, as the loader does.
static void BM_cargamapa(benchmark::State& state)
{
    std::string ruta = escena("mapa", "--tipo 2 --dias 8,22 --semilla 3");
    if (!leeescenabanco(state, ruta)) return;
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        if (!leeescena(ruta)) state.SkipWithError("the scene was refused");
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["fondo"] = fondo;
    state.counters["baselines"] = cociente(marcas);
}
BENCHMARK(BM_cargamapa)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arithmetic alone, no memory: the same count on one thread and on every thread at once shows
// how many of the machine's cores are free at the moment. On a machine shared with others it
// is the ceiling of any speed-up measured beside it.
enum : int64_t { VUELTAS_CUENTA = 4000000 };
static void cuentaenhilo(void* datos, uint32_t hilo)
{
    uint64_t a = hilo + 1, b = 0;
    for (int64_t i = 0; i < VUELTAS_CUENTA; i++) {
        a = a * 6364136223846793005u + 1442695040888963407u;
        b ^= a >> 29;
    }
    static_cast<std::atomic<uint64_t>*>(datos)->fetch_add(b, std::memory_order_relaxed);
}

static double segundoscuenta(uint32_t hilos)
{
    std::atomic<uint64_t> suma(0);
    Reloj::time_point t0 = Reloj::now();
    ejecutaenhilos(hilos, cuentaenhilo, &suma);
    const double s = segundosdesde(t0);
    benchmark::DoNotOptimize(suma.load());
    return s;
}

// A read of memory far past the caches, shared out in slices among the threads: how the
// machine's memory bandwidth grows with the threads, the other ceiling of a decode's speed-up.
enum : int64_t { BYTES_LECTURA = 256 << 20, BYTES_TAJADA = 1 << 20 };
struct Lectura {
    const uint64_t* datos;
    std::atomic<int64_t> siguiente;
    std::atomic<uint64_t> suma;
};
static void leeenhilo(void* datos, uint32_t)
{
    Lectura* l = static_cast<Lectura*>(datos);
    const int64_t palabras = BYTES_TAJADA / int64_t(sizeof(uint64_t));
    uint64_t x = 0;
    for (int64_t t = l->siguiente++; t < BYTES_LECTURA / BYTES_TAJADA; t = l->siguiente++)
        for (int64_t i = t * palabras; i < (t + 1) * palabras; i++) x += l->datos[i];
    l->suma.fetch_add(x, std::memory_order_relaxed);
}

static double segundoslectura(const std::vector<uint64_t>& memoria, uint32_t hilos)
{
    Lectura l;
    l.datos = memoria.data();
    l.siguiente = 0;
    l.suma = 0;
    Reloj::time_point t0 = Reloj::now();
    ejecutaenhilos(hilos, leeenhilo, &l);
    const double s = segundosdesde(t0);
    benchmark::DoNotOptimize(l.suma.load());
    return s;
}

// A scene with every day of the year, as the loader takes it to the first picture: the checks,
// the frames decoded from the file on every core, the first whole-scene pass.
static void BM_cargatodos(benchmark::State& state)
{
    std::string dias;
    for (int32_t d = 1; d <= DIAS; d++) dias += (d > 1 ? "," : "") + std::to_string(d);
    std::string ruta = escena("todos", ("--tipo 1 --semilla 3 --dias " + dias).c_str());
    if (!leeescenabanco(state, ruta)) return;
    Marcas marcas;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        if (!leeescena(ruta)) state.SkipWithError("the scene was refused");
        std::memset(areasombmes, 0, sizeof areasombmes);
        sumaregion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, 0, totales.data());
        estadisticasvista(0, 3, ANCHO_MODELO, ALTO_MODELO, fondo);
        anota(&marcas, segundosdesde(t0));
    }
    state.counters["cuadros"] = cuadrosescena();
    state.counters["baselines"] = cociente(marcas);
    // The decoder alone on one thread and on every core: the speed-up the cores give.
    if (!abreescena(ruta)) return;
    const uint32_t nucleos = std::thread::hardware_concurrency();
    double uno = 1e9, todos = 1e9, cpu = 1e9, cuentauno = 1e9, cuentatodos = 1e9;
    double lecturauno = 1e9, lecturatodos = 1e9;
    std::vector<uint64_t> memoria(BYTES_LECTURA / sizeof(uint64_t), 1);
    for (int32_t i = 0; i < VUELTAS_ACELERACION; i++) {
        cuentauno = std::min(cuentauno, segundoscuenta(1));
        cuentatodos = std::min(cuentatodos, segundoscuenta(nucleos));
        lecturauno = std::min(lecturauno, segundoslectura(memoria, 1));
        lecturatodos = std::min(lecturatodos, segundoslectura(memoria, nucleos));
        iniciamapas();
        Reloj::time_point t0 = Reloj::now();
        decodificacuadros(1);
        uno = std::min(uno, segundosdesde(t0));
        iniciamapas();
        const double c0 = segundoscpu();
        t0 = Reloj::now();
        decodificacuadros(nucleos);
        todos = std::min(todos, segundosdesde(t0));
        cpu = std::min(cpu, segundoscpu() - c0);
    }
    cierraescena();
    state.counters["un_hilo_ms"] = uno * 1e3;
    state.counters["todos_ms"] = todos * 1e3;
    state.counters["hilos"] = nucleos;
    state.counters["aceleracion"] = uno / todos;
    // The processor time of all the threads against one thread's: on a busy machine the cores
    // are not all free, and this shows what the work costs apart from waiting for them.
    state.counters["cpu_todos_ms"] = cpu * 1e3;
    state.counters["trabajo_extra"] = cpu / uno;
    // What every core running the arithmetic above gave against one core, and what the threads
    // reading memory together gave against one: the machine's own speed-ups at the moment,
    // measured between the decodes.
    state.counters["aceleracion_maquina"] = nucleos * cuentauno / cuentatodos;
    state.counters["aceleracion_memoria"] = lecturauno / lecturatodos;
}
BENCHMARK(BM_cargatodos)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
