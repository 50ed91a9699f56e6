#!/usr/bin/env bash
# Installs the Debian packages the viewer, its tools and its tests need.
# Usage: scripts/instala-dependencias.sh [run|test|fuzz]   (default: test, which includes run;
# fuzz adds clang with libFuzzer; arte only what the artwork generator draws with)
set -euo pipefail

que="${1:-test}"

paquetes_run=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libpng-dev
  fonts-liberation fontconfig zenity xdg-utils shared-mime-info desktop-file-utils
  nlohmann-json3-dev libgdal-dev
)
paquetes_test=(
  xvfb x11-utils xdotool imagemagick
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-ephem clang-format gdal-bin python3-gdal python3-numpy
  man-db groff-base libglib2.0-bin
  libreoffice-calc-nogui
)

paquetes_fuzz=(clang libclang-rt-14-dev)
paquetes_arte=(python3 python3-cairo fonts-liberation)

lista=("${paquetes_run[@]}")
case "$que" in
  arte) lista=("${paquetes_arte[@]}") ;;
  run) ;;
  test) lista+=("${paquetes_test[@]}") ;;
  fuzz) lista+=("${paquetes_test[@]}" "${paquetes_fuzz[@]}") ;;
  *) echo "uso: $0 [run|test|fuzz|arte]" >&2; exit 2 ;;
esac

faltan=()
for p in "${lista[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltan+=("$p")
  fi
done

if [ ${#faltan[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Instalando: ${faltan[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}"
