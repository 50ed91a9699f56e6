#!/usr/bin/env bash
# Start-up while the display named by DISPLAY is not answering yet: the viewer tries once more
# after a short wait and opens its window when the X server has come up meanwhile; a display
# that never answers is named with the reason, on standard error, exit code 1.
# Usage: pantalla_xvfb.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"
fuente=OMBRALUMINA_FUENTE=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf

# A display number no server uses: neither its socket nor its lock file is there.
libre() {
  local n
  for n in $(seq $((300 + $$ % 500)) 999); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return; }
  done
  return 1
}

# Never answers: the display and the reason; the second try makes it wait a moment first.
n="$(libre)"
inicio=$(date +%s%N)
codigo=0
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" "$fuente" "$visor" > "$tmp/salida" 2> "$tmp/errores" || codigo=$?
ms=$((($(date +%s%N) - inicio) / 1000000))
[ "$codigo" -eq 1 ] || { echo "exit code $codigo"; exit 1; }
esperado="No se pudo abrir la pantalla gráfica :$n: no hay ningún servidor X en /tmp/.X11-unix/X$n (No such file or directory)"
[ "$(cat "$tmp/errores")" = "$esperado" ] || { echo "stderr: $(cat "$tmp/errores")"; exit 1; }
[ ! -s "$tmp/salida" ] || { echo "stdout: $(cat "$tmp/salida")"; exit 1; }
[ "$ms" -ge 1000 ] || { echo "gave up after $ms ms, without trying again"; exit 1; }

# Comes up half a second after the viewer asked for it: the second try finds it.
n="$(libre)"
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" "$fuente" "$visor" > "$tmp/salida" 2>&1 &
pid_visor=$!
sleep 0.5
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
pid_x=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
esperaventana || true
[ -n "${ventana:-}" ] || { echo "no window: $(cat "$tmp/salida")"; exit 1; }
# Waiting for its first scene, a close request ends it with exit code 1.
kill -TERM "$pid_visor"
codigo=0
wait "$pid_visor" || codigo=$?
pid_visor=""
[ "$codigo" -eq 1 ] || { echo "exit code $codigo: $(cat "$tmp/salida")"; exit 1; }
[ ! -s "$tmp/salida" ] || { echo "output: $(cat "$tmp/salida")"; exit 1; }
echo "pantalla_xvfb: ok"
