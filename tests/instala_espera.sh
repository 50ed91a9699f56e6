#!/usr/bin/env bash
# The install script while another process holds the package manager's lock: it says so, waits
# and goes on once the lock is free; a lock that stays held ends the wait after its bound with
# apt's own exit code. apt-get, dpkg-query and sudo are stand-ins on PATH: every package is
# missing, and apt-get fails as apt does on a held lock for as many calls as asked.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
cat > "$tmp/bin/dpkg-query" <<'FIN'
#!/bin/sh
exit 1
FIN
cat > "$tmp/bin/sudo" <<'FIN'
#!/bin/sh
exec "$@"
FIN
cat > "$tmp/bin/apt-get" <<FIN
#!/bin/sh
echo "\$*" >> "$tmp/llamadas"
n=\$(cat "$tmp/ocupado")
if [ "\$n" -gt 0 ]; then
  echo \$((n - 1)) > "$tmp/ocupado"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
FIN
chmod +x "$tmp/bin/"*
fallo=0
falla() { echo "FALLO: $*" >&2; fallo=1; }

# Held for the first two calls: waited for, then both steps run.
echo 2 > "$tmp/ocupado"
: > "$tmp/llamadas"
codigo=0
PATH="$tmp/bin:$PATH" OMBRA_APT_PAUSA=0.2 OMBRA_APT_ESPERA=30 \
  "$raiz/scripts/instala-dependencias.sh" run > "$tmp/salida" 2> "$tmp/errores" || codigo=$?
[ "$codigo" -eq 0 ] || falla "exit $codigo with the lock freed: $(cat "$tmp/errores")"
grep -q "Otro proceso usa el gestor de paquetes" "$tmp/errores" || falla "no waiting message"
[ "$(grep -c 'Otro proceso' "$tmp/errores")" -eq 1 ] || falla "the message once, not per try"
[ "$(grep -c '^update' "$tmp/llamadas")" -eq 3 ] || falla "update tried 3 times: $(cat "$tmp/llamadas")"
[ "$(grep -c '^install' "$tmp/llamadas")" -eq 1 ] || falla "install once: $(cat "$tmp/llamadas")"

# Never freed: the wait ends after its bound, with apt's exit code and a message.
echo 1000 > "$tmp/ocupado"
codigo=0
inicio=$SECONDS
PATH="$tmp/bin:$PATH" OMBRA_APT_PAUSA=0.2 OMBRA_APT_ESPERA=1 \
  "$raiz/scripts/instala-dependencias.sh" run > "$tmp/salida" 2> "$tmp/errores" || codigo=$?
[ "$codigo" -eq 100 ] || falla "exit $codigo with the lock held"
grep -q "sigue ocupado por otro proceso tras 1 s" "$tmp/errores" || falla "no giving-up message: $(cat "$tmp/errores")"
grep -q "Could not get lock" "$tmp/errores" || falla "apt's own reason is shown"
[ $((SECONDS - inicio)) -le 10 ] || falla "the wait is bounded"

# Any other failure is not waited for.
cat > "$tmp/bin/apt-get" <<'FIN'
#!/bin/sh
echo "E: Unable to locate package nada" >&2
exit 100
FIN
codigo=0
PATH="$tmp/bin:$PATH" OMBRA_APT_PAUSA=5 OMBRA_APT_ESPERA=60 \
  "$raiz/scripts/instala-dependencias.sh" run > "$tmp/salida" 2> "$tmp/errores" || codigo=$?
[ "$codigo" -eq 100 ] || falla "exit $codigo on another failure"
grep -q "Otro proceso" "$tmp/errores" && falla "waited on a failure that is not the lock"
exit "$fallo"
