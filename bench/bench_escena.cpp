// Scene maker on a real site: a 12-month, 2-day study of an 800 x 600 surface model, timed
// whole and in its parts (reading the grid into the model, the sun, shadows and light of every
// frame, the coding of the frames), in seconds and as ratios to the baseline read of the map.
#include "base.h"

#include "engine/mapa.h"
#include "tools/escena/escena.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static const double SUELO_BANCO = 655.0;  // metres above the sea of the benchmark's ground
static const double PLAZO_ESTUDIO = 1.5;  // seconds on one core the whole study may take
static const double PLAZO_DIA = 2.0;      // and one exact day at a 2-minute step

// A surface model of 800 x 600 cells of 0.5 m: the synthetic district's heights on a plateau,
// NODATA where the district has none, written once per run.
static std::string modelobanco()
{
    static std::string ruta;
    if (!ruta.empty()) return ruta;
    construyemodelo(3);
    std::string camino = std::string(P_tmpdir) + "/ombra_bench_modelo.asc";
    FILE* f = std::fopen(camino.c_str(), "w");
    if (!f) return ruta;
    std::fprintf(f,
                 "ncols %d\nnrows %d\nxllcorner 440000\nyllcorner 4474000\ncellsize 0.5\n"
                 "NODATA_value -9999\n",
                 ANCHO, ALTO);
    for (int32_t y = 0; y < ALTO; y++) {
        for (int32_t x = 0; x < ANCHO; x++) {
            if (clases[y][x] == CLASE_FUERA)
                std::fputs("-9999", f);
            else
                std::fprintf(f, "%.2f", SUELO_BANCO + alturas[y][x]);
            std::fputc(x + 1 < ANCHO ? ' ' : '\n', f);
        }
    }
    if (std::fclose(f) == 0) ruta = camino;
    return ruta;
}

// Every frame of the study, shadows of every sample of its hour and light, as the file would
// hold them; without consol only the light pass of each frame, from a shade without sweeps.
static int32_t calculacuadros(bool consol, std::vector<uint8_t>* luz)
{
    static uint8_t sinsombra[ALTO][ANCHO];
    int32_t n = 0;
    olvidasombras();
    for (int32_t m = 0; m < MESES; m++) {
        for (int32_t d = 0; d < DIAS; d++) {
            for (int32_t c = 0; c < diacuadros[m][d]; c++, n++) {
                Hora h;
                calculahora(opciones.anio, m + 1, d + 1, diaorto[m][d] + c, &opciones.lugar, &h);
                if (consol)
                    cuadrohora(&h, &opciones, luz->data());
                else
                    pintacuadro(&h.sol[MUESTRA_MEDIA], sinsombra, opciones.umbral, luz->data());
            }
        }
    }
    return n;
}

static void BM_estudiomodelo(benchmark::State& state)
{
    std::string asc = modelobanco();
    std::string salida = std::string(P_tmpdir) + "/ombra_bench_modelo.olu";
    const char* argumentos[] = {
        "ombralumina-escena", "--alturas", asc.c_str(), "--latitud", "40.42",
        "--longitud",         "-3.70",     "--dias",    "8,22",      salida.c_str()};
    if (asc.empty() || !leeopciones(10, const_cast<char**>(argumentos))) {
        state.SkipWithError("no surface model");
        return;
    }
    // The baseline reads the hour map: give it pages of its own, as a loaded scene would.
    std::memset(pmapahoras, 1, (size_t)TAM_MAPA_GUARDADO);
    Marcas total, lectura, escrito, cuadros, luz;
    std::vector<uint8_t> fichero, pixeles(PIXELES);
    int32_t frames = 0;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        if (!construyesitio(&opciones)) {
            state.SkipWithError("surface model refused");
            return;
        }
        double tlectura = segundosdesde(t0);
        Reloj::time_point t1 = Reloj::now();
        componefichero(&opciones, &fichero);
        FILE* f = std::fopen(salida.c_str(), "wb");
        if (f) {
            std::fwrite(fichero.data(), 1, fichero.size(), f);
            std::fclose(f);
        }
        double tfichero = segundosdesde(t1);
        anota(&total, segundosdesde(t0));
        anota(&lectura, tlectura);
        anota(&escrito, tfichero);
        Reloj::time_point t2 = Reloj::now();
        frames = calculacuadros(true, &pixeles);
        double tcuadros = segundosdesde(t2);
        anota(&cuadros, tcuadros);
        Reloj::time_point t3 = Reloj::now();
        calculacuadros(false, &pixeles);
        anota(&luz, segundosdesde(t3));
    }
    std::remove(salida.c_str());
    state.counters["cuadros"] = frames;
    state.counters["total_s"] = total.trabajo;
    state.counters["parte_del_plazo"] = total.trabajo / PLAZO_ESTUDIO;
    state.counters["baselines"] = cociente(total);
    state.counters["lectura_s"] = lectura.trabajo;
    state.counters["sombras_s"] = cuadros.trabajo - luz.trabajo;
    state.counters["luz_s"] = luz.trabajo;
    state.counters["codigo_s"] = escrito.trabajo - cuadros.trabajo;  // the file less its frames
}
BENCHMARK(BM_estudiomodelo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One exact day of the same surface model, 21 June, every 2 minutes: the sunlit minutes and the
// longest sunlit run of every pixel, without writing the GeoTIFF.
static void BM_diaexacto(benchmark::State& state)
{
    std::string asc = modelobanco();
    const char* argumentos[] = {
        "ombralumina-escena", "--alturas", asc.c_str(), "--latitud",  "40.42",
        "--longitud",         "-3.70",     "--fecha",   "2025-06-21", "--minutos",
        "/dev/null"};
    if (asc.empty() || !leeopciones(11, const_cast<char**>(argumentos)) ||
        !construyesitio(&opciones)) {
        state.SkipWithError("no surface model");
        return;
    }
    std::memset(pmapahoras, 1, (size_t)TAM_MAPA_GUARDADO);
    Marcas dia;
    std::vector<uint16_t> minutos, racha;
    for (auto _ : state) {
        Reloj::time_point t0 = Reloj::now();
        calculadia(&opciones, &minutos, &racha);
        anota(&dia, segundosdesde(t0));
    }
    state.counters["dia_s"] = dia.trabajo;
    state.counters["parte_del_plazo"] = dia.trabajo / PLAZO_DIA;
    state.counters["baselines"] = cociente(dia);
}
BENCHMARK(BM_diaexacto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
