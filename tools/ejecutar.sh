#!/usr/bin/env bash
# Set-up, build, then open the program on the bundled sample folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/preparar.sh"
construir "$RAIZ/build"
if [ -x "$RAIZ/build/vexilo-xml" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$RAIZ/build/vexilo-xml" --carpeta "$RAIZ/muestras"
fi
# Without a display, show what the reader makes of the samples.  One sample is
# a deliberately truncated download, so a non-zero status here is expected.
find "$RAIZ/muestras" -name '*.xml' | sort | xargs "$RAIZ/build/vexilo" leer || true
