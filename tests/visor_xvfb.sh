#!/usr/bin/env bash
# The viewer as a user meets it, in a real X window: o opens the chooser (a stand-in that
# answers with a scene from the scene maker), the scene is coloured, the pointer over the
# model shows its coordinates, and closing the window ends the program with exit code 0.
# Usage: visor_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

arrancavisorconescena --tipo 2 --dias 15

# Waiting: nothing is coloured yet. Then o, and wait for the model to be coloured.
antes="$(pixel 400 300)"
xdotool key --window "$ventana" o 2>/dev/null
esperapixel 400 300 "$antes" || { echo "the scene was not drawn"; exit 1; }

# The scale bar has colour, and the pointer readout shows coordinates in the status line.
coloreada || { echo "no colour scale"; exit 1; }
coordenadas="50x19+974+748"
xdotool mousemove --window "$ventana" 100 50 2>/dev/null
sleep 1
primera="$(firmanueva "$coordenadas")"
xdotool mousemove --window "$ventana" 400 300 2>/dev/null
sleep 1
segunda="$(firmanueva "$coordenadas")"
[ "$primera" != "$segunda" ] || { echo "the coordinates in the status line do not follow the pointer"; exit 1; }

compruebacierre
echo "visor_xvfb: ok"
