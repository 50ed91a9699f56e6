// The report tool: a two-day-a-month scene with its report, model view and both grids, timed
// whole as a program against its one-second allowance and the baseline; and the grid writer
// against a plain formatted write of as many numbers.
#include "base.h"

#include "engine/mapa.h"
#include "reports/rejilla.h"
#include "scene/fichero.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Times the report tool run whole through the shell, and the grid writer called in process beside
// a plain formatted write of as many numbers. Both benchmarks use the same two-day scene and keep
// the best time of their iterations, reported as seconds and ratios.
static const double PLAZO_HERRAMIENTA = 1.0;  // seconds on one core the whole run may take

static std::string salida(const char* nombre)
{
    return std::string(P_tmpdir) + "/ombra_bench_informe_" + nombre;
}

static void BM_herramientainforme(benchmark::State& state)
{
    std::string ruta = escena("dosdias", "--dias 8,22 --diaref 22");
    if (ruta.empty()) {
        state.SkipWithError("no scene");
        return;
    }
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-informe " + ruta +
                        " --area 100,100,300,250 --area-meses 6,7 --puntos 150,150 500,400" +
                        " --informe " + salida("r.csv") + " --vista " + salida("v.png") +
                        " --horas-sol " + salida("s.asc") + " --horas-sombra " + salida("t.asc") +
                        " > /dev/null";
    Marcas total;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        if (std::system(orden.c_str()) != 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        anota(&total, segundosdesde(t0));
    }
    // r.bmp is not named in the command; removing an absent file merely returns an error, so
    // listing it costs nothing.
    for (const char* f : {"r.csv", "r.bmp", "v.png", "s.asc", "t.asc"})
        std::remove(salida(f).c_str());
    state.counters["total_s"] = total.trabajo;
    state.counters["parte_del_plazo"] = total.trabajo / PLAZO_HERRAMIENTA;
    state.counters["baselines"] = cociente(total);
}
// Real time is needed because the work runs in a child process, whose processor time is not
// counted as the benchmark's own.
BENCHMARK(BM_herramientainforme)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The plain write the grid is measured against: 480,000 numbers with two decimals.
static double escribenumeros(const std::string& archivo)
{
    Reloj::time_point t0 = Reloj::now();
    FILE* f = std::fopen(archivo.c_str(), "wb");
    // A huge time loses every std::min, so a failed write cannot become the best.
    if (!f) return 1e9;
    // A line ends after every ANCHO_MODELO numbers; the values run from 0.00 to 23.99 and then
    // repeat.
    for (int32_t i = 0; i < PIXELES_MODELO; i++)
        std::fprintf(f, (i + 1) % ANCHO_MODELO ? "%.2f " : "%.2f\n", double(i % 2400) / 100.0);
    std::fclose(f);
    return segundosdesde(t0);
}

static void BM_rejilla(benchmark::State& state)
{
    // escena remembers finished files by name alone, so both calls with this name must pass the
    // same options.
    std::string ruta = escena("dosdias", "--dias 8,22 --diaref 22");
    if (ruta.empty() || !leeescena(ruta)) {
        state.SkipWithError("no scene");
        return;
    }
    Marcas rejilla, numeros;
    std::string archivo = salida("rejilla.asc");
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        FILE* f = std::fopen(archivo.c_str(), "wb");
        // The file is closed before the result is tested, so a failed write leaves no handle open.
        bool bien = f && escriberejilla(f, true);
        if (f) std::fclose(f);
        if (!bien) {
            state.SkipWithError("the grid could not be written");
            return;
        }
        rejilla.trabajo = std::min(rejilla.trabajo, segundosdesde(t0));
        numeros.trabajo = std::min(numeros.trabajo, escribenumeros(archivo));
        // One baseline read per turn serves both measurements.
        rejilla.base = numeros.base = std::min(rejilla.base, leemapa());
    }
    std::remove(archivo.c_str());
    state.counters["rejilla_s"] = rejilla.trabajo;
    state.counters["formateo_s"] = numeros.trabajo;
    // Below 1 the grid writer beats the plain loop: 0.05 s against 0.10 s gives 0.5.
    state.counters["rejilla_por_formateo"] = rejilla.trabajo / numeros.trabajo;
    state.counters["baselines"] = cociente(rejilla);
}
BENCHMARK(BM_rejilla)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
