#!/usr/bin/env bash
# Gestures in a real X window: a dragged rubber band becomes an area with its outline and its
# chart, a click removes it again, and the scene layer's slider dragged to its left end shows
# the grey model picture alone.
# Usage: gestos_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
tmp="$(mktemp -d)"
trap 'kill "${pid_visor:-}" "${pid_x:-}" 2>/dev/null || true; rm -rf "$tmp"' EXIT

"$escena" --tipo 2 --dias 15 "$tmp/escena.olu" > /dev/null
printf '#!/bin/sh\necho "%s"\n' "$tmp/escena.olu" > "$tmp/selector"
chmod +x "$tmp/selector"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$tmp/pantalla" 2>/dev/null &
pid_x=$!
for _ in $(seq 300); do [ -s "$tmp/pantalla" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/pantalla")"

OMBRALUMINA_DIALOGO="$tmp/selector" "$visor" > "$tmp/salida" 2>&1 &
pid_visor=$!
ventana="$(timeout 20 xdotool search --sync --name '^Ombralumina Visor$' | head -1)"

captura() { /usr/bin/import -window root "$tmp/captura.png"; }
pixel() { captura && /usr/bin/convert "$tmp/captura.png" -format "%[hex:p{$1,$2}]" info:; }
firma() { captura && /usr/bin/convert "$tmp/captura.png" -crop "$1" +repage -format '%#' info:; }
mueve() { xdotool mousemove --window "$ventana" "$1" "$2" 2>/dev/null; sleep 0.15; }
falla() { echo "gestos_xvfb: $1"; exit 1; }

antes="$(pixel 400 300)"
xdotool key --window "$ventana" o 2>/dev/null
for _ in $(seq 100); do
  sleep 0.2
  [ "$(pixel 400 300)" != "$antes" ] && break
done
[ "$(pixel 400 300)" != "$antes" ] || falla "the scene was not drawn"
sleep 0.5

# The area: press, drag past a larger corner and back, release.
grafica="196x127+814+184"
grafica_vacia="$(firma "$grafica")"
mueve 250 200
xdotool mousedown 1
for p in "300 250" "600 450" "480 380"; do mueve $p; done
xdotool mouseup 1
sleep 1
contorno="000035"
[ "$(pixel 250 300)" = "$contorno" ] || falla "no outline on the area's left edge"
[ "$(pixel 480 300)" = "$contorno" ] || falla "no outline on the area's right edge"
[ "$(pixel 600 420)" != "$contorno" ] || falla "the band's larger corner was left on screen"
[ "$(firma "$grafica")" != "$grafica_vacia" ] || falla "no area chart"

# A click on the model removes it.
mueve 650 150
xdotool click 1
sleep 1
[ "$(pixel 250 300)" != "$contorno" ] || falla "the outline stayed after the click"
[ "$(firma "$grafica")" = "$grafica_vacia" ] || falla "the area chart stayed after the click"

# The scene layer's slider to its left end: the grey model picture alone.
mueve 120 605
xdotool mousedown 1
mueve 60 605
mueve 5 606
mueve 12 605
xdotool mouseup 1
mueve 900 600
sleep 0.5
gris="$(pixel 400 300)"
[ "${gris:0:2}" = "${gris:2:2}" ] && [ "${gris:2:2}" = "${gris:4:2}" ] || falla "not grey at opacity 0: $gris"

kill -TERM "$pid_visor"
set +e
wait "$pid_visor"
codigo=$?
set -e
pid_visor=""
[ "$codigo" -eq 0 ] || { echo "exit code $codigo"; cat "$tmp/salida"; exit 1; }
echo "gestos_xvfb: ok"
