#!/usr/bin/env bash
# Gestures in a real X window: a dragged rubber band becomes an area with its outline and its
# chart, a click removes it again, and the scene layer's slider dragged to its left end shows
# the grey model picture alone.
# Usage: gestos_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

arrancavisorconescena --tipo 2 --dias 15

falla() { echo "gestos_xvfb: $1"; exit 1; }

antes="$(pixel 400 300)"
xdotool key --window "$ventana" o 2>/dev/null
esperapixel 400 300 "$antes" || falla "the scene was not drawn"
sleep 0.5

# The area: press, drag past a larger corner and back, release.
grafica="196x127+814+184"
grafica_vacia="$(firmanueva "$grafica")"
mueve 250 200
xdotool mousedown 1
for p in "300 250" "600 450" "480 380"; do mueve $p; done
xdotool mouseup 1
sleep 1
contorno="000035"
[ "$(pixel 250 300)" = "$contorno" ] || falla "no outline on the area's left edge"
[ "$(pixel 480 300)" = "$contorno" ] || falla "no outline on the area's right edge"
[ "$(pixel 600 420)" != "$contorno" ] || falla "the band's larger corner was left on screen"
[ "$(firmanueva "$grafica")" != "$grafica_vacia" ] || falla "no area chart"

# A click on the model removes it.
mueve 650 150
xdotool click 1
sleep 1
[ "$(pixel 250 300)" != "$contorno" ] || falla "the outline stayed after the click"
[ "$(firmanueva "$grafica")" = "$grafica_vacia" ] || falla "the area chart stayed after the click"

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

compruebacierre
echo "gestos_xvfb: ok"
