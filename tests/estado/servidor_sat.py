#!/usr/bin/python3
"""The CFDI status service's SOAP endpoint for the tests, on 127.0.0.1 at a
free port, answering from a table.

  servidor_sat.py --tabla TABLA.json --registro REGISTRO [--retraso MS]
      [--cert PEM --llave KEY]
      prints "LISTO port" once listening; ends when its standard input closes.

TABLA maps a UUID (capitals) to what is answered for it:
  {"CodigoEstatus": ..., "Estado": ..., ...}   the ConsultaResult children
  {"http500": N, ...}    HTTP 500 for the first N requests, then the answer
  {"corta": N, ...}      the connection closed unanswered for the first N
  {"mudo": true}         the reply never comes
  {"crudo": "text"}      that body, as it is
A UUID not in the table gets the entry "*" when there is one, else
"N - 602: Comprobante no encontrado.".
Every request appends one line to REGISTRO: the expression received.
"""

import argparse
import html
import http.server
import json
import re
import ssl
import sys
import threading
import time

SOBRE = ('<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>'
         '<ConsultaResponse xmlns="http://tempuri.org/"><ConsultaResult '
         'xmlns:a="http://schemas.datacontract.org/2004/07/Sat.Cfdi.Negocio.ConsultaCfdi.Servicio">'
         '{}</ConsultaResult></ConsultaResponse></s:Body></s:Envelope>')
CAMPOS = ("CodigoEstatus", "EsCancelable", "Estado", "EstatusCancelacion", "ValidacionEFOS")
NO_ENCONTRADO = {"CodigoEstatus": "N - 602: Comprobante no encontrado.", "Estado": "No Encontrado"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tabla", required=True)
    ap.add_argument("--registro", required=True)
    ap.add_argument("--retraso", type=float, default=0)
    ap.add_argument("--cert")
    ap.add_argument("--llave")
    args = ap.parse_args()
    with open(args.tabla, encoding="utf-8") as f:
        tabla = {k.upper(): v for k, v in json.load(f).items()}
    vistos = {}
    candado = threading.Lock()
    registro = open(args.registro, "a", encoding="utf-8")

    class Manejador(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        disable_nagle_algorithm = True  # headers and body leave at once

        def log_message(self, *a):
            pass

        def responde(self, codigo, cuerpo):
            datos = cuerpo.encode("utf-8")
            self.send_response(codigo)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(datos)))
            self.end_headers()
            self.wfile.write(datos)

        def do_POST(self):
            cuerpo = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode("utf-8")
            m = re.search(r"<c:expresionImpresa>(.*)</c:expresionImpresa>", cuerpo, re.S)
            expresion = html.unescape(m.group(1)) if m else ""
            u = re.search(r"id=([0-9A-Fa-f-]{36})", expresion)
            uuid = u.group(1).upper() if u else ""
            with candado:
                registro.write(expresion + "\n")
                registro.flush()
                vistos[uuid] = vistos.get(uuid, 0) + 1
                n = vistos[uuid]
            if self.headers.get("SOAPAction") != "http://tempuri.org/IConsultaCFDIService/Consulta":
                return self.responde(400, "falta SOAPAction")
            if args.retraso:
                time.sleep(args.retraso / 1000)
            caso = tabla.get(uuid, tabla.get("*", NO_ENCONTRADO))
            if caso.get("mudo"):
                time.sleep(3600)
                return
            if n <= caso.get("corta", 0):
                self.close_connection = True
                return
            if n <= caso.get("http500", 0):
                return self.responde(500, "<error/>")
            if "crudo" in caso:
                return self.responde(200, caso["crudo"])
            hijos = "".join("<a:{0}>{1}</a:{0}>".format(c, html.escape(caso[c])) for c in CAMPOS if c in caso)
            self.responde(200, SOBRE.format(hijos))

    servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
    servidor.daemon_threads = True
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.llave)
        servidor.socket = ctx.wrap_socket(servidor.socket, server_side=True)
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    print("LISTO", servidor.server_address[1], flush=True)
    sys.stdin.read()
    servidor.shutdown()


if __name__ == "__main__":
    main()
