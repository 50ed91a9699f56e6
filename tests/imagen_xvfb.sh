#!/usr/bin/env bash
# Saving pictures as a user does, in a real X window with the real zenity answered by typing:
# o and a typed path open a scene, m saves the model view under a name typed as modelo.png,
# b the whole screen under a name typed without extension. The BMPs must be the screen, and
# each is handed to the opener. Usage: imagen_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$(realpath "$1")"
escena="$(realpath "$2")"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

"$escena" --tipo 2 --dias 15 --nombre "Manzana 2.b" "$tmp/escena.olu" > /dev/null
preparaabridor

arrancapantalla
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory

# The dialogs start in the working folder: the pictures land there.
unset OMBRALUMINA_DIALOGO
cd "$tmp"
arrancavisor OMBRALUMINA_ABRIDOR="$tmp/abre"

# Answers the chooser that opens: waits for it, replaces the proposed name by the typed one.
responde() {
  local dialogo=""
  for _ in $(seq 100); do
    dialogo="$(xdotool search --onlyvisible --class zenity 2>/dev/null | tail -1 || true)"
    [ -n "$dialogo" ] && break
    sleep 0.2
  done
  [ -n "$dialogo" ] || { echo "no chooser opened"; cat "$tmp/salida"; exit 1; }
  sleep 1
  xdotool windowactivate --sync "$dialogo" 2>/dev/null || xdotool windowfocus --sync "$dialogo"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$1"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --class zenity > /dev/null 2>&1 || return 0
    sleep 0.2
  done
}

antes="$(pixel 400 300)"
xdotool key --window "$ventana" o
responde "$tmp/escena.olu"
esperapixel 400 300 "$antes" || { echo "the scene was not drawn"; exit 1; }
xdotool mousemove --window "$ventana" 900 640  # off the model: no readout changes the screen
sleep 1

# m: the model view alone, 800 x 600; a name typed as .png is saved as .bmp.
xdotool key --window "$ventana" m
responde "modelo.png"
espera_archivo "$tmp/modelo.bmp"
sleep 1
captura
[ "$(stat -c %s "$tmp/modelo.bmp")" -eq 1440054 ] || { echo "model image size"; exit 1; }
d="$(distintos "$tmp/modelo.bmp" "$tmp/captura.png" 800x600+0+0)"
[ "$d" = "0" ] || { echo "the model image differs from the screen in $d pixels"; exit 1; }
cp "$tmp/captura.png" "$tmp/tras_m.png"

# b: the whole screen; the name typed without extension gets .bmp.
xdotool key --window "$ventana" b
responde "completa"
espera_archivo "$tmp/completa.bmp"
sleep 1
captura
[ "$(stat -c %s "$tmp/completa.bmp")" -eq 2359350 ] || { echo "screen image size"; exit 1; }
# Above the status line (which got the notice afterwards) and left of the button bar, the
# picture is the screen; the image button is pressed in the picture and released on screen.
d="$(distintos "$tmp/completa.bmp" "$tmp/captura.png" 1024x685+0+0)"
[ "$d" = "0" ] || { echo "the screen image differs from the screen in $d pixels"; exit 1; }
d="$(distintos "$tmp/completa.bmp" "$tmp/captura.png" 32x32+880+685)"
[ "$d" != "0" ] || { echo "the image button is not pressed in the picture"; exit 1; }

printf '1|%s\n1|%s\n' "$tmp/modelo.bmp" "$tmp/completa.bmp" > "$tmp/previsto"
for _ in $(seq 50); do cmp -s "$tmp/abiertos" "$tmp/previsto" && break; sleep 0.1; done
cmp "$tmp/abiertos" "$tmp/previsto" || { echo "opened:"; cat "$tmp/abiertos"; exit 1; }

if [ -n "${OMBRA_CAPTURAS:-}" ]; then cp "$tmp"/*.bmp "$tmp"/*.png "$OMBRA_CAPTURAS"/; fi
compruebacierre
echo "imagen_xvfb: ok"
