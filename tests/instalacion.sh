#!/usr/bin/env bash
# Installs into a temporary prefix as a user would and checks what a desktop sees there: the
# programs run, the desktop entry is valid and opens scenes, the scene type is known by name
# and, for a scene renamed without its extension, by content; the icon has its three sizes
# and both manual pages render, the viewer's naming every key. Opening the renamed scene as a
# file manager does starts the viewer on it.
# Usage: instalacion.sh BUILD_DIR   (needs Xvfb for the opening through the desktop)
set -euo pipefail
build="$1"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_comun.sh"
p="$tmp/prefijo"  # xdg-mime splits a search path at blanks
falla() { echo "instalacion: $*"; exit 1; }

cmake --install "$build" --prefix "$p" > "$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; falla "install failed"; }

for f in bin/ombralumina-visor bin/ombralumina-escena share/applications/ombralumina-visor.desktop \
         share/mime/packages/ombralumina-visor.xml share/man/man1/ombralumina-visor.1 \
         share/man/man1/ombralumina-escena.1 bin/ombralumina-informe \
         share/man/man1/ombralumina-informe.1; do
  [ -f "$p/$f" ] || falla "missing $f"
done
for t in 48 128 256; do
  icono="$p/share/icons/hicolor/${t}x${t}/apps/ombralumina-visor.png"
  [ "$(/usr/bin/identify -format '%wx%h' "$icono")" = "${t}x${t}" ] || falla "icon $t is not ${t}x${t}"
done

# The installed programs are the ones built, with the same version.
version="$("$p/bin/ombralumina-visor" --version)"
[[ "$version" =~ ^ombralumina-visor\ [0-9]+\.[0-9]+ ]] || falla "viewer version: $version"
[ "$("$p/bin/ombralumina-escena" --version)" = "ombralumina-escena ${version#ombralumina-visor }" ] ||
  falla "the scene maker's version differs from the viewer's"
[ "$("$p/bin/ombralumina-informe" --version)" = "ombralumina-informe ${version#ombralumina-visor }" ] ||
  falla "the report tool's version differs from the viewer's"

# Desktop entry: valid, without errors or warnings (hints are advice), and opening scenes.
entrada="$p/share/applications/ombralumina-visor.desktop"
desktop-file-validate "$entrada" > "$tmp/validacion" 2>&1 || { cat "$tmp/validacion"; falla "desktop entry invalid"; }
! grep -Eq 'error|warning' "$tmp/validacion" || { cat "$tmp/validacion"; falla "desktop entry warnings"; }
grep -qx 'Exec=ombralumina-visor %f' "$entrada" || falla "Exec line"
grep -qx 'MimeType=application/x-ombralumina-escena;' "$entrada" || falla "MimeType line"

# File type, as GIO (the file managers' library) reads the shared-mime-info database.
update-mime-database "$p/share/mime" > /dev/null 2>&1
tipo() { XDG_DATA_DIRS="$1" gio info -a standard::content-type "$2" | sed -n 's/^ *standard::content-type: //p'; }
ESCENA=application/x-ombralumina-escena
"$p/bin/ombralumina-escena" --meses 6 --dias 21 "$tmp/estudio.olu" > /dev/null
cp "$tmp/estudio.olu" "$tmp/estudio renombrado"
head -c 600 /dev/zero > "$tmp/ceros.olu"
{ printf '\xad\0\0\0\0\0\0\0\x07'; head -c 600 /dev/zero; } > "$tmp/otra firma"
head -c 600 /dev/zero > "$tmp/ceros"
datos="$p/share:/usr/share"
[ "$(tipo "$datos" "$tmp/estudio.olu")" = "$ESCENA" ] || falla "a scene by name: $(tipo "$datos" "$tmp/estudio.olu")"
[ "$(tipo "$datos" "$tmp/estudio renombrado")" = "$ESCENA" ] || falla "a scene by content"
[ "$(tipo "$datos" "$tmp/ceros.olu")" = "$ESCENA" ] || falla "the extension alone names the type"
[ "$(tipo "$datos" "$tmp/otra firma")" != "$ESCENA" ] || falla "a data type above 2 is not a scene"
[ "$(tipo "$datos" "$tmp/ceros")" != "$ESCENA" ] || falla "zeros without the extension are not a scene"
[ "$(tipo /usr/share "$tmp/estudio renombrado")" != "$ESCENA" ] || falla "known without the installed package"
[ "$(XDG_DATA_DIRS="$datos" xdg-mime query default "$ESCENA")" = "ombralumina-visor.desktop" ] ||
  falla "the desktop entry is not the default for scenes"

# Opening the renamed scene as a file manager does, through the type and the desktop entry,
# starts the installed viewer on it in a real X window, and the scene is drawn.
arrancapantalla
XDG_DATA_DIRS="$datos" PATH="$p/bin:$PATH" gio open "$tmp/estudio renombrado"
esperaventana || falla "gio open started no viewer"
pid_visor="$(pgrep -f -x "ombralumina-visor $tmp/estudio renombrado" | head -1)"
[ -n "$pid_visor" ] || falla "the viewer was not started on the scene"
esperaque coloreada || falla "the scene opened from the desktop was not drawn"
kill -TERM "$pid_visor"

# Manual pages: man renders each without complaint; the viewer's names every key and control.
for pagina in ombralumina-visor ombralumina-escena ombralumina-informe; do
  MANWIDTH=100 man -l "$p/share/man/man1/$pagina.1" > "$tmp/$pagina.txt" 2> "$tmp/$pagina.err" ||
    falla "man -l $pagina failed"
  [ ! -s "$tmp/$pagina.err" ] || { cat "$tmp/$pagina.err"; falla "man -l $pagina warned"; }
  groff -man -Tutf8 -ww -z "$p/share/man/man1/$pagina.1" 2> "$tmp/$pagina.err"
  [ ! -s "$tmp/$pagina.err" ] || { cat "$tmp/$pagina.err"; falla "groff warns on $pagina"; }
  grep -q "$pagina" "$tmp/$pagina.txt" || falla "$pagina does not name itself"
done
# Every key has its own entry in KEYS; every setting --help lists is described.
sed -n '/^KEYS/,/^[A-Z]/p' "$tmp/ombralumina-visor.txt" > "$tmp/teclas.txt"
for tecla in o m b i ESC; do
  grep -Eq "^ +$tecla( |$)" "$tmp/teclas.txt" || falla "the viewer's page has no entry for the key $tecla"
done
"$p/bin/ombralumina-visor" --help | grep -o 'OMBRALUMINA_[A-Z]*' | sort -u > "$tmp/ajustes.txt"
[ -s "$tmp/ajustes.txt" ] || falla "--help lists no setting"
while read -r ajuste; do
  grep -q "$ajuste" "$tmp/ombralumina-visor.txt" || falla "the viewer's page does not describe $ajuste"
done < "$tmp/ajustes.txt"
for tema in 'EXIT STATUS' 'Calendars' 'Hour arrows' 'Areas' 'Marking points' 'Minimums' 'Sliders' \
            'Report' 'Images' 'Help'; do
  grep -q "^ *$tema" "$tmp/ombralumina-visor.txt" || falla "the viewer's page has no section '$tema'"
done
for opcion in --tipo --dias --meses --nombre --roto --sol --help --version; do
  grep -q -- "$opcion" "$tmp/ombralumina-escena.txt" || falla "the scene maker's page lacks $opcion"
done
echo "instalacion: ok"
