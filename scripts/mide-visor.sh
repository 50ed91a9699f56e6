#!/usr/bin/env bash
# The running viewer as a user meets it, in a real X window: CPU use over 10 s with a scene
# loaded and no input, and while the pointer moves over the model; peak resident memory after
# loading each of three scenes (frames of two days a month, a stored hour map, every day).
# Usage: mide-visor.sh VIEWER SCENE_MAKER
set -euo pipefail
visor="$1"
escena="$2"
segundos=10
tmp="$(mktemp -d)"
pid_visor=""
pid_x=""
trap 'kill $pid_visor $pid_x 2>/dev/null || true; rm -rf "$tmp"' EXIT

"$escena" --tipo 1 --dias 8,22 --semilla 3 "$tmp/cuadros.olu" > /dev/null
"$escena" --tipo 2 --dias 8,22 --semilla 3 "$tmp/mapa.olu" > /dev/null
"$escena" --tipo 1 --dias "$(seq -s, 1 31)" --semilla 3 "$tmp/todos.olu" > /dev/null

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$tmp/pantalla" 2>/dev/null &
pid_x=$!
for _ in $(seq 100); do [ -s "$tmp/pantalla" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/pantalla")"

# CPU ticks (user + system) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
porciento() { awk -v t="$1" -v s="$segundos" -v h="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", 100 * t / (s * h)}'; }
pico() { awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# Starts the viewer with a stand-in chooser that answers with the scene, presses o and waits
# until the model is coloured.
abre() {
  printf '#!/bin/sh\necho "%s"\n' "$1" > "$tmp/selector"
  chmod +x "$tmp/selector"
  OMBRALUMINA_DIALOGO="$tmp/selector" "$visor" > "$tmp/salida" 2>&1 &
  pid_visor=$!
  ventana="$(timeout 20 xdotool search --sync --name '^Ombralumina Visor$' | head -1)"
  xdotool mousemove --window "$ventana" 900 100
  sleep 1
  antes="$(/usr/bin/import -window root -crop 1x1+400+300 -depth 8 rgb:- | od -An -tx1)"
  xdotool key --window "$ventana" o
  for _ in $(seq 300); do
    sleep 0.1
    ahora="$(/usr/bin/import -window root -crop 1x1+400+300 -depth 8 rgb:- | od -An -tx1)"
    [ "$ahora" != "$antes" ] && break
  done
  sleep 1
}

cierra() {
  kill -TERM "$pid_visor"
  wait "$pid_visor" || true
  pid_visor=""
}

for nombre in cuadros mapa todos; do
  abre "$tmp/$nombre.olu"
  echo "rss_pico_mb[$nombre]=$(pico "$pid_visor")"
  if [ "$nombre" = cuadros ]; then
    t0="$(ticks "$pid_visor")"
    sleep "$segundos"
    echo "cpu_quieto_pct=$(porciento $(($(ticks "$pid_visor") - t0)))"
    # The pointer walks over the model, about 50 moves a second.
    t0="$(ticks "$pid_visor")"
    fin=$((SECONDS + segundos))
    x=20
    while [ "$SECONDS" -lt "$fin" ]; do
      x=$(((x + 7) % 780 + 10))
      xdotool mousemove --window "$ventana" "$x" $((100 + x / 3))
      sleep 0.02
    done
    echo "cpu_moviendo_pct=$(porciento $(($(ticks "$pid_visor") - t0)))"
  fi
  cierra
done
