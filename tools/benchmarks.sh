#!/usr/bin/env bash
# Builds the project and runs every benchmark over generated data.
#   bash tools/benchmarks.sh [lectura|busqueda|tablas|arranque|correo|pdf|suma|anual|auditoria|estado|js ...]
# Data goes to $VEXILO_BENCH_DIR (default /tmp/vexilo-bench) and is reused.
# $VEXILO_PDF_ANTERIOR may name another vexilo program (an older build) that
# the "js" case times as well, beside today's.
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
[ ${#casos[@]} -gt 0 ] || casos=(lectura busqueda tablas arranque correo pdf suma anual auditoria estado js)

mide() {  # mide REGISTRO ORDEN...: one run of ORDEN, its output into REGISTRO;
  # prints "RELOJ CPU ESTADO" (seconds of wall time, user+system seconds of
  # the child and all it waited for, exit status).
  /usr/bin/python3 -c '
import os, sys, time
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
inicio = time.monotonic()
pid = os.posix_spawnp(sys.argv[2], sys.argv[2:], os.environ,
                      file_actions=[(os.POSIX_SPAWN_DUP2, fd, 1), (os.POSIX_SPAWN_DUP2, fd, 2)])
_, estado, uso = os.wait4(pid, 0)
reloj = time.monotonic() - inicio
print(f"{reloj:.3f} {uso.ru_utime + uso.ru_stime:.3f} {os.waitstatus_to_exitcode(estado)}")
' "$@"
}

# The "js" case: `vexilo pdf` against @nodecfdi/cfdi-to-pdf (bench/js, one
# Node.js process) over the same 200 CFDI 3.3 and 4.0 receipts, one PDF per
# receipt into a folder, best of 3 rounds.  Targets: at most 0.35 times the
# library's wall time and 0.40 times its CPU time.  Without node and npm, or
# when the library does not install (no network), it is left out with status 0.
compara_js() {
  local js="$DATOS/js" t="$SALIDAS/js"
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "js: omitido, sin medir contra su meta: no hay node o npm"
    return 0
  fi
  # The library lives in the data folder, installed again when the lock changes.
  mkdir -p "$js"
  if [ ! -d "$js/node_modules" ] || ! cmp -s "$RAIZ/bench/js/package-lock.json" "$js/package-lock.json"; then
    rm -rf "$js/node_modules" "$js/package-lock.json"
    cp "$RAIZ/bench/js/package.json" "$RAIZ/bench/js/package-lock.json" "$js/"
    if ! (cd "$js" && npm ci --no-audit --no-fund --loglevel=error --fetch-retries=1 --fetch-timeout=60000 >"$SALIDAS/npm.txt" 2>&1); then
      tail -n 5 "$SALIDAS/npm.txt"
      rm -rf "$js/node_modules" "$js/package-lock.json"
      echo "js: omitido, sin medir contra su meta: npm ci no pudo instalar la biblioteca (¿sin red?)"
      return 0
    fi
  fi
  cp "$RAIZ/bench/js/pdf_lote.mjs" "$js/"

  # 100 receipts of each version; the seeds differ so that no UUID repeats.
  genera recibos "$DATOS/recibos33-100" 100 --cfdi 3.3
  genera recibos "$DATOS/recibos40-100" 100 --cfdi 4.0 --semilla 8
  mkdir -p "$t/recibos"
  local v f
  for v in 33 40; do
    for f in "$DATOS/recibos$v-100"/*.xml; do ln -s "$f" "$t/recibos/${v}_${f##*/}"; done
  done
  # A first run of the library: a receipt it gives no PDF of (pdfinfo counts
  # no page) is left out of both sides, so that no error path is timed.
  node "$js/pdf_lote.mjs" "$t/recibos" "$t/prueba" >"$t/prueba.txt" 2>&1 || true
  local fuera=0 paginas
  for f in "$t/recibos"/*.xml; do
    f="${f##*/}"
    paginas="$(pdfinfo "$t/prueba/${f%.xml}.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}' || true)"
    if [ "${paginas:-0}" -lt 1 ]; then
      rm "$t/recibos/$f"
      fuera=$((fuera + 1))
    fi
  done
  local n
  n="$(find "$t/recibos" -name '*.xml' | wc -l)"
  if [ "$fuera" -gt 0 ]; then
    echo "la biblioteca no dio PDF de $fuera de $((n + fuera)) recibos; quedan fuera de ambos lados:"
    grep -E '^[^ ]+\.xml: ' "$t/prueba.txt" | head -n 5 || true
  fi
  if [ "$n" -eq 0 ]; then
    echo "js: omitido, sin medir contra su meta: la biblioteca no dio ningún PDF"
    return 0
  fi
  rm -rf "$t/prueba"

  # Rounds of each side in turn, every one into an empty folder (vexilo pdf
  # never replaces a PDF); settings of its own, so pdf_cfg.txt is the default.
  local lados=(vexilo js) ronda lado medida reloj cpu estado
  [ -n "${VEXILO_PDF_ANTERIOR:-}" ] && lados+=(anterior)
  declare -A mejorReloj mejorCpu
  export VEXILO_DIR_CONFIGURACION="$t/config" QT_QPA_PLATFORM=offscreen
  for ronda in 1 2 3; do
    for lado in "${lados[@]}"; do
      rm -rf "$t/pdf"
      case "$lado" in
        vexilo) medida="$(mide "$t/$lado.txt" "$RAIZ/build/vexilo" pdf --carpeta "$t/pdf" "$t/recibos"/*.xml)" ;;
        anterior) medida="$(mide "$t/$lado.txt" "$VEXILO_PDF_ANTERIOR" pdf --carpeta "$t/pdf" "$t/recibos"/*.xml)" ;;
        js) medida="$(mide "$t/$lado.txt" node "$js/pdf_lote.mjs" "$t/recibos" "$t/pdf")" ;;
      esac
      read -r reloj cpu estado <<<"$medida"
      if [ "$estado" != 0 ] || [ "$(find "$t/pdf" -name '*.pdf' | wc -l)" -ne "$n" ]; then
        tail -n 5 "$t/$lado.txt"
        echo "js: $lado terminó con estado $estado y $(find "$t/pdf" -name '*.pdf' | wc -l) PDF de $n" >&2
        return 1
      fi
      if [ -z "${mejorReloj[$lado]:-}" ] || LC_ALL=C awk -v a="$reloj" -v b="${mejorReloj[$lado]}" 'BEGIN {exit !(a < b)}'; then
        mejorReloj[$lado]="$reloj"
      fi
      if [ -z "${mejorCpu[$lado]:-}" ] || LC_ALL=C awk -v a="$cpu" -v b="${mejorCpu[$lado]}" 'BEGIN {exit !(a < b)}'; then
        mejorCpu[$lado]="$cpu"
      fi
    done
  done

  declare -A nombres=([vexilo]="vexilo pdf" [js]="cfdi-to-pdf (Node.js)" [anterior]="${VEXILO_PDF_ANTERIOR:-}")
  for lado in "${lados[@]}"; do
    LC_ALL=C awk -v q="${nombres[$lado]}" -v n="$n" -v r="${mejorReloj[$lado]}" -v c="${mejorCpu[$lado]}" \
      'BEGIN {printf "%s: %d recibos en %.2f s de reloj, %.2f s de CPU (lo mejor de 3 rondas)\n", q, n, r, c}'
  done
  if [ -n "${VEXILO_PDF_ANTERIOR:-}" ]; then
    LC_ALL=C awk -v r="${mejorReloj[anterior]}" -v c="${mejorCpu[anterior]}" -v jr="${mejorReloj[js]}" -v jc="${mejorCpu[js]}" \
      'BEGIN {printf "el anterior: %.2fx el reloj de la biblioteca, %.2fx su CPU\n", r / jr, c / jc}'
  fi
  LC_ALL=C awk -v r="${mejorReloj[vexilo]}" -v c="${mejorCpu[vexilo]}" -v jr="${mejorReloj[js]}" -v jc="${mejorCpu[js]}" '
    function linea(que, razon, meta) {
      printf "vexilo pdf contra cfdi-to-pdf, %s: %.2fx (meta <= %.2fx): %s\n", que, razon, meta,
        razon <= meta ? "cumple" : "NO CUMPLE"
      return razon <= meta
    }
    BEGIN {
      bien = linea("reloj", r / jr, 0.35)
      bien = linea("CPU", c / jc, 0.40) && bien
      exit !bien
    }'
}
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
    js)
      compara_js ;;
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
