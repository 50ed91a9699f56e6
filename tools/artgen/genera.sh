#!/bin/sh
# Regenerates every artwork picture into assets/png from the drawing program beside this script.
set -e
"$(dirname "$0")/../../scripts/instala-dependencias.sh" arte
exec /usr/bin/python3 "$(dirname "$0")/artgen.py" "$@"
