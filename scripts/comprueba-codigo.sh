#!/usr/bin/env bash
# The house rules the compiler does not check: every source in the committed clang-format
# style, no extern declared in a .cpp (they belong in the module's header), and no include
# circle between modules.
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

exit "$fallo"
