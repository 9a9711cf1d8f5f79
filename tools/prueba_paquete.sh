#!/usr/bin/env bash
# The Debian package and the install as a user gets them: builds the package
# from a built tree (default build/), unpacks it into a temporary root and
# runs the unpacked programs from another folder on corpus files, comparing
# with the build's own output; an install to another prefix likewise; then
# lintian, desktop-file-validate, appstreamcli and man on what it holds.
#   bash tools/prueba_paquete.sh [CARPETA_DE_CONSTRUCCION]
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CONS="$(cd "${1:-$RAIZ/build}" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
falla() { echo "prueba_paquete: $*" >&2; exit 1; }

(cd "$CONS" && cpack -G DEB -B "$TMP/cpack" >/dev/null)
DEB=$(ls "$TMP"/cpack/vexilo-xml_*.deb)
dpkg-deb -x "$DEB" "$TMP/raiz"
cmake --install "$CONS" --prefix "$TMP/prefijo" >/dev/null

ID=io.github.vexilo.VexiloXML
for f in usr/bin/vexilo usr/bin/vexilo-xml \
         usr/share/vexilo-xml/catalogos/TipoPercepcion.txt usr/share/vexilo-xml/xslt/cadenaoriginal33.xslt \
         usr/share/vexilo-xml/imagenes/cfdv33.png \
         usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/vexilo-xml.svg \
         usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/vexilo-xml.png \
         usr/share/man/man1/vexilo.1.gz usr/share/man/man1/vexilo-xml.1.gz \
         usr/share/bash-completion/completions/vexilo \
         usr/share/doc/vexilo-xml/copyright usr/share/doc/vexilo-xml/changelog.gz; do
  [ -e "$TMP/raiz/$f" ] || falla "falta $f en el paquete"
done
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6core6' || falla "Depends sin las bibliotecas de los binarios"

# Corpus files (the real ones when ../shared is there) read from a folder
# that is neither the build's nor the package's.
mapfile -t XML < <(
  { find "$RAIZ/../shared/corpus/real" -name '*.xml' 2>/dev/null | sort || true
    find "$RAIZ/muestras" -name '*.xml' | sort | head -n 20; })
[ "${#XML[@]}" -ge 10 ] || falla "faltan XML de prueba"
mkdir "$TMP/otra"
cd "$TMP/otra"
unset VEXILO_DIR_DATOS
for instalado in "$TMP/raiz/usr/bin/vexilo" "$TMP/prefijo/bin/vexilo"; do
  "$CONS/vexilo" leer "${XML[@]}" > "$TMP/leer.esperado" 2>/dev/null || true
  "$instalado" leer "${XML[@]}" > "$TMP/leer.obtenido" 2>/dev/null || true
  cmp -s "$TMP/leer.esperado" "$TMP/leer.obtenido" || falla "$instalado leer difiere de la construcción"
  for x in "${XML[@]}"; do
    esperado=$("$CONS/vexilo" cadena "$x" 2>&1 || true)
    obtenido=$("$instalado" cadena "$x" 2>&1 || true)
    [ "$esperado" = "$obtenido" ] || falla "$instalado cadena $x difiere de la construcción"
    case "$obtenido" in *"|error"*) falla "$instalado cadena $x: |error" ;; esac
  done
done

# Every command of the program has its block in the manual page and its
# entry in the completion.
PAGINA=$(zcat "$TMP/raiz/usr/share/man/man1/vexilo.1.gz")
COMPLETADO="$TMP/raiz/usr/share/bash-completion/completions/vexilo"
for c in $("$CONS/vexilo" --help | awk '$1 == "vexilo" { print $2 }'); do
  grep -qx "\.SS $c" <<<"$PAGINA" || falla "vexilo.1 no describe el comando $c"
  grep -q "^ *\[$c\]=" "$COMPLETADO" || falla "el completado no conoce el comando $c"
done

# The manual pages name the data folder of the tree they were installed in.
for p in vexilo vexilo-xml; do
  zgrep -q '/usr/share/vexilo-xml' "$TMP/raiz/usr/share/man/man1/$p.1.gz" \
    || falla "$p.1 del paquete no nombra /usr/share/vexilo-xml"
  zgrep -q "$TMP/prefijo/share/vexilo-xml" "$TMP/prefijo/share/man/man1/$p.1.gz" \
    || falla "$p.1 instalado en otro prefijo no nombra su carpeta de datos"
done

for p in vexilo vexilo-xml; do
  avisos=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
             "$TMP/raiz/usr/share/man/man1/$p.1.gz" 2>&1 >/dev/null)
  [ -z "$avisos" ] || falla "man $p: $avisos"
done
desktop-file-validate "$TMP/raiz/usr/share/applications/$ID.desktop"
appstreamcli validate --no-net --no-color "$TMP/raiz/usr/share/metainfo/$ID.metainfo.xml" >/dev/null
lintian --fail-on error --suppress-tags-from-file /dev/null "$DEB" 2>/dev/null || falla "lintian encontró errores"
echo "prueba_paquete: $(basename "$DEB") correcto"
