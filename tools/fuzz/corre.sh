#!/usr/bin/env bash
# Builds the loader fuzz target with clang and libFuzzer, seeds a corpus from small scenes of
# the scene maker (valid and broken ones, without their model picture) and a few hand-made
# ones, and fuzzes for the given seconds (600 by default).
# Usage: tools/fuzz/corre.sh [segundos]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
segundos="${1:-600}"
carpeta="$raiz/build-fuzz"
corpus="$carpeta/corpus"
hallazgos="$carpeta/hallazgos"

"$raiz/scripts/instala-dependencias.sh" fuzz
CC=clang CXX=clang++ cmake -S "$raiz" -B "$carpeta" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRA_FUZZ=ON \
  -DOMBRA_TESTS=OFF -DOMBRA_BENCH=OFF >/dev/null
cmake --build "$carpeta" -j"$(nproc)" --target fuzz_carga ombralumina-escena

# A seed is a scene file without bytes 4,868 to 484,879 (the picture and the reserved bytes).
sinimagen() {
  head -c 4868 "$1" > "$2"
  tail -c +484881 "$1" >> "$2"
}

mkdir -p "$corpus" "$hallazgos"
if [ -z "$(ls -A "$corpus")" ]; then
  escena="$carpeta/tools/ombralumina-escena"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  i=0
  for opciones in "--meses 6 --dias 15" "--meses 1,12 --dias 3 --semilla 2" "--meses 3 --dias 8,22 --umbral 90" \
                  "--meses 6 --dias 15 --roto longitud00" "--meses 6 --dias 15 --roto longitudcero" \
                  "--meses 2 --dias 1 --roto indice" "--meses 6 --dias 15 --roto truncado:600000" \
                  "--meses 6 --dias 15 --roto tipo0"; do
    # shellcheck disable=SC2086
    "$escena" $opciones "$tmp/e$i.olu" >/dev/null
    sinimagen "$tmp/e$i.olu" "$corpus/escena$i"
    i=$((i + 1))
  done
  python3 "$raiz/tools/fuzz/semillas.py" "$corpus"
fi

"$carpeta/tools/fuzz_carga" -max_total_time="$segundos" -timeout=60 -rss_limit_mb=4096 -max_len=400000 \
  -print_final_stats=1 -artifact_prefix="$hallazgos/" "$corpus"
