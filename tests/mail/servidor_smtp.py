#!/usr/bin/python3
"""SMTP server for the mail tests, on 127.0.0.1 at a free port.

  servidor_smtp.py ca DIR
      writes a throw-away authority (ca.pem), a server certificate it signs
      for localhost and 127.0.0.1 (servidor.pem, servidor.key), and a second
      pair from an authority nobody trusts (ajeno.pem, ajeno.key).
  servidor_smtp.py servidor --salida DIR [--tls no|starttls|implicito]
      [--cert PEM --llave KEY] [--usuario U --password P] [--rechaza ADDR]...
      [--mudo] [--guion auth334|mudo_tras_datos|corta_en_datos]
      [--descarta] [--direccion IP] [--smtputf8]
      prints "LISTO port" once listening (on 127.0.0.1 unless --direccion);
      each message received becomes DIR/NNNN.json (envelope, decoded
      headers, every part with its bytes in base64), and every byte the
      clients sent (after TLS, decrypted) goes to DIR/trafico.bin.  --mudo
      accepts connections and never says a word; --guion plays a hostile
      server (see Guion); --smtputf8 offers SMTPUTF8.
      Ends when its standard input closes.
"""

import argparse
import asyncio
import base64
import datetime
import email
import email.policy
import ipaddress
import json
import os
import socket
import ssl
import sys
import threading


