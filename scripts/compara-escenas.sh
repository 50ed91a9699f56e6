#!/usr/bin/env bash
# Two builds of the scene maker set against each other byte for byte over a table of runs:
# synthetic districts of both types and several seeds, a surface model at several latitudes (suns
# along both axes of the sweep), the same model inside a larger input whose margin casts shadows
# in, and the exact day's GeoTIFF. Prints one line per run and the count of identical outputs;
# exits 1 when any differs.
# Usage: compara-escenas.sh ESCENA_A ESCENA_B MODELO.asc (the benchmark writes one in /tmp)
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "uso: $0 ESCENA_A ESCENA_B MODELO.asc" >&2
  exit 2
fi
a="$1" b="$2" modelo="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# The model mirrored around itself into a 1600 x 1400 input of the same cells, centred on it.
/usr/bin/python3 - "$modelo" "$dir/grande.asc" <<'EOF'
import sys
import numpy as np
with open(sys.argv[1]) as f:
    cab = dict(next(f).split() for _ in range(6))
    alturas = np.loadtxt(f)
filas, columnas = alturas.shape
celda = float(cab["cellsize"])
grande = np.pad(alturas, ((400, 400), (400, 400)), mode="symmetric")
with open(sys.argv[2], "w") as f:
    f.write(f"ncols {grande.shape[1]}\nnrows {grande.shape[0]}\n")
    f.write(f"xllcorner {float(cab['xllcorner']) - 400 * celda}\n")
    f.write(f"yllcorner {float(cab['yllcorner']) - 400 * celda}\n")
    f.write(f"cellsize {celda}\nNODATA_value {cab['NODATA_value']}\n")
    np.savetxt(f, grande, fmt="%.2f")
EOF

mes="$(seq -s, 1 31)"
corridas=(
  "--tipo 1 --semilla 1 --dias 8,22"
  "--tipo 2 --semilla 1 --dias 8,22"
  "--tipo 1 --semilla 2 --dias 8,22"
  "--tipo 2 --semilla 5 --dias 8,22"
  "--tipo 1 --semilla 7 --dias $mes --meses 6"
  "--tipo 2 --semilla 3 --dias $mes --meses 12"
  "--tipo 1 --semilla 4 --latitud 64.1 --longitud -21.9 --dias 8,22"
  "--tipo 2 --semilla 6 --latitud -33.9 --longitud 18.4 --dias 8,22"
  "--alturas $modelo --latitud 40.42 --longitud -3.70 --dias 8,22"
  "--alturas $modelo --latitud 40.42 --longitud -3.70 --dias $mes --meses 3"
  "--alturas $modelo --latitud 69.6 --longitud 18.9 --dias 8,22"
  "--alturas $modelo --latitud -45.9 --longitud 170.5 --dias 8,22"
  "--alturas $modelo --latitud 1.3 --longitud 103.8 --dias 8,22 --altura-minima-sol 5"
  "--alturas $dir/grande.asc --latitud 40.42 --longitud -3.70 --margen 200 --dias 8,22"
  "--alturas $dir/grande.asc --latitud 60.2 --longitud 24.9 --margen 300 --dias $mes --meses 12"
  "--alturas $dir/grande.asc --latitud -34.6 --longitud -58.4 --margen 100 --dias 8,22"
)
dias=(
  "--alturas $modelo --latitud 40.42 --longitud -3.70 --fecha 2025-06-21"
  "--alturas $modelo --latitud 69.6 --longitud 18.9 --fecha 2025-03-20 --paso 1"
  "--alturas $dir/grande.asc --latitud 40.42 --longitud -3.70 --margen 300 --fecha 2025-12-21"
  "--tipo 1 --semilla 2 --latitud -33.9 --longitud 18.4 --fecha 2025-09-01 --paso 5"
)

iguales=0 distintos=0
compara() {  # name, then the files of a and of b
  if cmp -s "$2" "$3"; then
    iguales=$((iguales + 1))
    echo "igual     $1"
  else
    distintos=$((distintos + 1))
    echo "DISTINTO  $1"
  fi
}
n=0
for c in "${corridas[@]}"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  "$a" --anio 2025 $c "$dir/a$n.olu" >/dev/null 2>&1
  # shellcheck disable=SC2086
  "$b" --anio 2025 $c "$dir/b$n.olu" >/dev/null 2>&1
  compara "$c" "$dir/a$n.olu" "$dir/b$n.olu"
done
for c in "${dias[@]}"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  "$a" --anio 2025 $c --minutos "$dir/a$n.tif" "$dir/a$n.olu" >/dev/null 2>&1
  # shellcheck disable=SC2086
  "$b" --anio 2025 $c --minutos "$dir/b$n.tif" "$dir/b$n.olu" >/dev/null 2>&1
  compara "$c (tif)" "$dir/a$n.tif" "$dir/b$n.tif"
  compara "$c (olu)" "$dir/a$n.olu" "$dir/b$n.olu"
done
echo "$iguales iguales, $distintos distintos"
[ "$distintos" -eq 0 ]
