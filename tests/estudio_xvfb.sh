#!/usr/bin/env bash
# A whole study as a person works through it, in a real X window driven with xdotool: open a
# scene with the open button, choose a period on both calendars, drag an area, mark points and
# remove one, raise the minimum of sun and switch it on, write the report and both pictures,
# enter and leave help, follow the web link, open another scene, close. The chooser is a
# stand-in answering from a list; the opener notes what it is given.
# Usage: estudio_xvfb.sh VIEWER SCENE_MAKER [FOLDER FOR THE SCREENSHOTS]
set -euo pipefail
visor="$(realpath "$1")"
escena="$(realpath "$2")"
capturas="${3:-}"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"

"$escena" --tipo 2 --dias 8,22 --nombre "Manzana norte" "$tmp/uno.olu" > /dev/null
"$escena" --tipo 2 --dias 15 --semilla 4 --nombre "Manzana sur" "$tmp/dos.olu" > /dev/null
printf '%s\n' "$tmp/uno.olu" "$tmp/estudio.csv" "$tmp/pantalla.bmp" "$tmp/modelo.bmp" \
  "$tmp/dos.olu" > "$tmp/respuestas"
cat > "$tmp/selector" << EOF
#!/bin/sh
n=\$(( \$(cat "$tmp/llamadas" 2>/dev/null || echo 0) + 1 ))
echo \$n > "$tmp/llamadas"
printf '%s\n' "\$*" >> "$tmp/pedidos"
sed -n "\${n}p" "$tmp/respuestas"
EOF
chmod +x "$tmp/selector"
preparaabridor

arrancapantalla

cd "$tmp"
arrancavisor OMBRALUMINA_DIALOGO="$tmp/selector" OMBRALUMINA_ABRIDOR="$tmp/abre" \
  OMBRALUMINA_WEB="https://ejemplo.invalid/visor"

falla() {
  echo "estudio_xvfb: $1"
  cat "$tmp/salida"
  exit 1
}
recorta() { /usr/bin/convert "$tmp/captura.png" -crop "$1" +repage "$tmp/$2.png"; }
clic() { xdotool mousemove --window "$ventana" "$1" "$2" click "${3:-1}" 2>/dev/null; sleep 0.15; }
aparte() { xdotool mousemove --window "$ventana" 900 640 2>/dev/null; }  # off the model
informe() { iconv -f WINDOWS-1252 -t UTF-8 "$tmp/estudio.csv" | tr -d '\r'; }

modelo="800x600+0+0"
calendario_principal="352x64+0+656"
calendario_area="352x64+448+656"
grafica_area="196x127+814+184"
botonera="202x62+810+685"
contador_sol="23x30+982+685"
bandera="32x32+915+685"

# 1. Waiting for a scene; the open button opens the chooser and the scene is drawn.
captura
guarda 0-espera
vacio="$(firma "$modelo")"
grafica_vacia="$(firma "$grafica_area")"
botonera_inicial="$(firma "$botonera")"
clic 825 700
esperacambio "$modelo" "$vacio" || falla "the scene was not drawn"
aparte
sleep 1
captura
guarda 1-escena
[ "$(firma "$botonera")" = "$botonera_inicial" ] || falla "the open button stayed pressed"

# 2. A period on both calendars: January, February and December out and two hours later on the
# main one; June to August out on the area one. The panels change at once, the model after.
antes_modelo="$(firma "$modelo")"
antes_principal="$(firma "$calendario_principal")"
antes_area="$(firma "$calendario_area")"
for p in "16 664" "16 680" "80 712" "12 728" "12 728" "496 680" "496 696" "496 712"; do
  clic $p
done
aparte
captura
[ "$(firma "$calendario_principal")" != "$antes_principal" ] || falla "main calendar unchanged"
[ "$(firma "$calendario_area")" != "$antes_area" ] || falla "area calendar unchanged"
esperacambio "$modelo" "$antes_modelo" || falla "the model was not recoloured"
sleep 1
captura
guarda 2-calendarios

# 3. An area dragged over the model: its chart appears.
xdotool mousemove --window "$ventana" 200 150 mousedown 1
for p in "250 200" "320 250" "400 300"; do
  xdotool mousemove --window "$ventana" $p
  sleep 0.1
done
xdotool mouseup 1
esperacambio "$grafica_area" "$grafica_vacia" || falla "no area chart"
aparte
sleep 1
captura
guarda 3-area

