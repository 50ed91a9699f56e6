#!/usr/bin/env bash
# Builds optimised and runs the engine benchmarks; figures are ratios to a plain read of the
# hour map measured in the same run. The one-core figures run on one pinned core, the loads
# that use every core (argument 0 of the decoder, the every-day scene) unpinned. Then the
# running viewer under Xvfb: CPU use still and with the pointer moving, peak memory per scene.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"

scripts/instala-dependencias.sh test
cmake -S . -B build-banco -DCMAKE_BUILD_TYPE=Release -DOMBRA_TESTS=OFF -DOMBRA_BENCH=ON >/dev/null
cmake --build build-banco -j"$(nproc)" --target ombralumina-bench ombralumina-escena ombralumina-visor \
  ombralumina-informe
todos='BM_decodifica/0/|BM_cargatodos'
taskset -c 0 build-banco/bench/ombralumina-bench --benchmark_filter="-($todos)" "$@"
build-banco/bench/ombralumina-bench --benchmark_filter="$todos" "$@"
scripts/mide-visor.sh build-banco/ombralumina-visor build-banco/tools/ombralumina-escena
