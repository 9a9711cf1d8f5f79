#!/usr/bin/env bash
# Set-up, build, then open the program on the bundled sample folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/preparar.sh"
construir "$RAIZ/build"
if [ -x "$RAIZ/build/vexilo-xml" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$RAIZ/build/vexilo-xml" --carpeta "$RAIZ/muestras"
fi
# Without a display, a short summary of what the reader makes of the samples:
# one line per receipt, the totals of the Sum, and how to open the window.
find "$RAIZ/muestras" -name '*.xml' -print0 | sort -z > "$RAIZ/build/muestras.lista0"
/usr/bin/python3 - "$RAIZ/build/vexilo" "$RAIZ/build/muestras.lista0" "$RAIZ" <<'PY'
import json, os, subprocess, sys
vexilo, lista, raiz = sys.argv[1:]
def corre(*args):
    return subprocess.run([vexilo, *args, "--lista0", lista], capture_output=True, text=True).stdout
filas, fallidos = [], []
for linea in corre("leer").splitlines():
    d = json.loads(linea)
    ruta = os.path.relpath(d.get("archivo", ""), os.path.join(raiz, "muestras"))
    if "error" in d:
        fallidos.append((ruta, d["error"]))
    elif d.get("EsNomina"):
        periodo = f'{d.get("Fecha_Inicio", "")} a {d.get("Fecha_Fin", "")}'
        filas.append((ruta, d.get("Nombre", ""), periodo, d.get("Total", "")))
ancho = max([len(f[0]) for f in filas] + [7])
print(f'{"Archivo":<{ancho}}  {"Empleado":<32}  {"Periodo":<24}  {"Neto":>12}')
for ruta, nombre, periodo, neto in filas:
    print(f"{ruta:<{ancho}}  {nombre[:32]:<32}  {periodo:<24}  {neto:>12}")
suma = json.loads(corre("sumar", "--json") or "{}")
t = suma.get("totales", {})
print()
print(f'{suma.get("archivos", 0)} archivos, {suma.get("leidos", 0)} leídos, {len(filas)} recibos de nómina')
if t:
    p = t.get("PercepcionesGravado", 0) + t.get("PercepcionesExento", 0)
    dd = t.get("DeduccionesGravado", 0) + t.get("DeduccionesExento", 0)
    print(f"Percepciones: {p:,.2f}   Deducciones: {dd:,.2f}")
for ruta, motivo in fallidos:
    print(f"No se pudo leer {ruta}: {motivo}")
print()
print("Para abrir la ventana en un escritorio: build/vexilo-xml --carpeta muestras")
print("La línea de órdenes: build/vexilo --help")
PY
