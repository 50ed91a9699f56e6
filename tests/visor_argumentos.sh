#!/usr/bin/env bash
# The viewer started with arguments, as a file manager or a terminal starts it, in a real X
# window: a named scene is drawn without the chooser ever running, whatever bytes its name
# holds; a refused file shows its notice and, once closed, the viewer waits for o; --help,
# --version and usage errors answer at once without opening a window.
# Usage: visor_argumentos.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$(realpath "$1")"
escena="$(realpath "$2")"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"
falla() { echo "visor_argumentos: $*"; cp "$tmp/captura.png" /tmp/p16/fallo.png 2>/dev/null || true; [ ! -s "$tmp/salida" ] || cat "$tmp/salida"; exit 1; }

# Help, version and usage errors. With no display at all, a window attempt would fail with
# the video library's message and exit code 1: exit 2 and no such line show none was tried.
sinventana() {
  set +e
  env -u DISPLAY SDL_VIDEODRIVER=x11 "$visor" "$@" > "$tmp/out" 2> "$tmp/err"
  codigo=$?
  set -e
  ! grep -q 'No se pudo iniciar' "$tmp/out" "$tmp/err" || falla "a window was tried for: $*"
}
sinventana --help
[ "$codigo" -eq 0 ] && [ ! -s "$tmp/err" ] || falla "--help: code $codigo"
head -1 "$tmp/out" | grep -q '^uso: ombralumina-visor' || falla "--help prints no usage"
grep -q 'OMBRALUMINA_DIALOGO' "$tmp/out" || falla "--help lists no settings"
sinventana --version
[ "$codigo" -eq 0 ] && grep -Eq '^ombralumina-visor [0-9]+\.[0-9]+' "$tmp/out" || falla "--version"
for caso in "--desconocida" "uno.olu dos.olu" "-x uno.olu"; do
  # shellcheck disable=SC2086
  sinventana $caso
  [ "$codigo" -eq 2 ] || falla "'$caso' gives code $codigo, not 2"
  [ ! -s "$tmp/out" ] && grep -q '^uso: ombralumina-visor' "$tmp/err" || falla "'$caso': no usage on stderr"
done

# Scenes: a valid one under a name with blanks, quotes, a leading '-' and a byte that is not
# UTF-8; a damaged one; one that does not exist. The chooser stand-in leaves a mark if run.
carpeta="$tmp/carpeta con 'espacios'"
mkdir -p "$carpeta"
nombre=$'-estudio "de" \'prueba\' \xe9.olu'
"$escena" --meses 6,12 --dias 21 "$carpeta/./$nombre" > /dev/null
"$escena" --meses 6 --dias 21 --roto firma "$tmp/danado.olu" > /dev/null
"$escena" --meses 6 --dias 21 "$tmp/elegida.olu" > /dev/null
# A valid scene whose name as given does not fit the viewer's 260-byte file buffer.
largo="$(printf 'l%.0s' $(seq 130))/$(printf 'a%.0s' $(seq 130))"
mkdir -p "$tmp/${largo%/*}"
cp "$tmp/elegida.olu" "$tmp/$largo.olu"
printf '#!/bin/sh\ntouch "%s"\necho "%s"\n' "$tmp/elegido" "$tmp/elegida.olu" > "$tmp/selector"
chmod +x "$tmp/selector"

arrancapantalla

arranca() {
  rm -f "$tmp/elegido"
  (cd "$1" && shift && exec env OMBRALUMINA_DIALOGO="$tmp/selector" "$visor" "$@") > "$tmp/salida" 2>&1 &
  pid_visor=$!
  esperaventana
}
cierra() {
  kill -TERM "$pid_visor"
  wait "$pid_visor" || true
  pid_visor=""
}

arranca "$carpeta" -- "$nombre"
esperaque coloreada || falla "the named scene was not drawn"
[ ! -e "$tmp/elegido" ] || falla "the chooser ran although a scene was named"
cierra

# A notice box stands at the top of the model view: its face colour at (400, 12), and only a
# damaged-file notice (four text strips) reaches down to row 40; the others say the file could
# not be opened.
CARA=FCFDFE
hay_aviso() { [ "$(pixel 400 12)" = "$CARA" ]; }
sin_aviso() { [ "$(pixel 400 12)" != "$CARA" ]; }
for caso in danado.olu no-existe.olu "./$largo.olu"; do
  arranca "$tmp" "$caso"
  esperaque hay_aviso || falla "$caso: no notice"
  if [ "$caso" = danado.olu ]; then alto="$CARA"; else alto="$(pixel 400 40)"; fi
  [ "$(pixel 400 40)" = "$alto" ] || falla "$caso: the wrong notice"
  [ "$caso" = danado.olu ] || [ "$(pixel 400 40)" != "$CARA" ] || falla "$caso: the damaged-file notice"
  [ "$caso" = danado.olu ] || [ "$(pixel 400 22)" = "$CARA" ] || falla "$caso: no could-not-open notice"
  sleep 0.5
  ! coloreada || falla "$caso: a scene was drawn"
  xdotool mousemove --window "$ventana" 778 15 click 1 2>/dev/null
  esperaque sin_aviso || falla "$caso: the notice did not close"
  [ ! -e "$tmp/elegido" ] || falla "$caso: the chooser ran before o"
  xdotool key --window "$ventana" o 2>/dev/null
  esperaque coloreada || falla "$caso: o did not load the chosen scene"
  [ -e "$tmp/elegido" ] || falla "$caso: the chooser did not run"
  cierra
done
echo "visor_argumentos: ok"
