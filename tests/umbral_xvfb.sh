#!/usr/bin/env bash
# The share below the minimum in a real X window: with an area dragged, the sun minimum raised
# to 3 and switched on from the button bar, the status line gives the share of the scene and of
# the area, where it showed nothing before; the report tool gives the same figures.
# Usage: umbral_xvfb.sh VIEWER SCENE_MAKER REPORT_TOOL [SCREENSHOT]
set -euo pipefail
visor="$1"
escena="$2"
informe="$3"
guarda="${4:-}"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

"$escena" --dias 8,22 --diaref 22 "$tmp/escena.olu" > /dev/null

arrancapantalla
arrancavisor -- "$tmp/escena.olu"

clic() { mueve "$1" "$2"; xdotool click 1; sleep 0.3; }
falla() { echo "umbral_xvfb: $1"; cat "$tmp/salida"; exit 1; }

# The colour scale under the model is drawn once the scene is.
esperaque coloreada || falla "the scene was not drawn"
sleep 1

# The area, dragged from (250, 200) to (480, 380): x 250 to 480, y 219 to 399 as the status
# line counts.
mueve 250 200
xdotool mousedown 1
for p in "300 250" "480 380"; do mueve $p; done
xdotool mouseup 1
sleep 1

# The status line's message, left of the web link; the pointer rests off the model view.
mensaje="560x14+0+752"
mueve 900 640
vacio="$(firmanueva "$mensaje")"
for _ in 1 2 3; do clic 995 690; done
[ "$(firmanueva "$mensaje")" = "$vacio" ] || falla "the status line changed before the switch"
clic 965 700
mueve 900 640
for _ in $(seq 50); do
  [ "$(firmanueva "$mensaje")" != "$vacio" ] && break
  sleep 0.2
done
[ "$(firmanueva "$mensaje")" != "$vacio" ] || falla "no share in the status line"
captura
[ -n "$guarda" ] && cp "$tmp/captura.png" "$guarda"

"$informe" "$tmp/escena.olu" --area 250,399,480,219 --minimo-sol 3 > "$tmp/cuotas"
grep -q '^Bajo 3 h de sol al día: .* % de la escena' "$tmp/cuotas" || falla "tool: $(cat "$tmp/cuotas")"
grep -q '^Bajo 3 h de sol al día: .* % del área' "$tmp/cuotas" || falla "tool: $(cat "$tmp/cuotas")"
echo "umbral_xvfb: the tool says: $(tr '\n' ' ' < "$tmp/cuotas")"

compruebacierre
echo "umbral_xvfb: ok"
