#!/usr/bin/env bash
# The viewer as a user meets it, in a real X window: o opens the chooser (a stand-in that
# answers with a scene from the scene maker), the scene is coloured, the pointer over the
# model shows its coordinates, and closing the window ends the program with exit code 0.
# Usage: visor_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
tmp="$(mktemp -d)"
trap 'kill "${pid_visor:-}" "${pid_x:-}" 2>/dev/null || true; rm -rf "$tmp"' EXIT

"$escena" --tipo 2 --dias 15 "$tmp/escena.olu" > /dev/null
printf '#!/bin/sh\necho "%s"\n' "$tmp/escena.olu" > "$tmp/selector"
chmod +x "$tmp/selector"

# A display of our own: Xvfb picks a free number and writes it on fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$tmp/pantalla" 2>/dev/null &
pid_x=$!
for _ in $(seq 300); do [ -s "$tmp/pantalla" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/pantalla")"

OMBRALUMINA_DIALOGO="$tmp/selector" "$visor" > "$tmp/salida" 2>&1 &
pid_visor=$!
ventana="$(timeout 20 xdotool search --sync --name '^Ombralumina Visor$' | head -1)"

# ImageMagick by its full path: another convert may come first on PATH.
captura() { /usr/bin/import -window root "$tmp/captura.png"; }
pixel() { captura && /usr/bin/convert "$tmp/captura.png" -format "%[hex:p{$1,$2}]" info:; }
firma() { captura && /usr/bin/convert "$tmp/captura.png" -crop "$1" +repage -format '%#' info:; }

# Waiting: nothing is coloured yet. Then o, and wait for the model to be coloured.
antes="$(pixel 400 300)"
xdotool key --window "$ventana" o 2>/dev/null
coloreado=""
for _ in $(seq 100); do
  sleep 0.2
  ahora="$(pixel 400 300)"
  if [ "$ahora" != "$antes" ]; then coloreado=1; break; fi
done
[ -n "$coloreado" ] || { echo "the scene was not drawn"; exit 1; }

# The scale bar has colour, and the pointer readout shows coordinates in the status line.
[ "$(pixel 12 617)" != "$(pixel 12 612)" ] || { echo "no colour scale"; exit 1; }
coordenadas="50x19+974+748"
xdotool mousemove --window "$ventana" 100 50 2>/dev/null
sleep 1
primera="$(firma "$coordenadas")"
xdotool mousemove --window "$ventana" 400 300 2>/dev/null
sleep 1
segunda="$(firma "$coordenadas")"
[ "$primera" != "$segunda" ] || { echo "the coordinates in the status line do not follow the pointer"; exit 1; }

# Closing the window is a normal end.
kill -TERM "$pid_visor"
set +e
wait "$pid_visor"
codigo=$?
set -e
pid_visor=""
[ "$codigo" -eq 0 ] || { echo "exit code $codigo"; cat "$tmp/salida"; exit 1; }
echo "visor_xvfb: ok"
