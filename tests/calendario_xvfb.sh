#!/usr/bin/env bash
# Calendar clicks in a real X window: months, days and hour arrows of the main calendar clicked
# with xdotool redraw their panel or bar at once and recolour the model after the pause; a click
# on the area calendar while no area exists changes its panel and leaves the model alone.
# Usage: calendario_xvfb.sh VIEWER SCENE_MAKER [FOLDER FOR THE SCREENSHOTS]
set -euo pipefail
visor="$1"
escena="$2"
capturas="${3:-}"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

# Two computed days a month, the 8th the reference day.
arrancavisorconescena --tipo 2 --dias 8,22

modelo="800x600+0+0"
calendario_principal="352x64+0+656"
calendario_area="352x64+448+656"
barra_principal="320x16+16+720"
clic() { xdotool mousemove --window "$ventana" "$1" "$2" click 1 2>/dev/null; }
falla() { echo "calendario_xvfb: $1"; exit 1; }

captura
vacio="$(firma "$modelo")"
xdotool key --window "$ventana" o 2>/dev/null
esperacambio "$modelo" "$vacio" || falla "the scene was not drawn"
sleep 1
captura
guarda 1-cargada
antes_modelo="$(firma "$modelo")"
antes_principal="$(firma "$calendario_principal")"
antes_area="$(firma "$calendario_area")"
antes_barra="$(firma "$barra_principal")"

# The area calendar without an area: its panel changes, the model stays as it was.
clic 464 664   # area calendar, January
sleep 1.5
captura
guarda 2-calendario-area
[ "$(firma "$calendario_area")" != "$antes_area" ] || falla "the area calendar did not change"
[ "$(firma "$modelo")" = "$antes_modelo" ] || falla "the model was recoloured without an area"

# Main calendar, as a person clicks: January and February out, day 22 out, day 15 in, the
# first hour two later and the end hour two earlier, in a quick run.
clic 16 664    # January
clic 16 680    # February
clic 272 680   # day 22
clic 208 696   # day 15
clic 12 728    # first hour later
clic 12 728
clic 340 728   # end hour earlier
clic 340 728
captura
guarda 3-clics
[ "$(firma "$calendario_principal")" != "$antes_principal" ] || falla "the main calendar did not change"
[ "$(firma "$barra_principal")" != "$antes_barra" ] || falla "the hour bar did not change"

# After the pause the model is recoloured; the pointer rests off the model meanwhile.
esperacambio "$modelo" "$antes_modelo" || falla "the model was not recoloured after the pause"
sleep 1
captura
guarda 4-recoloreada

compruebacierre
echo "calendario_xvfb: ok"
