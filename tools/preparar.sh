#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks (quiet when everything is there)
# and builds the project into build/.  Sourced by ejecutar.sh and pruebas.sh.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PAQUETES=(
  # build
  cmake g++ make pkg-config zlib1g-dev
  qt6-base-dev libqscintilla2-qt6-dev qtkeychain-qt6-dev libpoppler-qt6-dev
  libxml2-dev libxslt1-dev libqpdf-dev libqrencode-dev libzip-dev
  libvmime-dev libgnutls28-dev nlohmann-json3-dev fonts-dejavu-core
  # the status cache's SQLite driver for Qt SQL
  libqt6sql6-sqlite
  # tests
  libgtest-dev poppler-utils zbar-tools unzip locales clang-format
  python3-openpyxl python3-aiosmtpd python3-cryptography
  # the Debian package and its checks (tools/prueba_paquete.sh)
  dpkg-dev file lintian desktop-file-utils appstream man-db
)

faltan=()
for p in "${PAQUETES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    faltan+=("$p")
  fi
done
if ((${#faltan[@]})); then
  echo "Instalando: ${faltan[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # Another package manager holding the lock (an update running in the
  # background) is waited for, up to ten minutes, instead of failing.
  ESPERA=(-o DPkg::Lock::Timeout=600)
  if command -v fuser >/dev/null && $SUDO fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
    echo "Otro gestor de paquetes está trabajando; se espera a que termine (hasta 10 minutos)."
  fi
  $SUDO apt-get "${ESPERA[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${ESPERA[@]}" install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
fi

# A comma-decimal locale for the locale-independence tests.  es_MX itself
# writes decimals with a point, so es_ES (comma) is generated as well.
for loc in es_MX es_ES; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf8$"; then
    if [ "$(id -u)" -eq 0 ] && [ -f /etc/locale.gen ]; then
      sed -i "s/^# *${loc}.UTF-8 UTF-8/${loc}.UTF-8 UTF-8/" /etc/locale.gen
      grep -q "^${loc}.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" >> /etc/locale.gen
      locale-gen >/dev/null 2>&1 || true
    fi
  fi
done

# construir DIR [opciones de cmake...]
construir() {
  local dir="$1"; shift
  cmake -S "$RAIZ" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)" -- --no-print-directory
}
