#!/usr/bin/env bash
# Builds a fuzz target with clang, libFuzzer and the address and undefined-behaviour
# sanitizers, and fuzzes it for the given seconds (600 by default): visor, the whole load as the
# viewer runs it on the dummy video driver (the default), or carga, the loader and the engine.
# The corpus starts from the committed seeds (tools/fuzz/semillas, made by semillas.py) and
# from small scenes of the scene maker, valid and broken ones, without their model picture.
# Usage: tools/fuzz/corre.sh [segundos] [visor|carga]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
segundos="${1:-600}"
objetivo="${2:-visor}"
case "$objetivo" in
  visor | carga) ;;
  *) echo "uso: $0 [segundos] [visor|carga]" >&2; exit 2 ;;
esac
carpeta="$raiz/build-fuzz"
corpus="$carpeta/corpus-$objetivo"
hallazgos="$carpeta/hallazgos-$objetivo"

"$raiz/scripts/instala-dependencias.sh" fuzz
CC=clang CXX=clang++ cmake -S "$raiz" -B "$carpeta" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRA_FUZZ=ON \
  -DOMBRA_TESTS=OFF -DOMBRA_BENCH=OFF >/dev/null
cmake --build "$carpeta" -j"$(nproc)" --target "fuzz_$objetivo" ombralumina-escena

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
fi

# New inputs go into the first folder; the committed seeds are only read.
"$carpeta/tools/fuzz_$objetivo" -max_total_time="$segundos" -timeout=60 -rss_limit_mb=4096 -max_len=400000 \
  -print_final_stats=1 -artifact_prefix="$hallazgos/" "$corpus" "$raiz/tools/fuzz/semillas"
