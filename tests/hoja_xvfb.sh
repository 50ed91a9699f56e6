#!/usr/bin/env bash
# The key h in a real X window: with an area dragged, the viewer asks for a name with the save
# dialog and writes the study sheet of the screen, which it hands to the opener; the report tool
# writes the same sheet for the same selection, page for page and word for word.
# Usage: hoja_xvfb.sh VIEWER SCENE_MAKER REPORT_TOOL
set -euo pipefail
visor="$(realpath "$1")"
escena="$(realpath "$2")"
informe="$(realpath "$3")"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

"$escena" --dias 21 --nombre "Hoja del visor" "$tmp/escena.olu" > /dev/null
printf '#!/bin/sh\necho "%s"\n' "$tmp/visor.pdf" > "$tmp/selector"
chmod +x "$tmp/selector"
preparaabridor

arrancapantalla
# Started in the folder of the chosen name, as a user saving beside the scene: the dialog's
# refusal rule weighs a name against the start folder's length.
cd "$tmp"
export SOURCE_DATE_EPOCH=1700000000
arrancavisor OMBRALUMINA_DIALOGO="$tmp/selector" OMBRALUMINA_ABRIDOR="$tmp/abre" -- "$tmp/escena.olu"

falla() { echo "hoja_xvfb: $1"; cat "$tmp/salida"; exit 1; }
esperaque coloreada || falla "the scene was not drawn"
sleep 1

# The area from (250, 200) to (480, 380) on the screen: x 250 to 480, y 219 to 399 as the
# status line counts.
mueve 250 200
xdotool mousedown 1
for p in "300 250" "480 380"; do mueve $p; done
xdotool mouseup 1
sleep 2

xdotool key --window "$ventana" h
espera_archivo "$tmp/visor.pdf"
for _ in $(seq 50); do grep -q visor.pdf "$tmp/abiertos" 2>/dev/null && break; sleep 0.1; done
[ "$(cat "$tmp/abiertos")" = "1|$tmp/visor.pdf" ] || falla "opened: $(cat "$tmp/abiertos")"
sleep 1

ASAN_OPTIONS=detect_leaks=0 "$informe" "$tmp/escena.olu" --area 250,399,480,219 \
  --hoja "$tmp/herramienta.pdf" > /dev/null
paginas() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
[ "$(paginas "$tmp/visor.pdf")" = 2 ] || falla "the viewer's sheet has $(paginas "$tmp/visor.pdf") pages"
pdftotext -layout "$tmp/visor.pdf" "$tmp/visor.txt"
pdftotext -layout "$tmp/herramienta.pdf" "$tmp/herramienta.txt"
grep -q "Periodo del área" "$tmp/visor.txt" || falla "the viewer's sheet has no area"
diff "$tmp/visor.txt" "$tmp/herramienta.txt" || falla "the viewer's sheet differs from the tool's"
compruebacierre
