#!/usr/bin/env bash
# Sets up what is missing, checks the house rules of the sources, builds everything with the
# address and undefined-behaviour sanitizers and runs every test; then builds the two fuzz
# targets with clang, without running them, so that neither can stop linking unnoticed.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"

scripts/instala-dependencias.sh test
scripts/comprueba-codigo.sh
cmake -S . -B build-pruebas -DCMAKE_BUILD_TYPE=Debug -DOMBRA_SANITIZE=ON -DOMBRA_BENCH=OFF >/dev/null
cmake --build build-pruebas -j"$(nproc)"
cd build-pruebas
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$(nproc)"
cd "$raiz"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRA_FUZZ=ON \
  -DOMBRA_TESTS=OFF -DOMBRA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_carga fuzz_visor
