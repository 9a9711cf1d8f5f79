#!/usr/bin/env bash
# Set-up, layout check, build with warnings as errors and every test, the
# Debian package built, unpacked and checked; then
# the same tests under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; then the tests of the work done on worker
# threads under ThreadSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/preparar.sh"
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT


# etapa NOMBRE ORDEN...: runs one stage and says how long it took.
INICIO=$SECONDS
etapa() {
  local nombre="$1" t0=$SECONDS; shift
  echo "== $nombre"
  "$@"
  printf '== %s: %d min %02d s (total %d min %02d s)\n' "$nombre" $(((SECONDS - t0) / 60)) $(((SECONDS - t0) % 60)) \
    $(((SECONDS - INICIO) / 60)) $(((SECONDS - INICIO) % 60))
}

etapa "formato" bash "$RAIZ/tools/formato.sh" --revisar

etapa "compilación Release" construir "$RAIZ/build" -DVEXILO_WERROR=ON
# One test more than cores: the tests wait on timers, servers and child
# programs about as much as they compute.
PRUEBAS_A_LA_VEZ=$(($(nproc) + 1))
etapa "pruebas Release" bash -c 'cd "$1" && ctest --output-on-failure -j"$2"' _ "$RAIZ/build" "$PRUEBAS_A_LA_VEZ"
etapa "paquete Debian" bash "$RAIZ/tools/prueba_paquete.sh" "$RAIZ/build"

if [ "${VEXILO_SIN_SANITIZADORES:-0}" != 1 ]; then
  # The sanitizer builds compile only what their stage runs: no benchmarks;
  # and with line tables only (-g1), which is all their reports use, for a
  # seventh less compile time.
  etapa "compilación ASan/UBSan" construir "$RAIZ/build-san" -DVEXILO_WERROR=ON -DVEXILO_SANITIZADORES=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEXILO_BENCH=OFF
  etapa "pruebas ASan/UBSan" bash -c 'cd "$1/build-san" &&
     ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS="suppressions=$1/tools/sanitizadores/fugas.supp:print_suppressions=0" \
     UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure -j"$2"' _ "$RAIZ" "$PRUEBAS_A_LA_VEZ"

  # Only what runs on worker threads: the scan, table fills and exports, the
  # Sum, the batch PDF and the mailing run (tests labelled "hilos").
  cmake -S "$RAIZ" -B "$RAIZ/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DVEXILO_WERROR=ON -DVEXILO_TSAN=ON -DVEXILO_BENCH=OFF >/dev/null
  etapa "compilación ThreadSanitizer" cmake --build "$RAIZ/build-tsan" -j"$(nproc)" --target vexilo pruebas_hilos -- \
    --no-print-directory
  etapa "pruebas ThreadSanitizer" bash -c 'cd "$1/build-tsan" &&
     TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$1/tools/sanitizadores/hilos.supp" \
     ctest --output-on-failure -j"$2" -L hilos' _ "$RAIZ" "$PRUEBAS_A_LA_VEZ"
fi
