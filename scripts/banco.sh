#!/usr/bin/env bash
# Builds optimised and runs the engine benchmarks; figures are ratios to a plain read of the
# hour map measured in the same run.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"

scripts/instala-dependencias.sh test
cmake -S . -B build-banco -DCMAKE_BUILD_TYPE=Release -DOMBRA_TESTS=OFF -DOMBRA_BENCH=ON >/dev/null
cmake --build build-banco -j"$(nproc)" --target ombralumina-bench ombralumina-escena ombralumina-informe
taskset -c 0 build-banco/bench/ombralumina-bench "$@"
