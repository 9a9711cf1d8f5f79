#!/usr/bin/env bash
# Lays out every C++ source of the project with clang-format (.clang-format).
#   bash tools/formato.sh             rewrites the files in place
#   bash tools/formato.sh --revisar   changes nothing; lists the files whose
#                                     layout differs and exits 1 if any does
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RAIZ"
FORMATO="${CLANG_FORMAT:-clang-format}"
mapfile -t archivos < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--revisar" ]; then
  distintos=()
  for f in "${archivos[@]}"; do
    "$FORMATO" --style=file "$f" | cmp -s - "$f" || distintos+=("$f")
  done
  if ((${#distintos[@]})); then
    printf 'Formato distinto de .clang-format (corrija con: bash tools/formato.sh):\n' >&2
    printf '  %s\n' "${distintos[@]}" >&2
    exit 1
  fi
  exit 0
fi
"$FORMATO" --style=file -i "${archivos[@]}"
