#!/usr/bin/env bash
# Installs the Debian packages the viewer, its tools and its tests need.
# Usage: scripts/instala-dependencias.sh [run|test|fuzz]   (default: test, which includes run
# and clang with libFuzzer, since CI builds the fuzz targets; fuzz is the same list; arte only
# what the artwork generator draws with)
# Another apt or dpkg holding the package manager's lock is waited for, up to
# OMBRA_APT_ESPERA seconds (600), trying again every OMBRA_APT_PAUSA seconds (5).
set -euo pipefail

que="${1:-test}"

paquetes_run=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libpng-dev
  fonts-liberation fontconfig zenity xdg-utils shared-mime-info desktop-file-utils
  nlohmann-json3-dev libgdal-dev tzdata
)
paquetes_test=(
  xvfb x11-utils xdotool imagemagick
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-ephem python3-numpy python3-gdal clang-format gdal-bin
  man-db groff-base libglib2.0-bin
  libreoffice-calc-nogui
  clang libclang-rt-14-dev
)

paquetes_arte=(python3 python3-cairo fonts-liberation)

lista=("${paquetes_run[@]}")
case "$que" in
  arte) lista=("${paquetes_arte[@]}") ;;
  run) ;;
  test | fuzz) lista+=("${paquetes_test[@]}") ;;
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

espera="${OMBRA_APT_ESPERA:-600}"
pausa="${OMBRA_APT_PAUSA:-5}"
errores="$(mktemp)"
trap 'rm -f "$errores"' EXIT

# apt-get with its arguments; while it fails because another process holds the lock, waits
# and tries again, for at most $espera seconds in all.
apt_esperando() {
  local inicio=$SECONDS avisado=0 codigo
  while :; do
    codigo=0
    "${sudo_cmd[@]}" apt-get "$@" 2> "$errores" || codigo=$?
    if [ "$codigo" -eq 0 ]; then cat "$errores" >&2; return 0; fi
    if ! grep -qiE 'could not get lock|unable to (acquire|lock)' "$errores"; then
      cat "$errores" >&2
      return "$codigo"
    fi
    if [ $((SECONDS - inicio)) -ge "$espera" ]; then
      cat "$errores" >&2
      echo "El gestor de paquetes sigue ocupado por otro proceso tras ${espera} s; pruebe más tarde." >&2
      return "$codigo"
    fi
    if [ "$avisado" -eq 0 ]; then
      echo "Otro proceso usa el gestor de paquetes; se espera hasta ${espera} s a que termine..." >&2
      avisado=1
    fi
    sleep "$pausa"
  done
}

echo "Instalando: ${faltan[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_esperando update -qq
apt_esperando install -y -qq --no-install-recommends "${faltan[@]}"