# 4. Marking on, three points, the third removed with the right button, marking off.
recorta 16x16+592+392 sin_marca
antes_bandera="$(firma "$bandera")"
clic 930 700
captura
[ "$(firma "$bandera")" != "$antes_bandera" ] || falla "the marking button does not show on"
for p in "250 200" "350 260" "600 400"; do clic $p; done
sleep 0.3
captura
guarda 4-tres-puntos
recorta 16x16+592+392 con_marca
d="$(/usr/bin/compare -metric AE "$tmp/sin_marca.png" "$tmp/con_marca.png" null: 2>&1 || true)"
[ "$d" != "0" ] || falla "no marker at (600, 400)"
clic 603 402 3
clic 930 700
aparte
sleep 0.5
captura
guarda 4-puntos
recorta 16x16+592+392 sin_marca_otra_vez
d="$(/usr/bin/compare -metric AE "$tmp/sin_marca.png" "$tmp/sin_marca_otra_vez.png" null: 2>&1 || true)"
[ "$d" = "0" ] || falla "the removed marker left $d pixels"
[ "$(firma "$bandera")" = "$antes_bandera" ] || falla "the marking button stayed on"

# 5. The minimum of sun raised to 4, then switched on: its layer covers part of the model.
antes_contador="$(firma "$contador_sol")"
for _ in 1 2 3 4; do clic 995 690; done
sleep 0.3
captura
[ "$(firma "$contador_sol")" != "$antes_contador" ] || falla "the sun counter shows no value"
antes_modelo="$(firma "$modelo")"
clic 966 700
esperacambio "$modelo" "$antes_modelo" || falla "switching the sun minimum on changed nothing"
sleep 0.5
captura
guarda 5-umbral
con_umbral="$(firma "$modelo")"

# 6. The report: its file with the area and the two points left, the picture beside it.
clic 860 700
espera_archivo "$tmp/estudio.bmp"
sleep 0.5
informe | grep -q '^Nombre de la escena: ;Manzana norte$' || falla "report: scene name"
informe | grep -q '^Meses seleccionados: ;Marzo;' || falla "report: the main calendar's months"
informe | grep -q 'RECTÁNGULO SELECCIONADO' || falla "report: no area section"
informe | grep -q '^Punto: 2$' || falla "report: second point missing"
! informe | grep -q '^Punto: 3$' || falla "report: the removed point is there"
informe | grep -q '^Coordenada X: 350$' || falla "report: second point's x"
captura
guarda 6-informe

# 7. Both pictures: the whole screen from the button, the model view from the key m, which
# holds the threshold layer as the screen shows it.
clic 895 700
espera_archivo "$tmp/pantalla.bmp"
xdotool key --window "$ventana" m 2>/dev/null
espera_archivo "$tmp/modelo.bmp"
sleep 1
captura
guarda 7-imagenes
[ "$(stat -c %s "$tmp/pantalla.bmp")" -eq 2359350 ] || falla "screen picture size"
[ "$(stat -c %s "$tmp/modelo.bmp")" -eq 1440054 ] || falla "model picture size"
d="$(distintos "$tmp/modelo.bmp" "$tmp/captura.png" "$modelo")"
[ "$d" = "0" ] || falla "the model picture differs from the screen in $d pixels"
grep -q -- '--save' "$tmp/pedidos" || falla "the pictures were not asked for with a save dialog"
[ "$(grep -c -- '--save' "$tmp/pedidos")" -eq 3 ] || falla "three save dialogs expected"

# 8. Help: its panel over the screen, a click explains the model, ESC gives the screen back.
cp "$tmp/captura.png" "$tmp/antes_ayuda.png"
clic 825 730
sleep 0.5
captura
[ "$(distintos "$tmp/antes_ayuda.png" "$tmp/captura.png" "$modelo")" != "0" ] || falla "no help panel"
clic 400 300
sleep 0.5
captura
guarda 8-ayuda
xdotool key --window "$ventana" Escape 2>/dev/null
sleep 0.7
aparte
captura
d="$(distintos "$tmp/antes_ayuda.png" "$tmp/captura.png" 1024x748+0+0)"
[ "$d" = "0" ] || falla "help left $d pixels changed"

# 9. The web link goes to the opener.
clic 900 757
for _ in $(seq 50); do grep -q 'ejemplo.invalid' "$tmp/abiertos" 2> /dev/null && break; sleep 0.1; done

# 10. Another scene from the open button: nothing of the study stays, not even the threshold.
antes_modelo="$(firma "$modelo")"
clic 825 700
esperacambio "$modelo" "$antes_modelo" || falla "the second scene was not drawn"
aparte
sleep 1
captura
guarda 9-otra-escena
[ "$(firma "$modelo")" != "$con_umbral" ] || falla "the model did not change"
[ "$(firma "$grafica_area")" = "$grafica_vacia" ] || falla "the area chart stayed"
[ "$(firma "$botonera")" = "$botonera_inicial" ] || falla "the bar kept a switch or a value"
[ "$(cat "$tmp/llamadas")" -eq 5 ] || falla "five chooser calls expected"

printf '1|%s\n' "$tmp/estudio.csv" "$tmp/pantalla.bmp" "$tmp/modelo.bmp" \
  "https://ejemplo.invalid/visor" > "$tmp/previsto"
cmp -s "$tmp/abiertos" "$tmp/previsto" || { cat "$tmp/abiertos"; falla "opened other things"; }

# 11. Closing the window is a normal end.
compruebacierre
echo "estudio_xvfb: ok"
