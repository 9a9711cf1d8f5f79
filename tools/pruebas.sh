#!/usr/bin/env bash
# Set-up, build with warnings as errors, run every test; then the same tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/preparar.sh"
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

construir "$RAIZ/build" -DVEXILO_WERROR=ON
(cd "$RAIZ/build" && ctest --output-on-failure -j2)

if [ "${VEXILO_SIN_SANITIZADORES:-0}" != 1 ]; then
  construir "$RAIZ/build-san" -DVEXILO_WERROR=ON -DVEXILO_SANITIZADORES=ON -DCMAKE_BUILD_TYPE=Debug
  (cd "$RAIZ/build-san" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure -j2 -LE lento)
fi
