#!/usr/bin/env bash
# The house rules the compiler does not check: every source in the committed clang-format
# style, no extern declared in a .cpp (they belong in the module's header), no include circle
# between modules, and no include that reaches a higher floor.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t fuentes < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t fuentes < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi
fallo=0

if ! clang-format --dry-run --Werror "${fuentes[@]}"; then
  echo "formatting: run clang-format -i on the files above" >&2
  fallo=1
fi

# extern "C" on a definition (the fuzz target's entry points) gives linkage, it declares nothing.
mapfile -t cpps < <(printf '%s\n' "${fuentes[@]}" | grep '\.cpp$')
if grep -nE '(^|[^[:alnum:]_])extern([^[:alnum:]_]|$)' "${cpps[@]}" | grep -vE 'extern "C"[^;]*$'; then
  echo "extern in a .cpp: declare it in the module's header" >&2
  fallo=1
fi

if ! python3 scripts/circulos.py "${fuentes[@]}"; then
  echo "include circle: a module's header must not lead back to a module that includes it" >&2
  fallo=1
fi

# The floors of the program, lowest first, as docs/arquitectura.md draws them: a folder's files
# include only their own folder and the floors below it. tools/, tests/ and bench/ stand outside.
PISOS=(
  platform # the environment: files, settings, the file chooser, processes, text
  assets   # artwork and colours
  scene    # the scene file format
  engine   # selections, hour map, areas and points, thresholds, the load path
  pantalla # the screen surfaces, fonts, layout and the shared interface state
  render   # primitives, layers, model view, threshold layers
  panels   # button bar, status line, charts, calendars
  messages # message boxes, error boxes, help mode
  reports  # the report, the image export, the grids
  app      # the shell: start-up, main loop, waiting screen, dialogs, handlers, commands, passes
)
declare -A piso
for i in "${!PISOS[@]}"; do piso[${PISOS[$i]}]=$i; done
for f in "${fuentes[@]}"; do
  propio="${f%%/*}"
  [ -n "${piso[$propio]:-}" ] || continue
  while IFS=: read -r n destino; do
    if [ -n "${piso[$destino]:-}" ] && [ "${piso[$destino]}" -gt "${piso[$propio]}" ]; then
      echo "$f:$n: $propio/ includes $destino/, a higher floor" >&2
      fallo=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' "$f" | sed -E 's|^([0-9]+):.*"([a-z]+)/.*|\1:\2|')
done

exit "$fallo"
