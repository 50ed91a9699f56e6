#!/usr/bin/env bash
# Builds optimised and runs the engine benchmarks; figures are ratios to a plain read of the
# hour map measured in the same run. The one-core figures run on one pinned core, the loads
# that use every core (argument 0 of the decoder, the every-day scene) unpinned. Each benchmark
# runs twice (on a shared machine the two show the spread). Then the scene maker's shadows
# against a numpy sweep of the same suns (bench/barrido_numpy.py), and the running viewer
# under Xvfb: CPU use still and with the pointer moving, peak memory per scene.
# Usage: banco.sh [BENCHMARK OPTIONS]; OMBRA_NUCLEO picks the pinned core (default 0).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"

scripts/instala-dependencias.sh test
cmake -S . -B build-banco -DCMAKE_BUILD_TYPE=Release -DOMBRA_TESTS=OFF -DOMBRA_BENCH=ON >/dev/null
# At most six jobs: the machine may be shared.
trabajos=$(($(nproc) < 6 ? $(nproc) : 6))
cmake --build build-banco -j"$trabajos" --target ombralumina-bench ombralumina-escena \
  ombralumina-visor ombralumina-informe
todos='BM_decodifica/0/|BM_cargatodos'
veces=(--benchmark_repetitions=2 --benchmark_report_aggregates_only=false)
taskset -c "${OMBRA_NUCLEO:-0}" build-banco/bench/ombralumina-bench --benchmark_filter="-($todos)" \
  "${veces[@]}" --benchmark_out=build-banco/banco-un-nucleo.json --benchmark_out_format=json "$@"
build-banco/bench/ombralumina-bench --benchmark_filter="$todos" "${veces[@]}" "$@"
# The maker's shadows against a plain numpy sweep of the same suns, on the same core.
modelo=/tmp/ombra_bench_modelo.asc  # where the benchmark writes it (P_tmpdir)
if [ -f "$modelo" ]; then
  taskset -c "${OMBRA_NUCLEO:-0}" /usr/bin/python3 bench/barrido_numpy.py "$modelo" 40 \
    build-banco/banco-un-nucleo.json
fi
for vez in 1 2; do
  echo "viewer, run $vez"
  scripts/mide-visor.sh build-banco/ombralumina-visor build-banco/tools/ombralumina-escena
done
