#!/usr/bin/env bash
# Speed and memory of the folder scan.
#   tools/bench_busqueda.sh [ARBOL_100K]
# Runs bench_busqueda over the 100,000-file tree (cases a, b, c beside their
# grep/find/parse anchors), then measures the peak memory of each case alone
# over a 10,000-file and the 100,000-file tree: it must not grow with the
# number of files beyond the list of paths.  Trees are generated when
# missing (beside ARBOL_100K, default /tmp/vexilo-bench) and reused.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${VEXILO_BUILD:-$RAIZ/build}/bench_busqueda"
GRANDE="${1:-${VEXILO_BENCH_DIR:-/tmp/vexilo-bench}/arbol100k}"
CHICO="$(dirname "$GRANDE")/arbol10k"

genera() {  # genera DESTINO N
  if [ ! -f "$1/.completo-$2" ]; then
    rm -rf "$1"; mkdir -p "$1"
    /usr/bin/python3 "$RAIZ/tools/generador_cfdi.py" arbol "$1" --archivos "$2" --semilla 7
    touch "$1/.completo-$2"
  fi
}
genera "$GRANDE" 100000
genera "$CHICO" 10000

estado=0
"$BIN" "$GRANDE" || estado=$?
for c in a b c; do
  for arbol in "$CHICO" "$GRANDE"; do
    printf '%s: ' "$(basename "$arbol")"
    "$BIN" "$arbol" --memoria "$c"
  done
done
exit "$estado"