def genera_ca(carpeta):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID, ExtendedKeyUsageOID

    ahora = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(days=1)
    fin = ahora + datetime.timedelta(days=30)

    def nombre(cn):
        return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, cn)])

    def escribe(ruta, datos):
        with open(os.path.join(carpeta, ruta), "wb") as f:
            f.write(datos)

    def autoridad(cn):
        llave = ec.generate_private_key(ec.SECP256R1())
        cert = (x509.CertificateBuilder().subject_name(nombre(cn)).issuer_name(nombre(cn))
                .public_key(llave.public_key()).serial_number(x509.random_serial_number())
                .not_valid_before(ahora).not_valid_after(fin)
                .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
                .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                             content_commitment=False, key_encipherment=False,
                                             data_encipherment=False, key_agreement=False,
                                             encipher_only=False, decipher_only=False), critical=True)
                .sign(llave, hashes.SHA256()))
        return llave, cert

    def servidor(ca_llave, ca_cert):
        llave = ec.generate_private_key(ec.SECP256R1())
        cert = (x509.CertificateBuilder().subject_name(nombre("localhost")).issuer_name(ca_cert.subject)
                .public_key(llave.public_key()).serial_number(x509.random_serial_number())
                .not_valid_before(ahora).not_valid_after(fin)
                .add_extension(x509.SubjectAlternativeName([
                    x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
                .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
                .sign(ca_llave, hashes.SHA256()))
        return llave, cert

    pem = serialization.Encoding.PEM
    for prefijo, cn in (("", "Autoridad de pruebas"), ("ajeno", "Autoridad desconocida")):
        ca_llave, ca_cert = autoridad(cn)
        llave, cert = servidor(ca_llave, ca_cert)
        nombre_cert = prefijo or "servidor"
        if not prefijo:
            escribe("ca.pem", ca_cert.public_bytes(pem))
        escribe(nombre_cert + ".pem", cert.public_bytes(pem))
        escribe(nombre_cert + ".key", llave.private_bytes(pem, serialization.PrivateFormat.PKCS8,
                                                          serialization.NoEncryption()))


def describe(contenido, envelope):
    msg = email.message_from_bytes(contenido, policy=email.policy.default)
    partes = []
    for p in msg.walk():
        if p.is_multipart():
            continue
        datos = p.get_payload(decode=True) or b""
        partes.append({
            "tipo": p.get_content_type(),
            "archivo": p.get_filename(),
            "disposicion": p.get_content_disposition(),
            "datos": base64.b64encode(datos).decode("ascii"),
            "texto": p.get_content() if p.get_content_maintype() == "text" else None,
        })
    return {
        "de_sobre": envelope.mail_from,
        "para_sobre": envelope.rcpt_tos,
        "asunto": str(msg.get("Subject", "")),
        "de": str(msg.get("From", "")),
        "para": str(msg.get("To", "")),
        "cc": str(msg.get("Cc", "")),
        "tiene_bcc": "Bcc" in msg,
        "fecha": str(msg.get("Date", "")),
        "id": str(msg.get("Message-ID", "")),
        "tipo": msg.get_content_type(),
        "partes": partes,
    }


class Buzon:
    def __init__(self, salida, rechaza, descarta=False):
        self.salida = salida
        self.descarta = descarta
        self.rechaza = set(rechaza)
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.rechaza:
            return "550 5.1.1 Buzon inexistente: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        if self.descarta:
            return "250 Message accepted for delivery"
        d = describe(envelope.original_content or envelope.content, envelope)
        ruta = os.path.join(self.salida, "%04d.json" % self.n)
        with open(ruta + ".tmp", "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False)
        os.replace(ruta + ".tmp", ruta)
        return "250 Message accepted for delivery"


class Mudo(asyncio.Protocol):
    def connection_made(self, transport):
        self.transport = transport


class Guion(asyncio.Protocol):
    """A server that misbehaves on purpose, one way per run:
    auth334         offers AUTH LOGIN PLAIN and answers every line after
                    AUTH with "334", never with a verdict;
    mudo_tras_datos takes the message data and never answers its end;
    corta_en_datos  drops the connection once the message data starts.
    Every byte received goes to trafico.bin."""

    def __init__(self, modo, salida):
        self.modo, self.salida = modo, salida
        self.buffer, self.en_auth, self.en_datos = b"", False, False

    def connection_made(self, transport):
        self.transport = transport
        transport.write(b"220 prueba.local ESMTP\r\n")

    def data_received(self, datos):
        with open(os.path.join(self.salida, "trafico.bin"), "ab") as f:
            f.write(datos)
        self.buffer += datos
        while b"\r\n" in self.buffer and not self.transport.is_closing():
            linea, self.buffer = self.buffer.split(b"\r\n", 1)
            self.linea(linea)

    def linea(self, linea):
        orden = linea.split(b" ", 1)[0].upper()
        if self.en_datos:
            if self.modo == "corta_en_datos":
                self.transport.abort()
            elif linea == b".":
                self.en_datos = False  # and nothing said
            return
        if self.en_auth:
            self.transport.write(b"334 \r\n")
        elif orden == b"EHLO":
            auth = b"250-AUTH LOGIN PLAIN\r\n" if self.modo == "auth334" else b""
            self.transport.write(b"250-prueba.local\r\n" + auth + b"250 8BITMIME\r\n")
        elif orden == b"AUTH":
            self.en_auth = True
            self.transport.write(b"334 VXNlcm5hbWU6\r\n")
        elif orden == b"DATA":
            self.en_datos = True
            self.transport.write(b"354 Adelante\r\n")
        elif orden == b"QUIT":
            self.transport.write(b"221 Adios\r\n")
            self.transport.close()
        else:
            self.transport.write(b"250 OK\r\n")


def contexto(args):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(args.cert, args.llave)
    return ctx


async def sirve(args):
    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((args.direccion, 0))
    s.listen(64)
    loop = asyncio.get_running_loop()

    if args.mudo:
        servidor = await loop.create_server(Mudo, sock=s)
    elif args.guion:
        servidor = await loop.create_server(lambda: Guion(args.guion, args.salida), sock=s)
    else:
        buzon = Buzon(args.salida, args.rechaza, args.descarta)
        opciones = {"hostname": "prueba.local", "decode_data": False, "auth_require_tls": False,
                    "enable_SMTPUTF8": args.smtputf8}
        if args.usuario:
            def autentica(server, session, envelope, mecanismo, datos):
                ok = (isinstance(datos, LoginPassword) and datos.login == args.usuario.encode()
                      and datos.password == args.password.encode())
                return AuthResult(success=ok, handled=False)
            opciones.update(authenticator=autentica, auth_required=True)
        if args.tls == "starttls":
            opciones["tls_context"] = contexto(args)
        class SinEspera(SMTP):
            # Each reply line leaves at once, as a real server's reply does.
            def connection_made(self, transport):
                sock = transport.get_extra_info("socket")
                if sock is not None:
                    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                super().connection_made(transport)

            # What the client said, for the tests that look for a password
            # that should never have left it.
            def data_received(self, datos):
                if not args.descarta:
                    with open(os.path.join(args.salida, "trafico.bin"), "ab") as f:
                        f.write(datos)
                super().data_received(datos)

        servidor = await loop.create_server(
            lambda: SinEspera(buzon, **opciones), sock=s,
            ssl=contexto(args) if args.tls == "implicito" else None)

    print("LISTO %d" % s.getsockname()[1], flush=True)
    fin = loop.create_future()
    # The test's end (or its crash) closes our standard input.
    threading.Thread(target=lambda: (sys.stdin.read(), loop.call_soon_threadsafe(fin.set_result, None)),
                     daemon=True).start()
    await fin
    servidor.close()


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="orden", required=True)
    c = sub.add_parser("ca")
    c.add_argument("carpeta")
    s = sub.add_parser("servidor")
    s.add_argument("--salida", default=".")
    s.add_argument("--tls", choices=["no", "starttls", "implicito"], default="no")
    s.add_argument("--cert")
    s.add_argument("--llave")
    s.add_argument("--usuario")
    s.add_argument("--password", default="")
    s.add_argument("--rechaza", action="append", default=[])
    s.add_argument("--mudo", action="store_true")
    s.add_argument("--guion", choices=["auth334", "mudo_tras_datos", "corta_en_datos"])
    s.add_argument("--descarta", action="store_true", help="accept and forget (benchmarks)")
    s.add_argument("--direccion", default="127.0.0.1")
    s.add_argument("--smtputf8", action="store_true")
    args = ap.parse_args()
    if args.orden == "ca":
        genera_ca(args.carpeta)
    else:
        asyncio.run(sirve(args))


if __name__ == "__main__":
    main()
