#!/usr/bin/env bash
# Sets up what is missing, builds the viewer, makes two demo scenes and starts the viewer on one
# of them in the folder that holds both (the open button or o picks the other).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"

scripts/instala-dependencias.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DOMBRA_TESTS=OFF -DOMBRA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"

mkdir -p demo
if [ ! -f demo/manzana.olu ]; then
  build/tools/ombralumina-escena --dias 8,22 --nombre "Manzana de ejemplo" demo/manzana.olu
fi
if [ ! -f demo/manzana-mapa.olu ]; then
  build/tools/ombralumina-escena --tipo 2 --dias 15 --latitud 43.3 --longitud -2.9 --semilla 7 \
    --nombre "Patio norte (mapa)" demo/manzana-mapa.olu
fi
cd demo
exec ../build/ombralumina-visor manzana.olu
