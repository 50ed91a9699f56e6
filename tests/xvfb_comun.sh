# shellcheck shell=bash
# What the scripts that drive the viewer in a real X window share: a temporary folder cleaned
# up on exit with the viewer and the display it left running, the stand-ins for the chooser
# and the opener, a display of their own, the viewer's start and close, and the screenshots
# read with ImageMagick. Sourced once, right after `set -euo pipefail`; the scripts set $visor
# and $escena (the programs under test) before they call what uses them.

tmp="$(mktemp -d)"
trap 'kill "${pid_visor:-}" "${pid_x:-}" 2>/dev/null || true; rm -rf "$tmp"' EXIT

# A scene from the scene maker with the options given, in $tmp/escena.olu, and a chooser
# stand-in that answers it.
preparaescena() {
  "$escena" "$@" "$tmp/escena.olu" > /dev/null
  printf '#!/bin/sh\necho "%s"\n' "$tmp/escena.olu" > "$tmp/selector"
  chmod +x "$tmp/selector"
}

# An opener stand-in that notes the count and the first of its arguments in $tmp/abiertos.
preparaabridor() {
  printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$#" "$1" >> "%s/abiertos"\n' "$tmp" > "$tmp/abre"
  chmod +x "$tmp/abre"
}

# A display of our own: Xvfb picks a free number and writes it on fd 3. It counts as started
# once a client gets an answer from it; a server that died on the way (tests start theirs side
# by side) is started again.
arrancapantalla() {
  for _ in 1 2 3; do
    : > "$tmp/pantalla"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$tmp/pantalla" 2>/dev/null &
    pid_x=$!
    for _ in $(seq 300); do
      [ -s "$tmp/pantalla" ] && break
      kill -0 "$pid_x" 2>/dev/null || break
      sleep 0.1
    done
    export DISPLAY=":$(cat "$tmp/pantalla")"
    for _ in $(seq 100); do
      xdpyinfo > /dev/null 2>&1 && return 0
      kill -0 "$pid_x" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid_x" 2>/dev/null || true
  done
  echo "no X display could be started" >&2
  return 1
}

# The viewer's window, once it shows (up to 20 s), in $ventana.
esperaventana() {
  ventana="$(timeout 20 xdotool search --sync --name '^Ombralumina Visor$' | head -1)"
}

# Starts the viewer with the settings given (NAME=VALUE ...) and, after --, its arguments; its
# output in $tmp/salida.
arrancavisor() {
  local ajustes=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do ajustes+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  env "${ajustes[@]}" "$visor" "$@" > "$tmp/salida" 2>&1 &
  pid_visor=$!
  esperaventana
}

# The usual start: a scene made with the options given, a display, and the viewer in its
# window with the chooser stand-in that answers the scene.
arrancavisorconescena() {
  preparaescena "$@"
  arrancapantalla
  arrancavisor OMBRALUMINA_DIALOGO="$tmp/selector"
}

# Closing the window is a normal end: the viewer is asked to close as the window manager asks
# it, and must exit with code 0. With SECONDS, its end is awaited at most that long before it
# is collected.
compruebacierre() {
  kill -TERM "$pid_visor"
  set +e
  [ -z "${1:-}" ] || timeout "$1" tail --pid="$pid_visor" -f /dev/null
  wait "$pid_visor"
  codigo=$?
  set -e
  pid_visor=""
  [ "$codigo" -eq 0 ] || { echo "exit code $codigo"; cat "$tmp/salida"; exit 1; }
}

# The pointer to (X, Y) in the window, and a moment for the viewer to follow it.
mueve() { xdotool mousemove --window "$ventana" "$1" "$2" 2>/dev/null; sleep 0.15; }

# ImageMagick by its full path: another convert may come first on PATH.
captura() { /usr/bin/import -window root "$tmp/captura.png"; }
# Keeps the last screenshot under a name, when the script was given a folder for them.
guarda() { [ -z "${capturas:-}" ] || cp "$tmp/captura.png" "$capturas/$1.png"; }
# A pixel of a new screenshot, as six hex digits.
pixel() { captura && /usr/bin/convert "$tmp/captura.png" -format "%[hex:p{$1,$2}]" info:; }
# The signature of the last screenshot over one region (WxH+X+Y), or over all of it.
firma() { /usr/bin/convert "$tmp/captura.png" ${1:+-crop "$1" +repage} -format '%#' info:; }
# The same of a new screenshot.
firmanueva() { captura && firma "$@"; }
# Pixels that differ between two images over one rectangle (WxH+X+Y).
distintos() {
  /usr/bin/convert "$1" -crop "$3" +repage "$tmp/a.png"
  /usr/bin/convert "$2" -crop "$3" +repage "$tmp/b.png"
  /usr/bin/compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1 || true
}

# A drawn scene has its colour scale under the sliders; the waiting screen has plain ground.
coloreada() { [ "$(pixel 12 617)" != "$(pixel 12 612)" ]; }

# Waits (up to 20 s) for a command to succeed.
esperaque() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.2; done
  return 1
}

# Waits (up to 20 s) until the pixel at (X, Y) differs from the value given.
esperapixel() {
  for _ in $(seq 100); do
    sleep 0.2
    [ "$(pixel "$1" "$2")" != "$3" ] && return 0
  done
  return 1
}

# Waits (up to 20 s) until the region's picture differs from the one given.
esperacambio() {
  for _ in $(seq 100); do
    sleep 0.2
    captura
    [ "$(firma "$1")" != "$2" ] && return 0
  done
  return 1
}

# Waits (up to 20 s) for a file to be written; without it the test fails, showing the viewer's
# output.
espera_archivo() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.2; done
  echo "no $1"; cat "$tmp/salida"; exit 1
}
