#!/usr/bin/env bash
# Builds the project and runs every benchmark over generated data.
#   bash tools/benchmarks.sh [lectura|busqueda|tablas|arranque|correo|pdf|suma|anual|auditoria|estado ...]
# Data goes to $VEXILO_BENCH_DIR (default /tmp/vexilo-bench) and is reused.
# Every benchmark runs, whatever the ones before it gave; the script ends with
# a table of each benchmark's figures against their targets, and its status
# is 1 when any benchmark failed or missed a target.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/preparar.sh"
construir "$RAIZ/build"
# Qt's note about a missing runtime folder is noise in a report.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
SALIDAS="$(mktemp -d)"
trap 'rm -rf "$SALIDAS"' EXIT
DATOS="${VEXILO_BENCH_DIR:-/tmp/vexilo-bench}"
mkdir -p "$DATOS"
GEN="/usr/bin/python3 $RAIZ/tools/generador_cfdi.py"

genera() {  # genera SUBCOMANDO DESTINO N [OPCIONES...]
  if [ ! -f "$2/.completo-$3" ]; then
    rm -rf "$2"; mkdir -p "$2"
    $GEN "$1" "$2" --archivos "$3" --semilla 7 "${@:4}"
    touch "$2/.completo-$3"
  fi
}

casos=("$@")
[ ${#casos[@]} -gt 0 ] || casos=(lectura busqueda tablas arranque correo pdf suma anual auditoria estado)
corre() {  # corre CASO: one benchmark, its output on the screen and kept
  local c="$1"
  case "$c" in
    lectura)
      genera recibos "$DATOS/recibos10k" 10000
      "$RAIZ/build/bench_lectura" "$DATOS/recibos10k" 10000
      # Receipts of the same mix as CFDI 3.3 and as CFDI 4.0: reading 4.0 must cost what 3.3 does.
      for v in 33 40; do
        genera recibos "$DATOS/recibos$v-10k" 10000 --cfdi "${v:0:1}.${v:1:1}"
        echo "-- CFDI ${v:0:1}.${v:1:1}"
        "$RAIZ/build/bench_lectura" "$DATOS/recibos$v-10k" 10000
      done ;;
    busqueda)
      genera arbol "$DATOS/arbol100k" 100000
      if [ -x "$RAIZ/tools/bench_busqueda.sh" ]; then
        "$RAIZ/tools/bench_busqueda.sh" "$DATOS/arbol100k"
      else
        "$RAIZ/build/bench_busqueda" "$DATOS/arbol100k"
      fi ;;
    tablas)
      genera recibos "$DATOS/recibos100k" 100000
      "$RAIZ/build/bench_tablas" "$DATOS/recibos100k" ;;
    suma)
      genera recibos "$DATOS/recibos100k" 100000
      "$RAIZ/build/bench_suma" "$DATOS/recibos100k" ;;
    anual)
      # 100,000 receipts of one year, 50 for each of 2,000 employees.
      if [ ! -f "$DATOS/anual100k/.completo-100000" ]; then
        rm -rf "$DATOS/anual100k"
        $GEN anual "$DATOS/anual100k" --empleados 2000 --recibos 50 --semilla 7
        touch "$DATOS/anual100k/.completo-100000"
      fi
      "$RAIZ/build/bench_anual" "$DATOS/anual100k" ;;
    auditoria)
      genera recibos "$DATOS/recibos100k" 100000
      "$RAIZ/build/bench_auditoria" "$DATOS/recibos100k" ;;
    arranque)
      [ -x "$RAIZ/build/bench_arranque" ] && QT_QPA_PLATFORM=offscreen "$RAIZ/build/bench_arranque" "$RAIZ/muestras" ;;
    correo)
      genera recibos "$DATOS/recibos500" 500
      "$RAIZ/build/bench_correo" "$DATOS/recibos500" "$RAIZ/tests/mail/servidor_smtp.py" 500 ;;
    pdf)
      genera recibos "$DATOS/recibos1k" 1000
      QT_QPA_PLATFORM=offscreen "$RAIZ/build/bench_pdf" "$DATOS/recibos1k" 1000 ;;
    estado)
      # 10,000 asked of a local server answering after 5 ms; 100,000 all cached.
      genera recibos "$DATOS/recibos10k" 10000
      genera recibos "$DATOS/recibos100k" 100000
      "$RAIZ/build/bench_estado" "$DATOS/recibos10k" "$DATOS/recibos100k" "$RAIZ/tests/estado/servidor_sat.py" ;;
    *) echo "benchmark desconocido: $c" >&2; return 2 ;;
  esac
}

fallos=0
declare -A estados
for c in "${casos[@]}"; do
  echo "== $c"
  set +e
  ( set -e; corre "$c" ) 2>&1 | tee "$SALIDAS/$c.txt"
  estados[$c]=${PIPESTATUS[0]}
  set -e
  grep -q 'NO CUMPLE\|(meta[^)]*) NO$\| NO$' "$SALIDAS/$c.txt" && estados[$c]="${estados[$c]}, meta no cumplida"
  [ "${estados[$c]}" = 0 ] || fallos=1
done

echo
echo "== Resumen: cifras contra sus metas"
for c in "${casos[@]}"; do
  printf '%-10s estado %s\n' "$c" "${estados[$c]}"
  grep -i 'meta\|cumple' "$SALIDAS/$c.txt" | sed 's/^ */    /' || echo "    (sin metas que comparar)"
done
exit "$fallos"
