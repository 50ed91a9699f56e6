#!/usr/bin/env bash
# Help mode in a real X window: i shows the general panel, a click on a region darkens it and
# shows its balloon, ESC and the help button give the screen back as it was, and closing the
# window inside help mode ends the program normally.
# Usage: ayuda_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

arrancavisorconescena --tipo 2 --dias 15

brillo() { captura && /usr/bin/convert "$tmp/captura.png" -crop "$1" +repage -colorspace gray -format '%[fx:int(mean*1000)]' info:; }
tecla() { xdotool key --window "$ventana" "$1" 2>/dev/null; }
click() { xdotool mousemove --window "$ventana" "$1" "$2" click 1 2>/dev/null; }
# Waits up to 10 s for a command's output to differ from (or, with =, equal) a value.
espera() {
  local modo="$1" valor="$2"; shift 2
  for _ in $(seq 50); do
    local ahora; ahora="$("$@")"
    if [ "$modo" = "=" ] && [ "$ahora" = "$valor" ]; then return 0; fi
    if [ "$modo" = "!" ] && [ "$ahora" != "$valor" ]; then return 0; fi
    sleep 0.2
  done
  return 1
}

# A coloured scene, the pointer resting away from the model.
antes="$(pixel 400 300)"
tecla o
espera ! "$antes" pixel 400 300 || { echo "the scene was not drawn"; exit 1; }
xdotool mousemove --window "$ventana" 1000 400 2>/dev/null
sleep 1
pantalla="$(firmanueva)"

# i: the general panel over the model view, its pale box at 400, 450.
modelo="$(pixel 400 450)"
tecla i
espera = "FCFDFE" pixel 400 450 || { echo "no help panel after i (model $modelo)"; exit 1; }

# The chart of the scene: darkened, and its balloon at the top of the screen.
grafica="$(brillo 200x120+810+40)"
cabecera="$(brillo 780x60+10+10)"
click 900 100
espera ! "$grafica" brillo 200x120+810+40 || { echo "the chart was not darkened"; exit 1; }
[ "$(brillo 200x120+810+40)" -lt $((grafica * 6 / 10)) ] || { echo "the chart is not half as bright"; exit 1; }
[ "$(brillo 780x60+10+10)" != "$cabecera" ] || { echo "no balloon"; exit 1; }

# ESC gives the screen back as it was.
xdotool mousemove --window "$ventana" 1000 400 2>/dev/null
tecla Escape
espera = "$pantalla" firmanueva || { echo "the screen was not put back after ESC"; exit 1; }

# Again, and out through the help button.
tecla i
espera = "FCFDFE" pixel 400 450 || { echo "no help panel the second time"; exit 1; }
click 400 300
click 825 730
xdotool mousemove --window "$ventana" 1000 400 2>/dev/null
espera = "$pantalla" firmanueva || { echo "the screen was not put back after the help button"; exit 1; }

# Closing the window inside help mode is a normal end.
tecla i
espera = "FCFDFE" pixel 400 450 || { echo "no help panel the third time"; exit 1; }
compruebacierre 10
echo "ayuda_xvfb: ok"
