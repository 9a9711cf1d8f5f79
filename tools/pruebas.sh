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

bash "$RAIZ/tools/formato.sh" --revisar

construir "$RAIZ/build" -DVEXILO_WERROR=ON
(cd "$RAIZ/build" && ctest --output-on-failure -j2)
bash "$RAIZ/tools/prueba_paquete.sh" "$RAIZ/build"

if [ "${VEXILO_SIN_SANITIZADORES:-0}" != 1 ]; then
  construir "$RAIZ/build-san" -DVEXILO_WERROR=ON -DVEXILO_SANITIZADORES=ON -DCMAKE_BUILD_TYPE=Debug
  (cd "$RAIZ/build-san" &&
     ASAN_OPTIONS=detect_leaks=1 \
     LSAN_OPTIONS="suppressions=$RAIZ/tools/sanitizadores/fugas.supp:print_suppressions=0" \
     UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure -j2)

  # Only what runs on worker threads: the scan, table fills and exports, the
  # Sum, the batch PDF and the mailing run (tests labelled "hilos").
  cmake -S "$RAIZ" -B "$RAIZ/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXILO_WERROR=ON -DVEXILO_TSAN=ON >/dev/null
  cmake --build "$RAIZ/build-tsan" -j"$(nproc)" --target vexilo pruebas_hilos -- --no-print-directory
  (cd "$RAIZ/build-tsan" &&
     TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$RAIZ/tools/sanitizadores/hilos.supp" \
     ctest --output-on-failure -j2 -L hilos)
fi
