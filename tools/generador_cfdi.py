#!/usr/bin/python3
"""Synthetic CFDI files for the samples, the tests and the benchmarks.

Every name, RFC, CURP, amount, seal and certificate is invented; the files
follow the SAT schemas closely enough to read like real ones (CFDI 4.0 and 3.3
with capitalised attributes, CFDI 3.2 with lower-case ones, Nómina 1.2 and 1.1,
the digital stamp 1.1 and 1.0) but no seal verifies.

Output is deterministic: the same arguments and seed give the same bytes.
There is no clock and no hash randomisation in it: every choice comes from
random.Random(seed) and the dates are fixed or drawn from it.

Sub-commands:
  muestras DESTINO                       bundled sample set
  arbol DESTINO --archivos N [--semilla S]    nested benchmark tree
  recibos DESTINO --archivos N [--semilla S] [--cfdi 3.3|4.0]
                                         flat folder of receipts (by default
                                         80 % CFDI 3.3, 20 % CFDI 3.2; with
                                         --cfdi all of that version)
  casos                                  case names, one per line
  caso NOMBRE [--rfc-emisor X] [--rfc-receptor X] [--fecha-pago AAAA-MM-DD]
       [--fecha-inicial AAAA-MM-DD] [--fecha-final AAAA-MM-DD] [--uuid U]
       [--nombre TEXTO] [--inicio-relacion AAAA-MM-DD] [--curp X] [--tipo-regimen NN]
       [--percepcion TIPO:GRAVADO:EXENTO]... [--deduccion TIPO:IMPORTE]...
       [--otro-pago TIPO:IMPORTE[:SUBSIDIO_CAUSADO]]... [--sustituye UUID]...
                                         one named case on standard output (the
                                         payroll lines given replace the case's)
       [--fija ELEMENTO@ATRIBUTO=VALOR] [--quita ELEMENTO[@ATRIBUTO]]
       [--agrega ELEMENTO/prefijo:Nombre@ATRIBUTO=VALOR...]
                                         edits applied in order to the case
                                         written (the audit's broken fields):
                                         ELEMENTO is a local name with an
                                         optional 1-based index, "Percepcion[2]"
  anual DESTINO --empleados N --recibos K [--anio A] [--semilla S]
                                         N employees of a few employers, K
                                         receipts each, all paid in year A

Defaults of the named cases (the options replace them): issuer MLC090415KR2
"MANUFACTURAS LERMA DEL CENTRO SA DE CV", receiver GOMA850312JD4 "GOMEZ
MARQUEZ ANA LUCIA", payment 2018-03-15 for the period 2018-03-01 to
2018-03-15, UUID 6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F (3.3) or its lower-case
form (3.2).  --nombre replaces the receiver's name.  The CFDI 4.0 cases
(n12_cfdi40, factura40, ...) are dated 2023 instead: payment 2023-03-15 for
2023-03-01 to 2023-03-15.
"""

import argparse
import base64
import copy
import datetime
import os
import random
import re
import sys
import uuid
import zlib
from dataclasses import dataclass, field, replace
from typing import List, Optional, Tuple

NS_CFDI = "http://www.sat.gob.mx/cfd/3"
NS_CFDI40 = "http://www.sat.gob.mx/cfd/4"
NS_XSI = "http://www.w3.org/2001/XMLSchema-instance"
NS_NOMINA12 = "http://www.sat.gob.mx/nomina12"
NS_NOMINA11 = "http://www.sat.gob.mx/nomina"
NS_TFD = "http://www.sat.gob.mx/TimbreFiscalDigital"
XSD_CFDI33 = "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd"
XSD_CFDI32 = "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv32.xsd"
XSD_CFDI40 = "http://www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd"
XSD_NOMINA12 = "http://www.sat.gob.mx/sitio_internet/cfd/nomina/nomina12.xsd"
XSD_NOMINA11 = "http://www.sat.gob.mx/sitio_internet/cfd/nomina/nomina11.xsd"
XSD_TFD11 = "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd"
XSD_TFD10 = "http://www.sat.gob.mx/sitio_internet/timbrefiscaldigital/TimbreFiscalDigital.xsd"

# Limit of the folder scan: receipts stay well below it, the big invoices above.
LIMITE_BYTES = 29000


# ---------------------------------------------------------------- amounts

def imp(centavos):
    """Cents as the SAT writes amounts: two decimals, no grouping."""
    signo = "-" if centavos < 0 else ""
    centavos = abs(centavos)
    return "%s%d.%02d" % (signo, centavos // 100, centavos % 100)


def pesos(texto):
    """'1234.56' -> 123456 cents (only for the literal amounts of the cases)."""
    entero, _, dec = texto.partition(".")
    return int(entero) * 100 + int((dec + "00")[:2])


def iva(centavos):
    # Half-up rounding on integers keeps totals exact.
    return (centavos * 16 + 50) // 100


# ---------------------------------------------------------------- invented people and companies

NOMBRES_H = ["JOSE", "JUAN", "LUIS", "CARLOS", "JORGE", "MIGUEL", "ARTURO", "RAUL", "HECTOR", "SERGIO",
             "RICARDO", "FERNANDO", "ALEJANDRO", "ROBERTO", "EDUARDO", "MARTIN", "RAFAEL", "OSCAR",
             "ERNESTO", "GERARDO", "ANDRES", "IVAN", "JAVIER", "ADRIAN", "RUBEN", "OMAR", "ISAAC"]
NOMBRES_M = ["MARIA", "ANA", "LAURA", "PATRICIA", "GABRIELA", "ROSA", "ELENA", "CLAUDIA", "VERONICA",
             "MONICA", "ADRIANA", "SUSANA", "DIANA", "KARINA", "LETICIA", "SOFIA", "ANDREA", "PAOLA",
             "BEATRIZ", "LORENA", "NORMA", "SILVIA", "TERESA", "ALMA", "YOLANDA", "IRMA", "LUCIA"]
SEGUNDOS = ["", "", "", "ANTONIO", "LUIS", "ALBERTO", "GUADALUPE", "ISABEL", "FERNANDA", "DEL CARMEN",
            "JAVIER", "EUGENIA", "MANUEL", "ALEJANDRA"]
APELLIDOS = ["GARCIA", "HERNANDEZ", "MARTINEZ", "LOPEZ", "GONZALEZ", "PEREZ", "RODRIGUEZ", "SANCHEZ",
             "RAMIREZ", "CRUZ", "FLORES", "GOMEZ", "MORALES", "VAZQUEZ", "REYES", "JIMENEZ", "TORRES",
             "DIAZ", "GUTIERREZ", "RUIZ", "MENDOZA", "AGUILAR", "ORTIZ", "MORENO", "CASTILLO", "ROMERO",
             "ALVAREZ", "MENDEZ", "CHAVEZ", "RIVERA", "JUAREZ", "RAMOS", "DOMINGUEZ", "HERRERA", "MEDINA",
             "CASTRO", "VARGAS", "GUZMAN", "VELAZQUEZ", "SALAZAR", "IBARRA", "OROZCO", "NUÑEZ", "PEÑA",
             "ZAVALA", "QUINTERO", "VILLALOBOS", "ESPINOZA", "CERVANTES", "LUNA", "ESTRADA", "BARRAGAN"]
ENTIDADES = [("JAL", "JC"), ("GUA", "GT"), ("NLE", "NL"), ("MEX", "MC"), ("DIF", "DF"), ("QUE", "QT"),
             ("MIC", "MN"), ("AGU", "AS"), ("PUE", "PL"), ("SLP", "SP"), ("COA", "CL"), ("SON", "SR")]
DEPARTAMENTOS = [("PRODUCCION", ["OPERADOR DE MAQUINA", "AYUDANTE GENERAL", "SUPERVISOR DE LINEA"]),
                 ("ALMACEN", ["ALMACENISTA", "MONTACARGUISTA", "JEFE DE ALMACEN"]),
                 ("ADMINISTRACION", ["AUXILIAR CONTABLE", "CONTADOR GENERAL", "RECEPCIONISTA"]),
                 ("VENTAS", ["EJECUTIVO DE VENTAS", "VENDEDOR DE MOSTRADOR", "GERENTE COMERCIAL"]),
                 ("MANTENIMIENTO", ["TECNICO ELECTRICISTA", "MECANICO INDUSTRIAL"]),
                 ("CALIDAD", ["INSPECTOR DE CALIDAD", "ANALISTA DE LABORATORIO"]),
                 ("RECURSOS HUMANOS", ["AUXILIAR DE NOMINAS", "JEFE DE PERSONAL"])]
BANCOS = ["002", "012", "014", "021", "030", "036", "044", "072", "127", "137"]
PACS = ["SPR190613I52", "LSO1306189R5", "FIN1203015JA", "MAS0810247C0", "AAA010101AAA"]


@dataclass
class Domicilio:
    calle: str
    no_exterior: str
    no_interior: Optional[str]
    colonia: str
    municipio: str
    estado: str
    pais: str
    codigo_postal: str


@dataclass
class Empresa:
    rfc: str
    nombre: str
    regimen: str                 # 3.3 catalogue code
    regimen_texto: str           # 3.2 free text
    domicilio: Domicilio
    registro_patronal: str
    no_certificado: str
    certificado: str
    serie: str
    estilo: str                  # "sangria", "plano" or "atributos"
    nombre_corto: str


@dataclass
class Empleado:
    nombre: str
    rfc: str
    curp: str
    nss: str
    numero: str
    departamento: str
    puesto: str
    inicio_relacion: datetime.date
    contrato: str
    sindicalizado: str
    jornada: str
    regimen: str
    riesgo: str
    periodicidad: str           # "02" weekly, "04" fortnightly, "05" monthly
    banco: Optional[str]
    cuenta: str
    sbc: int                    # cents a day
    sdi: int
    entidad: str


def _limpia(palabra):
    return palabra.replace("Ñ", "X").replace(" ", "")


def _vocal_interna(palabra):
    for ch in palabra[1:]:
        if ch in "AEIOU":
            return ch
    return "X"


def _consonante_interna(palabra):
    for ch in palabra[1:]:
        if ch.isalpha() and ch not in "AEIOU":
            return ch
    return "X"


ALFANUM = "ABCDEFGHIJKLMNPQRSTUVWXYZ0123456789"


def _homoclave(rng):
    return "".join(rng.choice(ALFANUM) for _ in range(2)) + rng.choice("0123456789A")


# Check digits, so that the invented identifiers pass the audit's checks as
# real ones do.  Each replaces the last character drawn, so the generator's
# random stream (and every other value it gives) stays as it was.
_VALORES_RFC = {**{str(d): d for d in range(10)}, **{chr(65 + i): 10 + i for i in range(14)}, "&": 24,
                **{chr(79 + i): 25 + i for i in range(12)}, " ": 37, "Ñ": 38}


def verificador_rfc(rfc):
    base = (" " + rfc if len(rfc) == 12 else rfc)[:12]
    r = sum(_VALORES_RFC[c] * (13 - i) for i, c in enumerate(base)) % 11
    return "0" if r == 0 else ("A" if 11 - r == 10 else str(11 - r))


def con_verificador_rfc(rfc):
    return rfc[:-1] + verificador_rfc(rfc)


def verificador_curp(curp):
    alfabeto = "0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ"
    return str((10 - sum(alfabeto.index(c) * (18 - i) for i, c in enumerate(curp[:17])) % 10) % 10)


def verificador_clabe(clabe):
    return str((10 - sum((int(c) * (3, 7, 1)[i % 3]) % 10 for i, c in enumerate(clabe[:17])) % 10) % 10)


def _con_verificador(digitos, verificador):
    return digitos[:-1] + verificador(digitos)


# Banks of the c_Banco catalogue a CLABE's first three digits name.
_BANCOS_CLABE = ("002", "012", "014", "021", "030", "036", "044", "072", "127", "137")


def _clabe_de_banco(digitos):
    """The 18 digits with a catalogue bank in front (chosen by the first digit) and the control digit."""
    return _con_verificador(_BANCOS_CLABE[int(digitos[0])] + digitos[3:], verificador_clabe)


def _cuenta(rng, con_banco):
    """A 10-digit account with a bank, else an 18-digit CLABE of a catalogue bank with its control digit."""
    digitos = "".join(str(rng.randrange(10)) for _ in range(10 if con_banco else 18))
    return digitos if con_banco else _clabe_de_banco(digitos)


def verificador_nss(nss):
    suma = 0
    for i, c in enumerate(nss[:10]):
        d = int(c) * (2 if i % 2 else 1)
        suma += d - 9 if d > 9 else d
    return str((10 - suma % 10) % 10)


def nueva_persona(rng, nacimiento=None, mujer=None):
    """(display name, RFC, CURP) built the way the SAT derives them."""
    if mujer is None:
        mujer = rng.random() < 0.45
    nombre = rng.choice(NOMBRES_M if mujer else NOMBRES_H)
    segundo = rng.choice(SEGUNDOS)
    paterno, materno = rng.choice(APELLIDOS), rng.choice(APELLIDOS)
    if nacimiento is None:
        nacimiento = datetime.date(1960, 1, 1) + datetime.timedelta(days=rng.randrange(365 * 40))
    p, m, n = _limpia(paterno), _limpia(materno), _limpia(nombre)
    raiz = p[0] + _vocal_interna(p) + m[0] + n[0]
    fecha = nacimiento.strftime("%y%m%d")
    rfc = con_verificador_rfc(raiz + fecha + _homoclave(rng))
    estado = rng.choice(ENTIDADES)[1]
    curp = (raiz + fecha + ("M" if mujer else "H") + estado + _consonante_interna(p) + _consonante_interna(m)
            + _consonante_interna(n) + ("0" if nacimiento.year < 2000 else "A") + str(rng.randrange(10)))
    curp = curp[:17] + verificador_curp(curp)
    completo = " ".join(x for x in (nombre, segundo, paterno, materno) if x)
    return completo, rfc, curp


def rfc_moral(rng, siglas, fundacion):
    return con_verificador_rfc((siglas + "XXX")[:3] + fundacion.strftime("%y%m%d") + _homoclave(rng))


def sello(rng, bytes_firma=256):
    return base64.b64encode(rng.randbytes(bytes_firma)).decode("ascii")


def certificado(rng):
    # The DER of a real CSD starts with these bytes, which is why they all begin "MIIF".
    return base64.b64encode(b"\x30\x82\x05\xfb\x30\x82\x03\xe3\xa0\x03\x02\x01\x02\x02\x14"
                            + rng.randbytes(1520)).decode("ascii")


def no_certificado(rng):
    return "0000100000040" + "".join(str(rng.randrange(10)) for _ in range(7))


def uuid_de(rng, mayusculas=True):
    u = str(uuid.UUID(int=rng.getrandbits(128), version=4))
    return u.upper() if mayusculas else u


EMPRESAS_BASE = [
    # short name, legal name, initials, founded, street, ext, int, colonia, municipio, estado, cp, series, style
    ("Lerma", "MANUFACTURAS LERMA DEL CENTRO SA DE CV", "MLC", datetime.date(2009, 4, 15),
     "AV. INDUSTRIA TEXTIL", "1450", None, "PARQUE INDUSTRIAL EL SALTO", "EL SALTO", "JALISCO", "45680", "N",
     "sangria"),
    ("Bajio", "SERVICIOS INTEGRALES DEL BAJIO SC", "SIB", datetime.date(2011, 8, 2),
     "BLVD. ADOLFO LOPEZ MATEOS", "2312", "4B", "JARDINES DEL MORAL", "LEON", "GUANAJUATO", "37160", "NOM",
     "atributos"),
    ("Norte", "COMERCIALIZADORA RUTA NORTE SA DE CV", "CRN", datetime.date(2004, 11, 23),
     "CALLE PADRE MIER", "815", None, "CENTRO", "MONTERREY", "NUEVO LEON", "64000", "RN", "plano"),
    ("Huerta", "AGROINDUSTRIAS LA HUERTA SPR DE RL", "AHU", datetime.date(1998, 6, 9),
     "CARRETERA URUAPAN KM 7", "S/N", None, "SAN LORENZO", "URUAPAN", "MICHOACAN", "60150", "AH", "sangria"),
    ("Arco", "CONSTRUCTORA ARCO PONIENTE SA DE CV", "CAP", datetime.date(2013, 2, 18),
     "AV. VALLARTA", "6503", "LOCAL 12", "CIUDAD GRANJA", "ZAPOPAN", "JALISCO", "45010", "CP", "plano"),
    ("Hernandez", "HERNANDEZ & ASOCIADOS CONTADORES SC", "HAC", datetime.date(2001, 9, 30),
     "CALLE 5 DE MAYO", "27", "3", "CENTRO HISTORICO", "PUEBLA", "PUEBLA", "72000", "HA", "sangria"),
]


def empresas(rng):
    """The invented issuers, always the same ones for the same generator state."""
    lista = []
    for (corto, nombre, siglas, fundacion, calle, ext, inte, colonia, municipio, estado, cp, serie,
         estilo) in EMPRESAS_BASE:
        dom = Domicilio(calle, ext, inte, colonia, municipio, estado, "MEXICO", cp)
        lista.append(Empresa(
            rfc=rfc_moral(rng, siglas, fundacion), nombre=nombre,
            regimen="601", regimen_texto="REGIMEN GENERAL DE LEY PERSONAS MORALES",
            domicilio=dom,
            registro_patronal=rng.choice("ABCDEY") + "".join(str(rng.randrange(10)) for _ in range(10)),
            no_certificado=no_certificado(rng), certificado=certificado(rng), serie=serie,
            estilo=estilo, nombre_corto=corto))
    return lista


def nuevo_empleado(rng, numero, periodicidad=None, nivel=None):
    nombre, rfc, curp = nueva_persona(rng)
    depto, puestos = rng.choice(DEPARTAMENTOS)
    if nivel is None:
        nivel = rng.random()
    sbc = 17600 + int(nivel * nivel * 150000)          # 176 to ~1,676 pesos a day
    sdi = sbc + sbc * rng.randrange(4, 9) // 100
    entidad = rng.choice(ENTIDADES)[0]
    con_banco = rng.random() < 0.7
    nss_aleatorio = "".join(str(rng.randrange(10)) for _ in range(11))
    return Empleado(
        nombre=nombre, rfc=rfc, curp=curp,
        nss=_con_verificador(nss_aleatorio, verificador_nss),
        numero=str(numero), departamento=depto, puesto=rng.choice(puestos),
        inicio_relacion=datetime.date(2004, 1, 1) + datetime.timedelta(days=rng.randrange(365 * 12)),
        contrato=rng.choice(["01", "01", "01", "02", "03"]), sindicalizado=rng.choice(["No", "No", "Sí"]),
        jornada="01", regimen="02", riesgo=rng.choice(["1", "1", "2", "3"]),
        periodicidad=periodicidad or rng.choice(["02", "04", "04", "04", "05"]),
        banco=rng.choice(BANCOS) if con_banco else None,
        cuenta=_cuenta(rng, con_banco),
        sbc=sbc, sdi=sdi, entidad=entidad)


# ---------------------------------------------------------------- the document model

@dataclass
class Percepcion:
    tipo: str
    clave: str
    concepto: str
    gravado: int
    exento: int
    horas_extra: List[Tuple[int, str, int, int]] = field(default_factory=list)  # days, type, hours, paid


@dataclass
class Deduccion:
    tipo: str
    clave: str
    concepto: str
    importe: int


@dataclass
class OtroPago:
    tipo: str
    clave: str
    concepto: str
    importe: int
    subsidio_causado: Optional[int] = None


@dataclass
class Incapacidad:
    dias: int
    tipo: str
    importe: Optional[int]


@dataclass
class Nomina:
    version: str                      # "1.2" or "1.1"
    tipo: str                         # "O" ordinary, "E" extraordinary
    fecha_pago: str
    fecha_inicial: str
    fecha_final: str
    dias: str
    empleado: Empleado
    registro_patronal: Optional[str]
    percepciones: List[Percepcion]
    deducciones: List[Deduccion]
    otros_pagos: List[OtroPago] = field(default_factory=list)
    incapacidades: List[Incapacidad] = field(default_factory=list)
    subcontratacion: List[Tuple[str, str]] = field(default_factory=list)
    # Nómina 1.1 keeps overtime in its own node instead of under the perception.
    horas_extras11: List[Tuple[int, str, int, int]] = field(default_factory=list)

    def total_gravado(self):
        return sum(p.gravado for p in self.percepciones)

    def total_exento(self):
        return sum(p.exento for p in self.percepciones)

    def total_percepciones(self):
        return self.total_gravado() + self.total_exento()

    def total_deducciones(self):
        return sum(d.importe for d in self.deducciones)

    def total_isr(self):
        return sum(d.importe for d in self.deducciones if d.tipo == "002")

    def total_otros_pagos(self):
        return sum(o.importe for o in self.otros_pagos)


@dataclass
class Concepto:
    cantidad: int
    clave_prod: str
    clave_unidad: str
    unidad: Optional[str]
    no_identificacion: Optional[str]
    descripcion: str
    valor_unitario: int
    descuento: int = 0
    con_iva: bool = True
    objeto_imp: Optional[str] = None  # CFDI 4.0: "01" no taxes, "02" taxed

    def importe(self):
        return self.cantidad * self.valor_unitario

    def iva(self):
        return iva(self.importe() - self.descuento) if self.con_iva else 0


@dataclass
class Receptor:
    rfc: str
    nombre: str
    uso: str = "P01"
    domicilio: Optional[Domicilio] = None
    codigo_postal: Optional[str] = None   # CFDI 4.0 DomicilioFiscalReceptor
    regimen: Optional[str] = None         # CFDI 4.0 RegimenFiscalReceptor


@dataclass
class Timbre:
    uuid: str
    fecha: str
    rfc_prov: str
    no_certificado_sat: str
    sello_sat: str


@dataclass
class Comprobante:
    version: str                      # "4.0", "3.3" or "3.2"
    tipo: str                         # "N"/"I" on 4.0 and 3.3, "egreso"/"ingreso" on 3.2
    serie: Optional[str]
    folio: Optional[str]
    fecha: str
    emisor: Empresa
    receptor: Receptor
    conceptos: List[Concepto]
    nominas: List[Nomina]
    forma_pago: str
    metodo_pago: str
    sello: str
    timbre: Optional[Timbre]
    relacionados: List[str] = field(default_factory=list)
    # CFDI 4.0: any number of blocks, each (TipoRelacion, [UUID, ...]).
    bloques_relacionados: List[Tuple[str, List[str]]] = field(default_factory=list)
    informacion_global: Optional[Tuple[str, str, str]] = None   # Periodicidad, Meses, Año
    exportacion: str = "01"
    con_descuento: bool = True
    retener_isr: bool = False         # Nómina 1.1: the ISR goes to the voucher's withholdings
    # Nómina 1.2 on CFDI 3.2 as the 2017 filling rules ask: no motivoDescuento,
    # no DomicilioFiscal, and the postal code as LugarExpedicion.
    matriz_2017: bool = False
    estilo: str = "sangria"

    def subtotal(self):
        return sum(c.importe() for c in self.conceptos)

    def descuento(self):
        return sum(c.descuento for c in self.conceptos)

    def trasladados(self):
        return sum(c.iva() for c in self.conceptos)

    def retenidos(self):
        return sum(n.total_isr() for n in self.nominas) if self.retener_isr else 0

    def total(self):
        return self.subtotal() - self.descuento() + self.trasladados() - self.retenidos()


# ---------------------------------------------------------------- XML writing

def esc(valor):
    if "&" in valor or "<" in valor or '"' in valor or ">" in valor:
        valor = (valor.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
                 .replace('"', "&quot;"))
    return valor


class Escritor:
    """Writes elements in one of three layouts seen in real files: indented with
    tabs, everything on one line, or one attribute per line."""

    def __init__(self, estilo):
        self.estilo = estilo
        self.partes = ['<?xml version="1.0" encoding="UTF-8"?>']

    def _margen(self, nivel):
        return "" if self.estilo == "plano" else "\n" + "\t" * nivel

    def abre(self, nivel, nombre, pares, vacio=False):
        pares = [(k, v) for k, v in pares if v is not None]
        if self.estilo == "atributos" and len(pares) > 1:
            sep = "\n" + "\t" * nivel + " " * (len(nombre) + 2)
        else:
            sep = " "
        texto = sep.join('%s="%s"' % (k, esc(v)) for k, v in pares)
        self.partes.append("%s<%s%s%s%s>" % (self._margen(nivel) if nivel else "\n", nombre,
                                              " " if texto else "", texto, "/" if vacio else ""))

    def vacio(self, nivel, nombre, pares):
        self.abre(nivel, nombre, pares, vacio=True)

    def cierra(self, nivel, nombre):
        self.partes.append("%s</%s>" % (self._margen(nivel), nombre))

    def texto(self):
        return "".join(self.partes) + "\n"


def _ubicaciones(*pares):
    return " ".join("%s %s" % p for p in pares)


def escribe_comprobante(c):
    """The voucher as UTF-8 text, with its payroll complements and stamp."""
    e = Escritor(c.estilo)
    v40 = c.version == "4.0"
    # 4.0 keeps the capitalised names of 3.3; what differs is asked for with v40.
    v33 = c.version == "3.3" or v40
    nomina11 = any(n.version == "1.1" for n in c.nominas)
    nomina12 = any(n.version == "1.2" for n in c.nominas)
    ns_cfdi = NS_CFDI40 if v40 else NS_CFDI
    esquemas = [(ns_cfdi, XSD_CFDI40 if v40 else XSD_CFDI33 if v33 else XSD_CFDI32)]
    if nomina12:
        esquemas.append((NS_NOMINA12, XSD_NOMINA12))
    if nomina11:
        esquemas.append((NS_NOMINA11, XSD_NOMINA11))
    espacios = [("xmlns:cfdi", ns_cfdi), ("xmlns:xsi", NS_XSI)]
    if nomina12:
        espacios.append(("xmlns:nomina12", NS_NOMINA12))
    if nomina11:
        espacios.append(("xmlns:nomina", NS_NOMINA11))
    descuento = imp(c.descuento()) if c.con_descuento else None
    if v40:
        raiz = espacios + [
            ("xsi:schemaLocation", _ubicaciones(*esquemas)),
            ("Version", "4.0"), ("Serie", c.serie), ("Folio", c.folio), ("Fecha", c.fecha),
            ("Sello", c.sello), ("FormaPago", c.forma_pago), ("NoCertificado", c.emisor.no_certificado),
            ("Certificado", c.emisor.certificado), ("SubTotal", imp(c.subtotal())), ("Descuento", descuento),
            ("Moneda", "MXN"), ("Total", imp(c.total())), ("TipoDeComprobante", c.tipo),
            ("Exportacion", c.exportacion), ("MetodoPago", c.metodo_pago),
            ("LugarExpedicion", c.emisor.domicilio.codigo_postal)]
    elif v33:
        raiz = espacios + [
            ("xsi:schemaLocation", _ubicaciones(*esquemas)),
            ("Version", "3.3"), ("Serie", c.serie), ("Folio", c.folio), ("Fecha", c.fecha),
            ("Sello", c.sello), ("FormaPago", c.forma_pago), ("NoCertificado", c.emisor.no_certificado),
            ("Certificado", c.emisor.certificado), ("SubTotal", imp(c.subtotal())), ("Descuento", descuento),
            ("Moneda", "MXN"), ("Total", imp(c.total())), ("TipoDeComprobante", c.tipo),
            ("MetodoPago", c.metodo_pago), ("LugarExpedicion", c.emisor.domicilio.codigo_postal)]
    else:
        raiz = espacios + [
            ("xsi:schemaLocation", _ubicaciones(*esquemas)),
            ("version", "3.2"), ("serie", c.serie), ("folio", c.folio), ("fecha", c.fecha),
            ("sello", c.sello), ("formaDePago", c.forma_pago), ("noCertificado", c.emisor.no_certificado),
            ("certificado", c.emisor.certificado), ("subTotal", imp(c.subtotal())), ("descuento", descuento),
            ("motivoDescuento", "Deducciones nómina" if c.nominas and c.con_descuento and not c.matriz_2017
             else None),
            ("TipoCambio", "1"), ("Moneda", "MXN"), ("total", imp(c.total())),
            ("tipoDeComprobante", c.tipo), ("metodoDePago", c.metodo_pago),
            ("LugarExpedicion", c.emisor.domicilio.codigo_postal if c.matriz_2017
             else "%s, %s" % (c.emisor.domicilio.municipio, c.emisor.domicilio.estado))]
    e.abre(0, "cfdi:Comprobante", raiz)

    if v40 and c.informacion_global:
        periodicidad, meses, anio = c.informacion_global
        e.vacio(1, "cfdi:InformacionGlobal", [("Periodicidad", periodicidad), ("Meses", meses), ("Año", anio)])
    for tipo_relacion, uuids in (c.bloques_relacionados if v40 else []):
        e.abre(1, "cfdi:CfdiRelacionados", [("TipoRelacion", tipo_relacion)])
        for u in uuids:
            e.vacio(2, "cfdi:CfdiRelacionado", [("UUID", u)])
        e.cierra(1, "cfdi:CfdiRelacionados")
    if v33 and not v40 and c.relacionados:
        e.abre(1, "cfdi:CfdiRelacionados", [("TipoRelacion", "04")])
        for u in c.relacionados:
            e.vacio(2, "cfdi:CfdiRelacionado", [("UUID", u)])
        e.cierra(1, "cfdi:CfdiRelacionados")

    _escribe_emisor(e, c, v33)
    if v40:
        e.vacio(1, "cfdi:Receptor", [("Rfc", c.receptor.rfc), ("Nombre", c.receptor.nombre),
                                     ("DomicilioFiscalReceptor", c.receptor.codigo_postal),
                                     ("RegimenFiscalReceptor", c.receptor.regimen), ("UsoCFDI", c.receptor.uso)])
    elif v33:
        e.vacio(1, "cfdi:Receptor", [("Rfc", c.receptor.rfc), ("Nombre", c.receptor.nombre),
                                     ("UsoCFDI", c.receptor.uso)])
    elif c.receptor.domicilio:
        e.abre(1, "cfdi:Receptor", [("rfc", c.receptor.rfc), ("nombre", c.receptor.nombre)])
        _escribe_domicilio(e, 2, "cfdi:Domicilio", c.receptor.domicilio)
        e.cierra(1, "cfdi:Receptor")
    else:
        e.vacio(1, "cfdi:Receptor", [("rfc", c.receptor.rfc), ("nombre", c.receptor.nombre)])

    e.abre(1, "cfdi:Conceptos", [])
    for k in c.conceptos:
        _escribe_concepto(e, k, v33, v40)
    e.cierra(1, "cfdi:Conceptos")
    _escribe_impuestos(e, c, v33, v40)

    if c.nominas or c.timbre:
        e.abre(1, "cfdi:Complemento", [])
        # Stamps of 3.2 vouchers usually came first, those of 3.3 last.
        if c.timbre and not v33:
            _escribe_timbre(e, c)
        for n in c.nominas:
            (_escribe_nomina12 if n.version == "1.2" else _escribe_nomina11)(e, n)
        if c.timbre and v33:
            _escribe_timbre(e, c)
        e.cierra(1, "cfdi:Complemento")
    e.cierra(0, "cfdi:Comprobante")
    return e.texto()


def _escribe_domicilio(e, nivel, nombre, d):
    e.vacio(nivel, nombre, [("calle", d.calle), ("noExterior", d.no_exterior), ("noInterior", d.no_interior),
                            ("colonia", d.colonia), ("municipio", d.municipio), ("estado", d.estado),
                            ("pais", d.pais), ("codigoPostal", d.codigo_postal)])


def _escribe_emisor(e, c, v33):
    if v33:
        e.vacio(1, "cfdi:Emisor", [("Rfc", c.emisor.rfc), ("Nombre", c.emisor.nombre),
                                   ("RegimenFiscal", c.emisor.regimen)])
        return
    e.abre(1, "cfdi:Emisor", [("rfc", c.emisor.rfc), ("nombre", c.emisor.nombre)])
    if not c.matriz_2017:
        _escribe_domicilio(e, 2, "cfdi:DomicilioFiscal", c.emisor.domicilio)
    # Nómina 1.2 on 3.2 wrote the 3.3 catalogue code here; older vouchers the text.
    regimen = c.emisor.regimen if any(n.version == "1.2" for n in c.nominas) else c.emisor.regimen_texto
    e.vacio(2, "cfdi:RegimenFiscal", [("Regimen", regimen)])
    e.cierra(1, "cfdi:Emisor")


def _escribe_concepto(e, k, v33, v40=False):
    if not v33:
        e.vacio(2, "cfdi:Concepto", [("cantidad", str(k.cantidad)), ("unidad", k.unidad or "ACT"),
                                     ("noIdentificacion", k.no_identificacion), ("descripcion", k.descripcion),
                                     ("valorUnitario", imp(k.valor_unitario)), ("importe", imp(k.importe()))])
        return
    pares = [("ClaveProdServ", k.clave_prod), ("NoIdentificacion", k.no_identificacion),
             ("Cantidad", str(k.cantidad)), ("ClaveUnidad", k.clave_unidad), ("Unidad", k.unidad),
             ("Descripcion", k.descripcion), ("ValorUnitario", imp(k.valor_unitario)),
             ("Importe", imp(k.importe())), ("Descuento", imp(k.descuento) if k.descuento else None)]
    if v40:
        pares.append(("ObjetoImp", k.objeto_imp or ("02" if k.con_iva else "01")))
    if not k.con_iva:
        e.vacio(2, "cfdi:Concepto", pares)
        return
    e.abre(2, "cfdi:Concepto", pares)
    e.abre(3, "cfdi:Impuestos", [])
    e.abre(4, "cfdi:Traslados", [])
    e.vacio(5, "cfdi:Traslado", [("Base", imp(k.importe() - k.descuento)), ("Impuesto", "002"),
                                 ("TipoFactor", "Tasa"), ("TasaOCuota", "0.160000"), ("Importe", imp(k.iva()))])
    e.cierra(4, "cfdi:Traslados")
    e.cierra(3, "cfdi:Impuestos")
    e.cierra(2, "cfdi:Concepto")


def _escribe_impuestos(e, c, v33, v40=False):
    trasladados, retenidos = c.trasladados(), c.retenidos()
    if v33:
        if trasladados:
            # 4.0 gives the base of each summed transfer as well.
            base = sum(k.importe() - k.descuento for k in c.conceptos if k.con_iva) if v40 else None
            e.abre(1, "cfdi:Impuestos", [("TotalImpuestosTrasladados", imp(trasladados))])
            e.abre(2, "cfdi:Traslados", [])
            e.vacio(3, "cfdi:Traslado", [("Base", imp(base) if v40 else None), ("Impuesto", "002"),
                                         ("TipoFactor", "Tasa"), ("TasaOCuota", "0.160000"),
                                         ("Importe", imp(trasladados))])
            e.cierra(2, "cfdi:Traslados")
            e.cierra(1, "cfdi:Impuestos")
        return
    if not trasladados and not retenidos:
        e.vacio(1, "cfdi:Impuestos", [])
        return
    e.abre(1, "cfdi:Impuestos", [("totalImpuestosRetenidos", imp(retenidos) if c.retener_isr else None),
                                 ("totalImpuestosTrasladados", imp(trasladados) if trasladados else None)])
    if c.retener_isr:
        e.abre(2, "cfdi:Retenciones", [])
        e.vacio(3, "cfdi:Retencion", [("impuesto", "ISR"), ("importe", imp(retenidos))])
        e.cierra(2, "cfdi:Retenciones")
    if trasladados:
        e.abre(2, "cfdi:Traslados", [])
        e.vacio(3, "cfdi:Traslado", [("impuesto", "IVA"), ("tasa", "16.00"), ("importe", imp(trasladados))])
        e.cierra(2, "cfdi:Traslados")
    e.cierra(1, "cfdi:Impuestos")


def _escribe_timbre(e, c):
    t = c.timbre
    if c.version in ("3.3", "4.0"):
        e.vacio(2, "tfd:TimbreFiscalDigital", [
            ("xmlns:tfd", NS_TFD), ("xsi:schemaLocation", _ubicaciones((NS_TFD, XSD_TFD11))),
            ("Version", "1.1"), ("UUID", t.uuid), ("FechaTimbrado", t.fecha), ("RfcProvCertif", t.rfc_prov),
            ("SelloCFD", c.sello), ("NoCertificadoSAT", t.no_certificado_sat), ("SelloSAT", t.sello_sat)])
    else:
        e.vacio(2, "tfd:TimbreFiscalDigital", [
            ("xmlns:tfd", NS_TFD), ("xsi:schemaLocation", _ubicaciones((NS_TFD, XSD_TFD10))),
            ("version", "1.0"), ("UUID", t.uuid), ("FechaTimbrado", t.fecha), ("selloCFD", c.sello),
            ("noCertificadoSAT", t.no_certificado_sat), ("selloSAT", t.sello_sat)])


def _semanas(desde, hasta):
    return max(1, (hasta - desde).days // 7)


def _escribe_nomina12(e, n):
    m = n.empleado
    fin = datetime.date.fromisoformat(n.fecha_final)
    e.abre(2, "nomina12:Nomina", [
        ("Version", "1.2"), ("TipoNomina", n.tipo), ("FechaPago", n.fecha_pago),
        ("FechaInicialPago", n.fecha_inicial), ("FechaFinalPago", n.fecha_final), ("NumDiasPagados", n.dias),
        ("TotalPercepciones", imp(n.total_percepciones()) if n.percepciones else None),
        ("TotalDeducciones", imp(n.total_deducciones()) if n.deducciones else None),
        ("TotalOtrosPagos", imp(n.total_otros_pagos()) if n.otros_pagos else None)])
    if n.registro_patronal:
        e.vacio(3, "nomina12:Emisor", [("RegistroPatronal", n.registro_patronal)])
    receptor = [
        ("Curp", m.curp), ("NumSeguridadSocial", m.nss),
        ("FechaInicioRelLaboral", m.inicio_relacion.isoformat()),
        ("Antigüedad", "P%dW" % _semanas(m.inicio_relacion, fin)), ("TipoContrato", m.contrato),
        ("Sindicalizado", m.sindicalizado), ("TipoJornada", m.jornada), ("TipoRegimen", m.regimen),
        ("NumEmpleado", m.numero), ("Departamento", m.departamento), ("Puesto", m.puesto),
        ("RiesgoPuesto", m.riesgo), ("PeriodicidadPago", "99" if n.tipo == "E" else m.periodicidad),
        ("Banco", m.banco), ("CuentaBancaria", m.cuenta), ("SalarioBaseCotApor", imp(m.sbc)),
        ("SalarioDiarioIntegrado", imp(m.sdi)), ("ClaveEntFed", m.entidad)]
    if n.subcontratacion:
        e.abre(3, "nomina12:Receptor", receptor)
        for rfc, pct in n.subcontratacion:
            e.vacio(4, "nomina12:SubContratacion", [("RfcLabora", rfc), ("PorcentajeTiempo", pct)])
        e.cierra(3, "nomina12:Receptor")
    else:
        e.vacio(3, "nomina12:Receptor", receptor)
    if n.percepciones:
        e.abre(3, "nomina12:Percepciones", [("TotalSueldos", imp(n.total_percepciones())),
                                            ("TotalGravado", imp(n.total_gravado())),
                                            ("TotalExento", imp(n.total_exento()))])
        for p in n.percepciones:
            pares = [("TipoPercepcion", p.tipo), ("Clave", p.clave), ("Concepto", p.concepto),
                     ("ImporteGravado", imp(p.gravado)), ("ImporteExento", imp(p.exento))]
            if p.horas_extra:
                e.abre(4, "nomina12:Percepcion", pares)
                for dias, tipo, horas, pagado in p.horas_extra:
                    e.vacio(5, "nomina12:HorasExtra", [("Dias", str(dias)), ("TipoHoras", tipo),
                                                       ("HorasExtra", str(horas)), ("ImportePagado", imp(pagado))])
                e.cierra(4, "nomina12:Percepcion")
            else:
                e.vacio(4, "nomina12:Percepcion", pares)
        e.cierra(3, "nomina12:Percepciones")
    if n.deducciones:
        isr = n.total_isr()
        otras = n.total_deducciones() - isr
        hay_otras = any(d.tipo != "002" for d in n.deducciones)
        e.abre(3, "nomina12:Deducciones", [("TotalOtrasDeducciones", imp(otras) if hay_otras else None),
                                           ("TotalImpuestosRetenidos", imp(isr) if isr else None)])
        for d in n.deducciones:
            e.vacio(4, "nomina12:Deduccion", [("TipoDeduccion", d.tipo), ("Clave", d.clave),
                                              ("Concepto", d.concepto), ("Importe", imp(d.importe))])
        e.cierra(3, "nomina12:Deducciones")
    if n.otros_pagos:
        e.abre(3, "nomina12:OtrosPagos", [])
        for o in n.otros_pagos:
            pares = [("TipoOtroPago", o.tipo), ("Clave", o.clave), ("Concepto", o.concepto),
                     ("Importe", imp(o.importe))]
            if o.subsidio_causado is None:
                e.vacio(4, "nomina12:OtroPago", pares)
            else:
                e.abre(4, "nomina12:OtroPago", pares)
                e.vacio(5, "nomina12:SubsidioAlEmpleo", [("SubsidioCausado", imp(o.subsidio_causado))])
                e.cierra(4, "nomina12:OtroPago")
        e.cierra(3, "nomina12:OtrosPagos")
    if n.incapacidades:
        e.abre(3, "nomina12:Incapacidades", [])
        for i in n.incapacidades:
            e.vacio(4, "nomina12:Incapacidad", [("DiasIncapacidad", str(i.dias)), ("TipoIncapacidad", i.tipo),
                                                ("ImporteMonetario", imp(i.importe) if i.importe is not None
                                                 else None)])
        e.cierra(3, "nomina12:Incapacidades")
    e.cierra(2, "nomina12:Nomina")


PERIODICIDAD11 = {"02": "Semanal", "04": "Quincenal", "05": "Mensual", "99": "Otra"}
CONTRATO11 = {"01": "Base", "02": "Eventual", "03": "Temporal"}


def _escribe_nomina11(e, n):
    m = n.empleado
    fin = datetime.date.fromisoformat(n.fecha_final)
    e.abre(2, "nomina:Nomina", [
        ("Version", "1.1"), ("RegistroPatronal", n.registro_patronal),
        ("NumEmpleado", m.numero), ("CURP", m.curp), ("TipoRegimen", "2"), ("NumSeguridadSocial", m.nss),
        ("FechaPago", n.fecha_pago), ("FechaInicialPago", n.fecha_inicial), ("FechaFinalPago", n.fecha_final),
        ("NumDiasPagados", n.dias), ("Departamento", m.departamento),
        ("CLABE", m.cuenta if not m.banco else None), ("Banco", m.banco),
        ("FechaInicioRelLaboral", m.inicio_relacion.isoformat()),
        ("Antiguedad", str(_semanas(m.inicio_relacion, fin))), ("Puesto", m.puesto),
        ("TipoContrato", CONTRATO11.get(m.contrato, "Base")), ("TipoJornada", "Diurna"),
        ("PeriodicidadPago", PERIODICIDAD11.get(m.periodicidad, "Quincenal")),
        ("SalarioBaseCotApor", imp(m.sbc)), ("RiesgoPuesto", m.riesgo), ("SalarioDiarioIntegrado", imp(m.sdi))])
    if n.percepciones:
        e.abre(3, "nomina:Percepciones", [("TotalGravado", imp(n.total_gravado())),
                                          ("TotalExento", imp(n.total_exento()))])
        for p in n.percepciones:
            e.vacio(4, "nomina:Percepcion", [("TipoPercepcion", p.tipo), ("Clave", p.clave),
                                             ("Concepto", p.concepto), ("ImporteGravado", imp(p.gravado)),
                                             ("ImporteExento", imp(p.exento))])
        e.cierra(3, "nomina:Percepciones")
    if n.deducciones:
        e.abre(3, "nomina:Deducciones", [("TotalGravado", imp(n.total_deducciones())), ("TotalExento", "0.00")])
        for d in n.deducciones:
            e.vacio(4, "nomina:Deduccion", [("TipoDeduccion", d.tipo), ("Clave", d.clave),
                                            ("Concepto", d.concepto), ("ImporteGravado", imp(d.importe)),
                                            ("ImporteExento", "0.00")])
        e.cierra(3, "nomina:Deducciones")
    if n.incapacidades:
        e.abre(3, "nomina:Incapacidades", [])
        for i in n.incapacidades:
            e.vacio(4, "nomina:Incapacidad", [("DiasIncapacidad", str(i.dias)), ("TipoIncapacidad", i.tipo),
                                              ("Descuento", imp(i.importe or 0))])
        e.cierra(3, "nomina:Incapacidades")
    if n.horas_extras11:
        e.abre(3, "nomina:HorasExtras", [])
        for dias, tipo, horas, pagado in n.horas_extras11:
            e.vacio(4, "nomina:HorasExtra", [("Dias", str(dias)), ("TipoHoras", tipo),
                                             ("HorasExtra", str(horas)), ("ImportePagado", imp(pagado))])
        e.cierra(3, "nomina:HorasExtras")
    e.cierra(2, "nomina:Nomina")


# ---------------------------------------------------------------- building vouchers

def concepto_nomina(nominas, version):
    """The one concept line of a payroll voucher; its discount is the deductions
    (Nómina 1.1 on 3.2 withholds the ISR apart, in the voucher's taxes)."""
    importe = sum(n.total_percepciones() + n.total_otros_pagos() for n in nominas)
    if version == "1.1":
        descuento = sum(n.total_deducciones() - n.total_isr() for n in nominas)
    else:
        descuento = sum(n.total_deducciones() for n in nominas)
    return Concepto(1, "84111505", "ACT", None, None, "Pago de nómina", importe, descuento, con_iva=False)


def _fecha_hora(dia, rng, minimo_h=8, maximo_h=19):
    return "%sT%02d:%02d:%02d" % (dia.isoformat(), rng.randrange(minimo_h, maximo_h), rng.randrange(60),
                                  rng.randrange(60))


def _mas_segundos(fecha, segundos):
    t = datetime.datetime.fromisoformat(fecha) + datetime.timedelta(seconds=segundos)
    return t.isoformat()


def timbre_para(rng, version_cfdi, fecha, uuid_texto=None):
    v33 = version_cfdi in ("3.3", "4.0")
    return Timbre(uuid=uuid_texto or uuid_de(rng, mayusculas=v33),
                  fecha=_mas_segundos(fecha, rng.randrange(2, 600)),
                  rfc_prov=rng.choice(PACS), no_certificado_sat="0000100000040" + "".join(
                      str(rng.randrange(10)) for _ in range(7)),
                  sello_sat=sello(rng, 256 if v33 else 128))


def codigo_postal_de(rfc):
    """A postal code for a person of the large sets, fixed by the RFC so that it
    costs the random stream nothing."""
    return "%05d" % (10000 + zlib.crc32(rfc.encode("utf-8")) % 89990)


def recibo(rng, emisor, nominas, version_cfdi, folio, fecha_emision, relacionados=()):
    """A payroll voucher around one or more payroll complements.  On 4.0 the
    relations go in one block of type 04 (replacement)."""
    v40 = version_cfdi == "4.0"
    v33 = version_cfdi == "3.3" or v40
    version_nomina = nominas[0].version
    empleado = nominas[0].empleado
    fecha = _fecha_hora(fecha_emision, rng)
    if v40:
        # The 4.0 payroll filling guide: no FormaPago, use CN01, regime 605
        # (salaried), the employee's postal code, a concept without taxes.
        receptor = Receptor(empleado.rfc, empleado.nombre, "CN01", codigo_postal=codigo_postal_de(empleado.rfc),
                            regimen="605")
        forma_pago = None
    else:
        receptor = Receptor(empleado.rfc, empleado.nombre, "P01")
        forma_pago = "99" if v33 else "En una sola exhibición"
    concepto = concepto_nomina(nominas, version_nomina)
    if v40:
        concepto.objeto_imp = "01"
    c = Comprobante(
        version=version_cfdi, tipo="N" if v33 else "egreso", serie=emisor.serie, folio=str(folio), fecha=fecha,
        emisor=emisor, receptor=receptor,
        conceptos=[concepto], nominas=nominas,
        forma_pago=forma_pago, metodo_pago="PUE" if v33 else "NA",
        sello=sello(rng, 256 if v33 or version_nomina == "1.2" else 128), timbre=None,
        relacionados=[] if v40 else list(relacionados),
        bloques_relacionados=[("04", list(relacionados))] if v40 and relacionados else [],
        retener_isr=(version_nomina == "1.1"), estilo=emisor.estilo)
    c.timbre = timbre_para(rng, version_cfdi, fecha)
    return c


# Catalogue of the perceptions and deductions the random receipts draw from:
# (SAT type, own clave, concept text, taxable share in percent).
PERCEPCIONES_EXTRA = [
    ("010", "010", "Premio por puntualidad", 100), ("049", "049", "Premio por asistencia", 100),
    ("029", "029", "Vales de despensa", 0), ("020", "020", "Prima dominical", 50),
    ("021", "021", "Prima vacacional", 50), ("001", "003", "Dia festivo laborado", 100),
    ("028", "028", "Comisiones", 100), ("038", "038", "Bono de productividad", 100),
    ("005", "005", "Fondo de ahorro", 0), ("047", "047", "Alimentacion", 0),
    ("038", "016", "Compensacion", 100), ("001", "004", "Septimo dia", 100),
    ("024", "024", "Ayuda para transporte", 0), ("030", "030", "Ayuda para renta", 100),
    ("002", "002", "Aguinaldo", 60), ("048", "048", "Ayuda para despensa", 0),
]
DEDUCCIONES_EXTRA = [
    ("004", "104", "Prestamo personal"), ("010", "110", "Credito INFONAVIT"),
    ("011", "111", "Credito FONACOT"), ("004", "105", "Fondo de ahorro empleado"),
    ("020", "106", "Faltas"), ("004", "107", "Comedor"), ("019", "119", "Cuota sindical"),
    ("007", "113", "Pension alimenticia"), ("004", "108", "Caja de ahorro"),
    ("004", "109", "Uniformes"), ("020", "120", "Ausencia"), ("012", "112", "Seguro de vida"),
]


def _periodo(rng, periodicidad, anio_desde, anio_hasta):
    """A payment period of the given kind whose payment date falls in the years given."""
    dia = datetime.date(anio_desde, 1, 1) + datetime.timedelta(
        days=rng.randrange((datetime.date(anio_hasta, 12, 31) - datetime.date(anio_desde, 1, 1)).days))
    if periodicidad == "02":
        inicio = dia - datetime.timedelta(days=dia.weekday())
        fin = inicio + datetime.timedelta(days=6)
    elif periodicidad == "05":
        inicio = dia.replace(day=1)
        fin = (inicio + datetime.timedelta(days=32)).replace(day=1) - datetime.timedelta(days=1)
    else:
        if dia.day <= 15:
            inicio, fin = dia.replace(day=1), dia.replace(day=15)
        else:
            inicio = dia.replace(day=16)
            fin = (inicio + datetime.timedelta(days=20)).replace(day=1) - datetime.timedelta(days=1)
    pago = fin - datetime.timedelta(days=rng.choice([0, 0, 1, 2]))
    return inicio, fin, pago


def nomina_aleatoria(rng, empresa, empleado, version, anios, extras=(1, 8), deducciones=(1, 6),
                     periodo=None):
    inicio, fin, pago = periodo or _periodo(rng, empleado.periodicidad, *anios)
    dias = (fin - inicio).days + 1
    sueldo = empleado.sbc * dias
    percepciones = [Percepcion("001", "001", "Sueldo", sueldo, 0)]
    for tipo, clave, concepto, gravable in rng.sample(PERCEPCIONES_EXTRA, rng.randint(*extras)):
        monto = rng.randrange(5000, max(5001, sueldo // 4))
        gravado = monto * gravable // 100
        percepciones.append(Percepcion(tipo, clave, concepto, gravado, monto - gravado))
    gravado = sum(p.gravado for p in percepciones)
    lista = [Deduccion("001", "101", "Cuota IMSS", sueldo * 275 // 10000),
             Deduccion("002", "102", "ISR", gravado * rng.randrange(6, 19) // 100)]
    for tipo, clave, concepto in rng.sample(DEDUCCIONES_EXTRA, rng.randint(*deducciones) - 1):
        lista.append(Deduccion(tipo, clave, concepto, rng.randrange(2000, max(2001, sueldo // 10))))
    otros = []
    if version == "1.2":
        desde_2020 = pago >= datetime.date(2020, 1, 1)
        if empleado.sbc < 40000:
            importe = rng.choice([0, 0, rng.randrange(1000, 40000)])
            causado = importe + rng.randrange(0, 3000)
            # Before 2020 a subsidy line had to pay something; from 2020 on,
            # regime 02 declares it even at zero.
            if importe or desde_2020:
                otros.append(OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al "
                                      "trabajador)", importe, causado))
            if importe:
                # The subsidy is paid where it exceeds the tax: no ISR is withheld.
                lista = [d for d in lista if d.tipo != "002"]
        elif desde_2020:
            otros.append(OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al trabajador)",
                                  0, 0))
        if rng.random() < 0.15:
            otros.append(OtroPago("999", "299", "Reembolso de viaticos", rng.randrange(10000, 150000)))
    else:
        if empleado.sbc < 40000 and rng.random() < 0.5:
            percepciones.append(Percepcion("017", "017", "Subsidio para el empleo", 0,
                                           rng.randrange(1000, 40000)))
    return Nomina(version, "O", pago.isoformat(), inicio.isoformat(), fin.isoformat(), str(dias), empleado,
                  empresa.registro_patronal, percepciones, lista, otros), pago


CONCEPTOS_FACTURA = [
    ("43211503", "H87", "Pieza", "Computadora portatil 14 pulgadas", 1250000),
    ("44121618", "H87", "Pieza", "Tijeras de oficina", 4550), ("44122003", "H87", "Pieza", "Carpeta de argollas", 6900),
    ("81112101", "E48", "Servicio", "Soporte tecnico mensual", 350000),
    ("84111506", "E48", "Servicio", "Servicios de facturacion", 120000),
    ("78101802", "E48", "Servicio", "Flete local", 185000), ("50202306", "H87", "Pieza", "Agua embotellada 20 l", 3500),
    ("31162800", "KGM", "Kilogramo", "Tornilleria surtida", 9800),
    ("26121600", "MTR", "Metro", "Cable electrico calibre 12", 1890),
    ("24112400", "H87", "Pieza", "Caja de carton corrugado", 1250),
    ("47131700", "H87", "Pieza", "Limpiador multiusos 1 l", 4200),
    ("72101507", "E48", "Servicio", "Mantenimiento de instalaciones", 480000),
    ("80111600", "E48", "Servicio", "Personal temporal", 950000),
    ("15101506", "LTR", "Litro", "Gasolina magna", 1969), ("40141700", "H87", "Pieza", "Valvula de bola 1/2", 15600),
]


def factura(rng, emisor, cliente_rfc, cliente_nombre, version, fecha_emision, n_conceptos, folio,
            con_descuento=True, descuentos=True):
    v40 = version == "4.0"
    v33 = version == "3.3" or v40
    conceptos = []
    for i in range(n_conceptos):
        clave, clave_u, unidad, desc, precio = CONCEPTOS_FACTURA[(i + rng.randrange(len(CONCEPTOS_FACTURA)))
                                                                 % len(CONCEPTOS_FACTURA)]
        cantidad = rng.randint(1, 12)
        precio = precio + rng.randrange(-precio // 10, precio // 10 + 1)
        k = Concepto(cantidad, clave, clave_u, unidad, "SKU-%05d" % rng.randrange(100000), desc, precio)
        if descuentos and rng.random() < 0.3:
            k.descuento = k.importe() * rng.choice([5, 10]) // 100
        conceptos.append(k)
    fecha = _fecha_hora(fecha_emision, rng)
    dom = Domicilio("AV. DE LAS AMERICAS", str(rng.randrange(10, 3000)), None, "PROVIDENCIA", "GUADALAJARA",
                    "JALISCO", "MEXICO", "44630")
    c = Comprobante(
        version=version, tipo="I" if v33 else "ingreso", serie="F", folio=str(folio), fecha=fecha, emisor=emisor,
        receptor=Receptor(cliente_rfc, cliente_nombre, "G03", None if v33 else dom,
                          codigo_postal="44630" if v40 else None, regimen="601" if v40 else None),
        conceptos=conceptos,
        nominas=[], forma_pago="03" if v33 else "Pago en una sola exhibición",
        metodo_pago="PUE" if v33 else "Transferencia electrónica de fondos",
        sello=sello(rng, 256 if v33 else 128), timbre=None, con_descuento=con_descuento, estilo=emisor.estilo)
    c.timbre = timbre_para(rng, version, fecha)
    return c


# ---------------------------------------------------------------- other files

def xml_ajeno(rng, variante=None):
    """Well-formed XML that is not a CFDI, as found in the same folders."""
    variante = rng.randrange(5) if variante is None else variante
    if variante == 0:
        u = uuid_de(rng)
        return ('<?xml version="1.0" encoding="utf-8"?>\n'
                '<Acuse xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="%s" '
                'Fecha="2018-%02d-%02dT%02d:14:09" RfcEmisor="%s">\n'
                '  <Folios xmlns="http://cancelacfd.sat.gob.mx">\n    <UUID>%s</UUID>\n'
                '    <EstatusUUID>201</EstatusUUID>\n  </Folios>\n'
                '  <Signature Id="SelloSAT" xmlns="http://www.w3.org/2000/09/xmldsig#">\n'
                '    <SignatureValue>%s</SignatureValue>\n  </Signature>\n</Acuse>\n'
                % (NS_XSI, rng.randint(1, 12), rng.randint(1, 28), rng.randrange(8, 19),
                   rfc_moral(rng, "ACU", datetime.date(2010, 1, 1)), u, sello(rng, 64)))
    if variante == 1:
        filas = "".join('    <empleado numero="%d" nombre="%s" correo="empleado%d@ejemplo.com.mx"/>\n'
                        % (i, nueva_persona(rng)[0], i) for i in range(rng.randint(3, 40)))
        return '<?xml version="1.0" encoding="UTF-8"?>\n<directorio>\n  <empleados>\n%s  </empleados>\n</directorio>\n' % filas
    if variante == 2:
        items = "".join("    <item><title>Aviso %d</title><link>https://ejemplo.com.mx/avisos/%d</link>"
                        "<pubDate>Mon, %02d Jan 2018 10:00:00 GMT</pubDate></item>\n" % (i, i, i + 1)
                        for i in range(rng.randint(2, 20)))
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0">\n  <channel>\n'
                '    <title>Avisos de nomina</title>\n%s  </channel>\n</rss>\n' % items)
    if variante == 3:
        return ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 100 100">\n'
                '  <rect x="10" y="10" width="80" height="80" fill="#%06x"/>\n'
                '  <text x="50" y="55" text-anchor="middle">Logo</text>\n</svg>\n'
                % (rng.randint(50, 400), rng.randint(50, 400), rng.randrange(0x1000000)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<configuracion version="2">\n'
            '  <empresa rfc="%s" serie="N"/>\n  <rutas entrada="C:\\Nominas\\Timbrados" salida="C:\\Nominas\\PDF"/>\n'
            '  <correo servidor="smtp.ejemplo.com.mx" puerto="587"/>\n</configuracion>\n'
            % rfc_moral(rng, "CFG", datetime.date(2012, 5, 5)))


def _pdf_minimo():
    """A one-page PDF with a line of text; valid, with a correct cross-reference table."""
    objetos = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
               b"/Contents 5 0 R >>",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    flujo = b"BT /F1 18 Tf 72 720 Td (Recibo de nomina) Tj ET"
    objetos.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(flujo), flujo))
    salida = bytearray(b"%PDF-1.4\n")
    posiciones = []
    for i, o in enumerate(objetos, 1):
        posiciones.append(len(salida))
        salida += b"%d 0 obj\n%s\nendobj\n" % (i, o)
    xref = len(salida)
    salida += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objetos) + 1)
    for p in posiciones:
        salida += b"%010d 00000 n \n" % p
    salida += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objetos) + 1, xref)
    return bytes(salida)


def _jpg_minimo():
    """An 8x8 grey baseline JPEG: one Huffman code for DC 0 and one for end of block."""
    return bytes.fromhex(
        "ffd8"                                                   # SOI
        "ffe000104a46494600010100000100010000"                   # APP0 JFIF
        "ffdb004300" + "01" * 64 +                               # DQT, all ones
        "ffc0000b080008000801011100"                             # SOF0 8x8, 1 component
        "ffc4001400" + "01" + "00" * 15 + "00" +                 # DHT DC 0: one code of length 1
        "ffc4001410" + "01" + "00" * 15 + "00" +                 # DHT AC 0: EOB only
        "ffda0008010100003f00"                                   # SOS
        "3f"                                                     # DC 0, EOB, padding ones
        "ffd9")                                                  # EOI


PDF_MINIMO = _pdf_minimo()
JPG_MINIMO = _jpg_minimo()


# ---------------------------------------------------------------- named cases

RFC_EMISOR = "MLC090415KR2"
NOMBRE_EMISOR = "MANUFACTURAS LERMA DEL CENTRO SA DE CV"
RFC_RECEPTOR = "GOMA850312JD4"
NOMBRE_RECEPTOR = "GOMEZ MARQUEZ ANA LUCIA"
CURP_RECEPTOR = "GOMA850312MJCMRN04"
UUID_CASO = "6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F"


def _semilla(nombre):
    return zlib.crc32(nombre.encode("utf-8"))


# One seed for every payroll and invoice case, so that two cases built on the
# same receipt differ only where their names say (seals, NSS and certificate alike).
SEMILLA_CASOS = _semilla("vexilo-casos")


def _empresa_caso(rng):
    e = empresas(rng)[0]
    return replace(e, rfc=RFC_EMISOR, nombre=NOMBRE_EMISOR, estilo="sangria")


def _empleado_caso(rng):
    m = nuevo_empleado(rng, 1047, periodicidad="04", nivel=0.35)
    return replace(m, nombre=NOMBRE_RECEPTOR, rfc=RFC_RECEPTOR, curp=CURP_RECEPTOR, departamento="PRODUCCION",
                   puesto="SUPERVISOR DE LINEA", inicio_relacion=datetime.date(2012, 7, 2), banco="072",
                   cuenta="0192837465", sbc=pesos("280.00"), sdi=pesos("292.60"), entidad="JAL", contrato="01",
                   sindicalizado="No", nss="04168512345", riesgo="1")


def _nomina_caso(empleado, version="1.2", percepciones=None, deducciones=None, otros=None, **resto):
    if percepciones is None:
        percepciones = [Percepcion("001", "001", "Sueldo", pesos("4200.00"), 0),
                        Percepcion("001", "003", "Dia festivo laborado", pesos("560.00"), 0),
                        Percepcion("010", "010", "Premio por puntualidad", pesos("420.00"), 0),
                        Percepcion("029", "029", "Vales de despensa", 0, pesos("380.00")),
                        Percepcion("049", "049", "Premio por asistencia", pesos("420.00"), 0)]
    if deducciones is None:
        deducciones = [Deduccion("001", "101", "Cuota IMSS", pesos("132.45")),
                       Deduccion("002", "102", "ISR", pesos("486.17")),
                       Deduccion("004", "104", "Prestamo personal", pesos("250.00"))]
    if otros is None:
        otros = [OtroPago("999", "299", "Reembolso de viaticos", pesos("150.00"))] if version == "1.2" else []
    n = Nomina(version, "O", "2018-03-15", "2018-03-01", "2018-03-15", "15", empleado, "B5510768108",
               percepciones, deducciones, otros)
    for clave, valor in resto.items():
        setattr(n, clave, valor)
    return n


def _caso_base(version_cfdi="3.3", version_nomina="1.2", **nomina):
    rng = random.Random(SEMILLA_CASOS)
    empresa = _empresa_caso(rng)
    empleado = _empleado_caso(rng)
    n = _nomina_caso(empleado, version_nomina, **nomina)
    c = recibo(rng, empresa, [n], version_cfdi, 457, datetime.date(2018, 3, 14))
    c.fecha = "2018-03-14T18:22:05"
    c.timbre.fecha = "2018-03-14T18:24:41"
    c.timbre.uuid = UUID_CASO if version_cfdi != "3.2" else UUID_CASO.lower()
    return c


def _en_2023(c):
    """A named case moved to the CFDI 4.0 years: same day and month, 2023."""
    c.fecha = c.fecha.replace("2018-", "2023-", 1)
    c.timbre.fecha = c.timbre.fecha.replace("2018-", "2023-", 1)
    for n in c.nominas:
        n.fecha_pago = n.fecha_pago.replace("2018-", "2023-", 1)
        n.fecha_inicial = n.fecha_inicial.replace("2018-", "2023-", 1)
        n.fecha_final = n.fecha_final.replace("2018-", "2023-", 1)
    return c


def caso_n12_cfdi40():
    """A 4.0 receipt with everything a clerk meets: the employment subsidy
    with its SubsidioAlEmpleo node, another payment, overtime, a disability."""
    c = _caso_base("4.0", "1.2", otros=[
        OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al trabajador)", pesos("71.45"),
                 pesos("71.45")),
        OtroPago("999", "299", "Reembolso de viaticos", pesos("150.00"))])
    n = c.nominas[0]
    n.percepciones.append(
        Percepcion("019", "019", "Horas extra", pesos("280.00"), pesos("280.00"),
                   horas_extra=[(2, "01", 4, pesos("280.00")), (1, "02", 2, pesos("280.00"))]))
    n.incapacidades = [Incapacidad(3, "02", pesos("420.00"))]
    n.deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("420.00")))
    return _en_2023(_recalcula(c))


def caso_n12_cfdi40_relacionado():
    """The basic 4.0 receipt replacing an earlier one."""
    c = _caso_base("4.0", "1.2")
    c.bloques_relacionados = [("04", ["0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"])]
    return _en_2023(c)


def _factura40(con_descuento=True):
    c = _factura_caso("4.0", con_descuento)
    c.receptor.codigo_postal = "44630"
    return _en_2023(c)


def caso_factura40_global():
    """A global invoice to the general public: cfdi:InformacionGlobal, taxes."""
    c = _factura40()
    c.receptor = Receptor("XAXX010101000", "PUBLICO EN GENERAL", "S01",
                          codigo_postal=c.emisor.domicilio.codigo_postal, regimen="616")
    c.informacion_global = ("04", "03", "2023")
    return c


def caso_factura40_relacionados():
    """Two relation blocks: an advance applied (07) and two invoices replaced (04)."""
    c = _factura40()
    c.bloques_relacionados = [("07", ["2A3B4C5D-6E7F-4A8B-9C0D-1E2F3A4B5C6D"]),
                              ("04", ["0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
                                      "5D6E7F80-9A1B-4C2D-8E3F-4A5B6C7D8E9F"])]
    return c


def _factura_caso(version, con_descuento=True):
    rng = random.Random(SEMILLA_CASOS)
    empresa = _empresa_caso(rng)
    c = factura(rng, empresa, RFC_RECEPTOR, NOMBRE_RECEPTOR, version, datetime.date(2018, 3, 14), 3, 1208,
                con_descuento=con_descuento, descuentos=False)
    if con_descuento and version != "3.2":
        c.conceptos[1].descuento = pesos("50.00")
    c.fecha = "2018-03-14T11:05:37"
    c.timbre.fecha = "2018-03-14T11:06:02"
    c.timbre.uuid = UUID_CASO if version != "3.2" else UUID_CASO.lower()
    return c


def caso_n12_horas_extra():
    c = _caso_base()
    c.nominas[0].percepciones.append(
        Percepcion("019", "019", "Horas extra", pesos("280.00"), pesos("280.00"),
                   horas_extra=[(2, "01", 4, pesos("280.00")), (1, "02", 2, pesos("280.00"))]))
    return _recalcula(c)


def _recalcula(c):
    version_nomina = c.nominas[0].version
    c.conceptos = [concepto_nomina(c.nominas, version_nomina)]
    return c


def caso_n12_incapacidad():
    c = _caso_base()
    n = c.nominas[0]
    n.incapacidades = [Incapacidad(3, "02", pesos("420.00")), Incapacidad(2, "01", None)]
    n.deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("420.00")))
    return _recalcula(c)


def caso_n11_incapacidad_horas():
    c = _caso_base("3.2", "1.1")
    n = c.nominas[0]
    n.percepciones.append(Percepcion("019", "019", "Horas extra", pesos("350.00"), pesos("210.00")))
    n.horas_extras11 = [(2, "Dobles", 4, pesos("560.00"))]
    n.incapacidades = [Incapacidad(2, "2", pesos("280.00"))]
    n.deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("280.00")))
    return _recalcula(c)


def caso_n12_otros_pagos():
    return _recalcula(_caso_base(otros=[
        OtroPago("999", "299", "Reembolso de viaticos", pesos("100.50")),
        OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al trabajador)", 0, 0),
        OtroPago("003", "203", "Viaticos", pesos("25.00"))]))


def caso_n12_subsidio_cero():
    return _recalcula(_caso_base(otros=[
        OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al trabajador)", 0, 0)]))


def caso_n12_otros_pagos_e_incapacidades():
    c = _caso_base(otros=[OtroPago("999", "299", "Reembolso de viaticos", pesos("100.50")),
                                  OtroPago("003", "203", "Viaticos", pesos("25.00"))])
    c.nominas[0].incapacidades = [Incapacidad(3, "02", pesos("420.00"))]
    c.nominas[0].deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("420.00")))
    return _recalcula(c)


def caso_n12_subcontratacion():
    c = _caso_base()
    c.nominas[0].subcontratacion = [("SIB110802AB3", "60.000"), ("CAP130218QW7", "40.000")]
    return c


def caso_n12_dos_nominas():
    c = _caso_base(otros=[OtroPago("999", "299", "Reembolso de viaticos", pesos("150.00")),
                                  OtroPago("003", "203", "Viaticos", pesos("80.00"))])
    primera = c.nominas[0]
    segunda = Nomina("1.2", "E", "2018-03-20", "2018-03-20", "2018-03-20", "1", primera.empleado,
                     primera.registro_patronal,
                     [Percepcion("038", "038", "Bono de productividad", pesos("1500.00"), 0),
                      Percepcion("001", "001", "Sueldo", pesos("300.00"), 0)],
                     [Deduccion("002", "102", "ISR", pesos("270.00"))],
                     [OtroPago("999", "299", "Reembolso de viaticos", pesos("60.25"))])
    c.nominas.append(segunda)
    return _recalcula(c)


def caso_n12_claves():
    return _recalcula(_caso_base(
        percepciones=[Percepcion("001", "P001", "Sueldo", pesos("4200.00"), 0),
                      Percepcion("001", "001", "Sueldo complementario", pesos("300.00"), 0),
                      Percepcion("010", "PABC", "Premio por puntualidad", pesos("420.00"), 0),
                      Percepcion("029", "P029", "Vales de despensa", 0, pesos("380.00"))],
        deducciones=[Deduccion("001", "D101", "Cuota IMSS", pesos("132.45")),
                     Deduccion("002", "102", "ISR", pesos("486.17")),
                     Deduccion("004", "DXYZ", "Prestamo personal", pesos("250.00"))]))


def caso_n12_relacionado():
    c = _caso_base()
    c.relacionados = ["0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "5D6E7F80-9A1B-4C2D-8E3F-4A5B6C7D8E9F"]
    return c


def _sin_atributo(texto, etiqueta, atributo):
    """Drops one attribute from the first start tag of that name (schema faults on purpose)."""
    inicio = texto.index("<" + etiqueta)
    fin = texto.index(">", inicio)
    etiqueta_txt = re.sub(r'\s+%s="[^"]*"' % re.escape(atributo), "", texto[inicio:fin], count=1)
    return texto[:inicio] + etiqueta_txt + texto[fin:]


def _sin_timbre(c):
    c.timbre = None
    return c


def _prefijos_otros(texto):
    texto = texto.replace("<cfdi:", "<c:").replace("</cfdi:", "</c:").replace("xmlns:cfdi=", "xmlns:c=")
    return texto.replace("<tfd:", "<t:").replace("xmlns:tfd=", "xmlns:t=")


def _truncado(texto):
    # Cut inside an attribute value of the payroll node, far from any tag end.
    corte = texto.index('FechaInicialPago="') + len('FechaInicialPago="2018-0')
    return texto[:corte]


BILLION_LAUGHS = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE cfdi:Comprobante [
  <!ENTITY lol "lol">
  <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
  <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
  <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
  <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
  <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
  <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
  <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
  <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
  <!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">
]>
"""

ENTIDAD_EXTERNA = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE cfdi:Comprobante [
  <!ENTITY xxe SYSTEM "file:///etc/passwd">
]>
"""


def _con_dtd(texto, dtd, entidad, rng_nombre):
    """Puts a DTD before the root and the entity in the receiver's name and in a text node."""
    cuerpo = texto.split("\n", 1)[1]
    cuerpo = cuerpo.replace('Nombre="%s"' % rng_nombre, 'Nombre="&%s;"' % entidad, 1)
    cuerpo = cuerpo.replace("</cfdi:Comprobante>",
                            "\t<cfdi:Addenda><Observaciones>&%s;</Observaciones></cfdi:Addenda>\n"
                            "</cfdi:Comprobante>" % entidad)
    return dtd + cuerpo


def _basura(nombre):
    rng = random.Random(_semilla(nombre))
    return b"\x00\xff\xfe" + rng.randbytes(2045)


# name -> (builder of the model or None, text transformation or None). The
# text transformation receives the rendered text; the broken cases are built
# from the basic receipt on purpose so that only the fault differs.
CASOS = {
    "n12_cfdi33": (lambda: _caso_base(), None),
    "n12_cfdi32": (lambda: _caso_base("3.2", "1.2"), None),
    "n11_cfdi32": (lambda: _recalcula(_caso_base("3.2", "1.1", percepciones=[
        Percepcion("001", "001", "Sueldo", pesos("4200.00"), 0),
        Percepcion("001", "003", "Dia festivo laborado", pesos("560.00"), 0),
        Percepcion("010", "010", "Premio por puntualidad", pesos("420.00"), 0),
        Percepcion("017", "017", "Subsidio para el empleo", 0, pesos("87.50")),
        Percepcion("029", "029", "Vales de despensa", 0, pesos("380.00"))])), None),
    "factura33": (lambda: _factura_caso("3.3"), None),
    "factura32": (lambda: _factura_caso("3.2"), None),
    "factura33_sin_descuento": (lambda: _factura_caso("3.3", con_descuento=False), None),
    "n12_horas_extra": (caso_n12_horas_extra, None),
    "n12_incapacidad": (caso_n12_incapacidad, None),
    "n11_incapacidad_horas": (caso_n11_incapacidad_horas, None),
    "n12_otros_pagos": (caso_n12_otros_pagos, None),
    "n12_subsidio_cero": (caso_n12_subsidio_cero, None),
    "n12_sin_total_otros_pagos": (lambda: _caso_base(),
                                  lambda t: _sin_atributo(t, "nomina12:Nomina", "TotalOtrosPagos")),
    "n12_otros_pagos_e_incapacidades": (caso_n12_otros_pagos_e_incapacidades, None),
    "n12_subcontratacion": (caso_n12_subcontratacion, None),
    "n12_dos_nominas": (caso_n12_dos_nominas, None),
    "n12_claves": (caso_n12_claves, None),
    "n12_relacionado": (caso_n12_relacionado, None),
    "falta_total": (lambda: _caso_base(), lambda t: _sin_atributo(t, "cfdi:Comprobante", "Total")),
    "n12_falta_curp": (lambda: _caso_base(), lambda t: _sin_atributo(t, "nomina12:Receptor", "Curp")),
    "n11_falta_curp": (lambda: _caso_base("3.2", "1.1"), lambda t: _sin_atributo(t, "nomina:Nomina", "CURP")),
    "sin_timbre": (lambda: _sin_timbre(_caso_base()), None),
    "prefijos_otros": (lambda: _caso_base(), _prefijos_otros),
    "version_comillas_simples": (lambda: _caso_base(),
                                 lambda t: t.replace(' Version="3.3"', " Version='3.3'", 1)),
    "truncado": (lambda: _caso_base(), _truncado),
    "binario": (None, None),
    "no_cfdi": (None, None),
    "con_bom_utf16": (lambda: _caso_base(), None),
    "bomba_entidades": (lambda: _caso_base(), None),
    "entidad_externa": (lambda: _caso_base(), None),
    "n12_cfdi40": (caso_n12_cfdi40, None),
    "n12_cfdi40_relacionado": (caso_n12_cfdi40_relacionado, None),
    "factura40": (lambda: _factura40(), None),
    "factura40_global": (caso_factura40_global, None),
    "factura40_relacionados": (caso_factura40_relacionados, None),
}


def _aplica_opciones(c, op):
    if op.rfc_emisor:
        c.emisor = replace(c.emisor, rfc=op.rfc_emisor)
    if op.rfc_receptor:
        c.receptor.rfc = op.rfc_receptor
        for n in c.nominas:
            n.empleado = replace(n.empleado, rfc=op.rfc_receptor)
    if op.nombre:
        c.receptor.nombre = op.nombre
    for n in c.nominas:
        n.fecha_pago = op.fecha_pago or n.fecha_pago
        n.fecha_inicial = op.fecha_inicial or n.fecha_inicial
        n.fecha_final = op.fecha_final or n.fecha_final
    if op.uuid and c.timbre:
        c.timbre.uuid = op.uuid
    _aplica_importes(c, op)


def _aplica_importes(c, op):
    """--percepcion, --deduccion and --otro-pago replace the payroll lines
    of their kind; --sustituye relates the voucher (type 04) to earlier ones."""
    for n in c.nominas:
        if getattr(op, "percepcion", None):
            n.percepciones = []
            for texto in op.percepcion:
                tipo, gravado, exento = texto.split(":")
                n.percepciones.append(Percepcion(tipo, tipo, "Percepcion %s" % tipo, pesos(gravado), pesos(exento)))
        if getattr(op, "deduccion", None):
            n.deducciones = [Deduccion(t, t, "Deduccion %s" % t, pesos(i))
                             for t, i in (texto.split(":") for texto in op.deduccion)]
        if getattr(op, "otro_pago", None):
            n.otros_pagos = []
            for texto in op.otro_pago:
                partes = texto.split(":")
                causado = pesos(partes[2]) if len(partes) > 2 else None
                n.otros_pagos.append(OtroPago(partes[0], partes[0], "Otro pago %s" % partes[0], pesos(partes[1]),
                                              causado))
        if getattr(op, "inicio_relacion", None):
            n.empleado = replace(n.empleado, inicio_relacion=datetime.date.fromisoformat(op.inicio_relacion))
        if getattr(op, "curp", None):
            n.empleado = replace(n.empleado, curp=op.curp)
        if getattr(op, "tipo_regimen", None):
            n.empleado = replace(n.empleado, regimen=op.tipo_regimen)
    if getattr(op, "sustituye", None):
        if c.version == "4.0":
            c.bloques_relacionados = [("04", list(op.sustituye))]
        else:
            c.relacionados = list(op.sustituye)
    if getattr(op, "percepcion", None) or getattr(op, "deduccion", None) or getattr(op, "otro_pago", None):
        _recalcula(c)


def _elemento(doc, selector):
    """'Percepcion[2]': the second element of that local name, in document order."""
    m = re.fullmatch(r"([^\[\]/@]+)(?:\[(\d+)\])?", selector)
    if not m:
        raise SystemExit("generador_cfdi: selector no válido: %s" % selector)
    todos = doc.getElementsByTagNameNS("*", m.group(1))
    k = int(m.group(2) or 1)
    if k > len(todos):
        raise SystemExit("generador_cfdi: no hay elemento %s" % selector)
    return todos[k - 1]


def _aplica_ediciones(datos, ediciones):
    """Sets, removes or adds attributes and elements of the document written."""
    import xml.dom.minidom
    doc = xml.dom.minidom.parseString(datos)
    for accion, texto in ediciones:
        if accion == "fija":
            selector, _, resto = texto.partition("@")
            atributo, _, valor = resto.partition("=")
            _elemento(doc, selector).setAttribute(atributo, valor)
        elif accion == "quita":
            selector, _, atributo = texto.partition("@")
            e = _elemento(doc, selector)
            if atributo:
                e.removeAttribute(atributo)
            else:
                e.parentNode.removeChild(e)
        else:
            padre, _, resto = texto.partition("/")
            partes = resto.split("@")
            p = _elemento(doc, padre)
            nuevo = doc.createElementNS(p.namespaceURI, partes[0])
            for par in partes[1:]:
                atributo, _, valor = par.partition("=")
                nuevo.setAttribute(atributo, valor)
            p.appendChild(nuevo)
    return doc.toxml(encoding="UTF-8")


def genera_caso(nombre, op):
    """The bytes of one named case."""
    if nombre not in CASOS:
        raise SystemExit("generador_cfdi: caso desconocido: %s" % nombre)
    if nombre == "binario":
        return _basura(nombre)
    if nombre == "no_cfdi":
        return xml_ajeno(random.Random(_semilla(nombre)), 0).encode("utf-8")
    construye, transforma = CASOS[nombre]
    c = construye()
    _aplica_opciones(c, op)
    if getattr(op, "ediciones", None):
        texto = escribe_comprobante(c)
        if transforma:
            texto = transforma(texto)
        return _aplica_ediciones(texto.encode("utf-8"), op.ediciones)
    texto = escribe_comprobante(c)
    if transforma:
        texto = transforma(texto)
    if nombre == "con_bom_utf16":
        texto = texto.replace('encoding="UTF-8"', 'encoding="UTF-16"', 1)
        return b"\xff\xfe" + texto.encode("utf-16-le")
    if nombre == "bomba_entidades":
        texto = _con_dtd(texto, BILLION_LAUGHS, "lol9", c.receptor.nombre)
    if nombre == "entidad_externa":
        texto = _con_dtd(texto, ENTIDAD_EXTERNA, "xxe", c.receptor.nombre)
    return texto.encode("utf-8")


# ---------------------------------------------------------------- sample set

def _escribe(ruta, datos):
    with open(ruta, "wb") as f:
        f.write(datos)


def _nombre_archivo(c, forma):
    if forma.endswith(".xml"):
        return forma
    if forma == "uuid" and c.timbre:
        return c.timbre.uuid + ".xml"
    return "%s%s_%s.xml" % (c.serie or "", c.folio, c.receptor.rfc)


def muestras(destino):
    """A few dozen documents by issuer, year and month, with the odd ones a
    payroll clerk meets: overtime, disabilities, subsidies, subcontracting,
    two payroll nodes, a replacement, a duplicate copy, invoices and a broken file."""
    rng = random.Random(20180315)
    lerma, bajio, norte, huerta, arco, hernandez = empresas(rng)
    documentos = []   # (relative folder, file-name form, Comprobante or bytes)

    def carpeta(empresa, fecha):
        return os.path.join(empresa.nombre_corto, fecha[:4], fecha[5:7])

    # Lerma: CFDI 3.3 + Nómina 1.2, fortnightly, 2018.
    plantilla = [nuevo_empleado(rng, 2000 + i, periodicidad="04", nivel=nv) for i, nv in
                 enumerate([0.1, 0.3, 0.55, 0.9])]
    folio = 300
    for mes, dia in ((2, 15), (2, 28), (3, 15)):
        fin = datetime.date(2018, mes, dia)
        inicio = fin.replace(day=1 if dia == 15 else 16)
        for k, m in enumerate(plantilla):
            n, pago = nomina_aleatoria(rng, lerma, m, "1.2", None, periodo=(inicio, fin, fin))
            if (mes, dia, k) == (2, 28, 1):
                n.percepciones.append(Percepcion("019", "019", "Horas extra", pesos("312.00"), pesos("312.00"),
                                                 horas_extra=[(2, "01", 4, pesos("416.00")),
                                                              (1, "02", 2, pesos("208.00"))]))
            if (mes, dia, k) == (3, 15, 2):
                n.incapacidades = [Incapacidad(3, "02", pesos("615.30"))]
                n.deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("615.30")))
            folio += 1
            c = recibo(rng, lerma, [n], "3.3", folio, pago)
            documentos.append((carpeta(lerma, n.fecha_pago), "uuid", c))

    # Bajío: CFDI 3.3 + Nómina 1.2, weekly, 2019; subsidies, subcontracting,
    # two payroll nodes, a replacement of an earlier receipt.
    personal = [nuevo_empleado(rng, 51 + i, periodicidad="02", nivel=nv) for i, nv in
                enumerate([0.05, 0.12, 0.6])]
    folio = 1200
    reemplazable = None
    for semana in range(3):
        inicio = datetime.date(2019, 1, 7) + datetime.timedelta(days=7 * semana)
        fin = inicio + datetime.timedelta(days=6)
        pago = fin - datetime.timedelta(days=1)
        for k, m in enumerate(personal):
            n, _ = nomina_aleatoria(rng, bajio, m, "1.2", None, periodo=(inicio, fin, pago))
            if k == 0:
                n.otros_pagos = [OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al "
                                          "trabajador)", pesos("71.45"), pesos("71.45"))]
                n.deducciones = [d for d in n.deducciones if d.tipo != "002"]
            if k == 2 and semana == 0:
                n.subcontratacion = [(arco.rfc, "70.000"), (norte.rfc, "30.000")]
            nominas = [n]
            if k == 2 and semana == 2:
                extra = Nomina("1.2", "E", pago.isoformat(), pago.isoformat(), pago.isoformat(), "1", m,
                               bajio.registro_patronal,
                               [Percepcion("038", "038", "Bono de productividad", pesos("2500.00"), 0)],
                               [Deduccion("002", "102", "ISR", pesos("450.00"))],
                               [OtroPago("999", "299", "Reembolso de viaticos", pesos("320.00"))])
                nominas.append(extra)
            folio += 1
            c = recibo(rng, bajio, nominas, "3.3", folio, pago)
            if k == 1 and semana == 0:
                reemplazable = c
            documentos.append((carpeta(bajio, n.fecha_pago), "folio", c))
    # The receipt above was cancelled and stamped again with a correction.
    nominas = copy.deepcopy(reemplazable.nominas)
    nominas[0].deducciones = [d for d in nominas[0].deducciones if d.tipo in ("001", "002")]
    corregido = recibo(rng, bajio, nominas, "3.3", folio + 1,
                       datetime.date(2019, 1, 16), relacionados=[reemplazable.timbre.uuid])
    documentos.append((carpeta(bajio, reemplazable.nominas[0].fecha_pago), "folio", corregido))
    # A copy of one receipt kept in a second folder: a duplicate UUID.  The
    # deliberately faulty samples live in con_errores/, each named after its fault.
    documentos.append(("con_errores", "uuid_repetido.xml", documentos[-2][2]))

    # Norte: CFDI 3.2 + Nómina 1.1, fortnightly, 2016.
    gente = [nuevo_empleado(rng, 7 + i, periodicidad="04", nivel=nv) for i, nv in enumerate([0.08, 0.4])]
    folio = 880
    for mes in (10, 11):
        fin = datetime.date(2016, mes, 15)
        inicio = fin.replace(day=1)
        for m in gente:
            n, pago = nomina_aleatoria(rng, norte, m, "1.1", None, periodo=(inicio, fin, fin))
            folio += 1
            documentos.append((carpeta(norte, n.fecha_pago), "folio", recibo(rng, norte, [n], "3.2", folio, pago)))
    # One with disabilities and overtime in the Nómina 1.1 nodes.
    n, pago = nomina_aleatoria(rng, norte, gente[0], "1.1", None,
                               periodo=(datetime.date(2016, 11, 16), datetime.date(2016, 11, 30),
                                        datetime.date(2016, 11, 30)))
    n.percepciones.append(Percepcion("019", "019", "Horas extra", pesos("250.00"), pesos("250.00")))
    n.horas_extras11 = [(2, "Dobles", 4, pesos("500.00"))]
    n.incapacidades = [Incapacidad(1, "2", pesos("176.00"))]
    n.deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("176.00")))
    documentos.append((carpeta(norte, n.fecha_pago), "folio", recibo(rng, norte, [n], "3.2", folio + 1, pago)))

    # Huerta: CFDI 3.2 + Nómina 1.2 in the first months of 2017, monthly.
    jornaleros = [nuevo_empleado(rng, 300 + i, periodicidad="05", nivel=nv) for i, nv in enumerate([0.02, 0.2])]
    folio = 40
    for mes in (2, 3):
        inicio = datetime.date(2017, mes, 1)
        fin = (inicio + datetime.timedelta(days=32)).replace(day=1) - datetime.timedelta(days=1)
        for m in jornaleros:
            n, pago = nomina_aleatoria(rng, huerta, m, "1.2", None, periodo=(inicio, fin, fin))
            folio += 1
            c = recibo(rng, huerta, [n], "3.2", folio, pago)
            c.matriz_2017 = True
            documentos.append((carpeta(huerta, n.fecha_pago), "uuid", c))

    # Invoices without payroll, 3.3 and 3.2.
    clientes = [(rfc_moral(rng, "DIS", datetime.date(2015, 3, 3)), "DISTRIBUIDORA OCCIDENTAL DEL PACIFICO SA DE CV"),
                (hernandez.rfc, hernandez.nombre), (norte.rfc, norte.nombre)]
    for i, (dia, n_conc) in enumerate(((datetime.date(2018, 5, 8), 3), (datetime.date(2018, 6, 21), 5),
                                       (datetime.date(2018, 6, 30), 1))):
        rfc, nombre = clientes[i]
        documentos.append((os.path.join("Facturas", "2018"), "uuid",
                           factura(rng, arco, rfc, nombre, "3.3", dia, n_conc, 2100 + i)))
    for i, dia in enumerate((datetime.date(2016, 9, 12), datetime.date(2016, 12, 1))):
        rfc, nombre = clientes[i]
        documentos.append((os.path.join("Facturas", "2016"), "uuid",
                           factura(rng, hernandez, rfc, nombre, "3.2", dia, 2 + i, 560 + i)))

    # A receipt whose download was interrupted.
    incompleto = escribe_comprobante(documentos[5][2]).encode("utf-8")
    documentos.append(("con_errores", "descarga_incompleta.xml",
                       incompleto[:len(incompleto) * 3 // 5]))

    # CFDI 4.0, the vouchers of 2022 on, drawn from a stream of their own so
    # that the older samples keep their bytes.  Lerma's staff in January 2023
    # (the employment subsidy with SubsidioAlEmpleo, overtime, a disability),
    # a receipt replacing another, and Arco's invoices: one with taxes and two
    # relation blocks, one global invoice to the general public.
    rng40 = random.Random(20230131)
    folio = 5000
    carpeta40 = os.path.join("CFDI40", "2023", "01")
    recibos40 = []
    for dia in (15, 31):
        fin = datetime.date(2023, 1, dia)
        inicio = fin.replace(day=1 if dia == 15 else 16)
        for k, m in enumerate(plantilla):
            n, pago = nomina_aleatoria(rng40, lerma, m, "1.2", None, periodo=(inicio, fin, fin))
            if (dia, k) == (15, 0):
                n.otros_pagos = [OtroPago("002", "201", "Subsidio para el empleo (efectivamente entregado al "
                                          "trabajador)", pesos("94.33"), pesos("94.33"))]
                n.deducciones = [d for d in n.deducciones if d.tipo != "002"]
            if (dia, k) == (31, 1):
                n.percepciones.append(Percepcion("019", "019", "Horas extra", pesos("338.00"), pesos("338.00"),
                                                 horas_extra=[(2, "01", 4, pesos("450.67")),
                                                              (1, "02", 2, pesos("225.33"))]))
            if (dia, k) == (31, 2):
                n.incapacidades = [Incapacidad(2, "01", None), Incapacidad(3, "02", pesos("708.90"))]
                n.deducciones.append(Deduccion("006", "106", "Descuento por incapacidad", pesos("708.90")))
            folio += 1
            c = recibo(rng40, lerma, [n], "4.0", folio, pago)
            recibos40.append(c)
            documentos.append((carpeta40, "uuid", c))
    # The first fortnight of the second employee, stamped again with a correction.
    nominas = copy.deepcopy(recibos40[1].nominas)
    nominas[0].deducciones = [d for d in nominas[0].deducciones if d.tipo in ("001", "002")]
    corregido = recibo(rng40, lerma, nominas, "4.0", folio + 1, datetime.date(2023, 1, 18),
                       relacionados=[recibos40[1].timbre.uuid])
    documentos.append((carpeta40, "uuid", corregido))
    # The receipts replaced by another are faulty samples too: each overlaps
    # with its replacement, and the related-CFDI exclusion leaves it out.
    for i, (_, _, d) in enumerate(documentos):
        if d is reemplazable:
            documentos[i] = ("con_errores", "sustituido_por_otro_recibo_3.3.xml", d)
        elif d is recibos40[1]:
            documentos[i] = ("con_errores", "sustituido_por_otro_recibo_4.0.xml", d)
    facturas40 = os.path.join("CFDI40", "Facturas")
    f = factura(rng40, arco, clientes[0][0], clientes[0][1], "4.0", datetime.date(2023, 2, 9), 3, 3100)
    f.receptor.codigo_postal = "44630"
    f.bloques_relacionados = [("07", [uuid_de(rng40)]), ("04", [uuid_de(rng40), uuid_de(rng40)])]
    documentos.append((facturas40, "uuid", f))
    g = factura(rng40, arco, "XAXX010101000", "PUBLICO EN GENERAL", "4.0", datetime.date(2023, 2, 28), 2, 3101)
    g.receptor = Receptor("XAXX010101000", "PUBLICO EN GENERAL", "S01", codigo_postal=arco.domicilio.codigo_postal,
                          regimen="616")
    g.informacion_global = ("04", "02", "2023")
    documentos.append((facturas40, "uuid", g))

    for carpeta_rel, forma, doc in documentos:
        ruta = os.path.join(destino, carpeta_rel)
        os.makedirs(ruta, exist_ok=True)
        if isinstance(doc, bytes):
            _escribe(os.path.join(ruta, forma), doc)
        else:
            _escribe(os.path.join(ruta, _nombre_archivo(doc, forma)), escribe_comprobante(doc).encode("utf-8"))


# ---------------------------------------------------------------- benchmark tree and flat folder

NOMBRES_CARPETA = ["Nomina", "Timbrados", "Recibos", "Respaldo", "Quincena", "Semana", "Cancelados",
                   "Enviados", "Por revisar", "Contabilidad", "Empleados", "Sucursal Centro", "Sucursal Norte",
                   "Planta 2", "Finiquitos", "Aguinaldos", "PTU", "Descargas SAT", "XML", "Anteriores"]
MESES = ["01 Enero", "02 Febrero", "03 Marzo", "04 Abril", "05 Mayo", "06 Junio", "07 Julio", "08 Agosto",
         "09 Septiembre", "10 Octubre", "11 Noviembre", "12 Diciembre"]


class Poblacion:
    """Issuers and their employees for the large sets, created on demand so that
    a big run does not pay for employees it never uses."""

    def __init__(self, rng, archivos):
        self.rng = rng
        self.empresas = empresas(rng)
        # A handful of issuers, unevenly busy, so that an issuer filter keeps a fraction.
        self.pesos = [40, 25, 15, 10, 6, 4]
        self.por_empresa = max(8, archivos // 40)
        self.empleados = [dict() for _ in self.empresas]
        self.folios = [1000 * (i + 1) for i in range(len(self.empresas))]

    def empresa(self):
        return self.rng.choices(range(len(self.empresas)), self.pesos)[0]

    def empleado(self, i):
        k = self.rng.randrange(self.por_empresa)
        m = self.empleados[i].get(k)
        if m is None:
            m = self.empleados[i][k] = nuevo_empleado(self.rng, 100 + k)
        return m

    def folio(self, i):
        self.folios[i] += 1
        return self.folios[i]


def recibo_aleatorio(rng, poblacion, version_cfdi, version_nomina):
    i = poblacion.empresa()
    empresa = poblacion.empresas[i]
    m = poblacion.empleado(i)
    # 3.2 belongs to early 2017 (the change-over), 3.3 to mid-2017 on.
    if version_cfdi == "3.2":
        n, pago = nomina_aleatoria(rng, empresa, m, version_nomina, (2017, 2017))
        if pago.month > 6:
            n, pago = nomina_aleatoria(rng, empresa, m, version_nomina, (2017, 2017))
        if version_nomina == "1.2":
            c = recibo(rng, empresa, [n], version_cfdi, poblacion.folio(i), pago)
            c.matriz_2017 = True
            return c
    elif version_cfdi == "4.0":
        # Same mix of lines as the 3.3 receipts, so that the two read alike.
        n, pago = nomina_aleatoria(rng, empresa, m, version_nomina, (2022, 2024), extras=(1, 12),
                                   deducciones=(1, 10))
    else:
        n, pago = nomina_aleatoria(rng, empresa, m, version_nomina, (2017, 2019), extras=(1, 12),
                                   deducciones=(1, 10))
    return recibo(rng, empresa, [n], version_cfdi, poblacion.folio(i), pago)


def _factura_grande(rng, poblacion):
    i = poblacion.empresa()
    cliente = nueva_persona(rng)
    dia = datetime.date(2017, 1, 1) + datetime.timedelta(days=rng.randrange(1095))
    c = factura(rng, poblacion.empresas[i], cliente[1], cliente[0], "3.3", dia, rng.randint(60, 160),
                poblacion.folio(i))
    texto = escribe_comprobante(c)
    while len(texto.encode("utf-8")) <= LIMITE_BYTES:
        c.conceptos.extend(c.conceptos[:20])
        texto = escribe_comprobante(c)
    return texto


def _tipos_de_archivo(rng, n):
    """Exact shares of each kind, shuffled: what a benchmark can count on."""
    cuota = lambda pct: max(1, round(n * pct / 100)) if n >= 20 else 0
    tipos = (["ajeno"] * cuota(5) + ["grande"] * cuota(2) + ["otra"] * cuota(3))
    resto = n - len(tipos)
    n32_11 = resto * 8 // 100
    n32_12 = resto * 2 // 100
    tipos += ["3.2/1.1"] * n32_11 + ["3.2/1.2"] * n32_12 + ["3.3/1.2"] * (resto - n32_11 - n32_12)
    rng.shuffle(tipos)
    return tipos


def _carpetas(rng, n):
    """Relative folder paths, depth 1 to 4, branching unevenly; a few hidden and
    system-like ones."""
    total = max(6, min(400, n // 250))
    carpetas = [("", 0)]
    usados = set()

    def agrega(padre, nombre, nivel):
        ruta = os.path.join(padre, nombre) if padre else nombre
        if ruta not in usados:
            usados.add(ruta)
            carpetas.append((ruta, nivel))
            return ruta
        return None

    for anio in ("2017", "2018", "2019"):
        agrega("", "Nomina " + anio, 1)
    if total >= 20:
        agrega(agrega("", "Program Files", 1) or "Program Files", "Contabilidad", 2)
        agrega(agrega("", "Windows", 1) or "Windows", "Temp", 2)
    while len(carpetas) < total:
        # Older folders collect more children: a few broad folders, many narrow ones.
        padre, nivel = carpetas[int(len(carpetas) * rng.random() ** 2)]
        if nivel >= 4:
            continue
        base = rng.choice(NOMBRES_CARPETA + MESES)
        agrega(padre, base if rng.random() < 0.5 else "%s %d" % (base, rng.randint(1, 52)), nivel + 1)
    ocultas = [agrega("", ".respaldo", 1)]
    ocultas.append(agrega(ocultas[0], "2018", 2))
    visibles = [ruta for ruta, _ in carpetas if not ruta.startswith(".")]
    return visibles, [r for r in ocultas if r]


def arbol(destino, n, semilla):
    rng = random.Random(semilla)
    poblacion = Poblacion(rng, n)
    visibles, ocultas = _carpetas(rng, n)
    tipos = _tipos_de_archivo(rng, n)
    # Uneven breadth: each folder gets a weight, a few of them most of the files.
    pesos = [rng.paretovariate(1.2) for _ in visibles]
    n_ocultos = max(1, n // 100) if n >= 20 else 0
    destino_de = rng.choices(range(len(visibles)), pesos, k=n)
    for ruta in visibles + ocultas:
        os.makedirs(os.path.join(destino, ruta), exist_ok=True)
    ultimo_en = {}    # folder -> stem of the last XML written there, for the companions
    for k, tipo in enumerate(tipos):
        carpeta = ocultas[k % len(ocultas)] if k < n_ocultos and ocultas else visibles[destino_de[k]]
        if tipo == "otra":
            base = ultimo_en.get(carpeta, "documento_%05d" % k)
            ext = (".pdf", ".txt", ".jpg")[k % 3]
            datos = {".pdf": PDF_MINIMO, ".jpg": JPG_MINIMO,
                     ".txt": ("Recibo %s enviado por correo.\r\n" % base).encode("utf-8")}[ext]
            ruta = os.path.join(destino, carpeta, base + ext)
            if os.path.exists(ruta):
                ruta = os.path.join(destino, carpeta, "%s_%d%s" % (base, k, ext))
            _escribe(ruta, datos)
            continue
        if tipo == "ajeno":
            texto, base = xml_ajeno(rng), "archivo_%05d" % k
        elif tipo == "grande":
            texto, base = _factura_grande(rng, poblacion), "factura_%05d" % k
        else:
            version_cfdi, version_nomina = tipo.split("/")
            c = recibo_aleatorio(rng, poblacion, version_cfdi, version_nomina)
            base = c.timbre.uuid if rng.random() < 0.5 else "%s_%s%s" % (c.emisor.rfc, c.serie, c.folio)
            texto = escribe_comprobante(c)
        # Some systems write the extension in capitals; the scan must not care.
        ext = ".XML" if rng.random() < 0.02 else ".xml"
        _escribe(os.path.join(destino, carpeta, base + ext), texto.encode("utf-8"))
        ultimo_en[carpeta] = base


def recibos(destino, n, semilla, cfdi=None):
    rng = random.Random(semilla)
    poblacion = Poblacion(rng, n)
    os.makedirs(destino, exist_ok=True)
    for k in range(n):
        if cfdi:
            c = recibo_aleatorio(rng, poblacion, cfdi, "1.2")
        elif rng.random() < 0.8:
            c = recibo_aleatorio(rng, poblacion, "3.3", "1.2")
        else:
            c = recibo_aleatorio(rng, poblacion, "3.2", "1.1")
        _escribe(os.path.join(destino, "%06d_%s.xml" % (k + 1, c.timbre.uuid)),
                 escribe_comprobante(c).encode("utf-8"))


def anual(destino, empleados, por_empleado, anio, semilla):
    """A year of receipts of a few employers: each employee gets
    `por_empleado` receipts paid in `anio`, in random order among the others."""
    rng = random.Random(semilla)
    patrones = empresas(rng)
    gente = [(patrones[k % len(patrones)], nuevo_empleado(rng, 100 + k)) for k in range(empleados)]
    trabajos = [k for k in range(empleados) for _ in range(por_empleado)]
    rng.shuffle(trabajos)
    os.makedirs(destino, exist_ok=True)
    folio = 1000
    for i, k in enumerate(trabajos):
        empresa, m = gente[k]
        n, pago = nomina_aleatoria(rng, empresa, m, "1.2", (anio, anio), extras=(1, 8), deducciones=(1, 6))
        folio += 1
        c = recibo(rng, empresa, [n], "4.0" if anio >= 2023 else "3.3", folio, pago)
        _escribe(os.path.join(destino, "%06d_%s.xml" % (i + 1, c.timbre.uuid)), escribe_comprobante(c).encode("utf-8"))


# ---------------------------------------------------------------- command line

def main(argv=None):
    p = argparse.ArgumentParser(prog="generador_cfdi.py", description="Synthetic CFDI files.")
    sub = p.add_subparsers(dest="orden", required=True)
    m = sub.add_parser("muestras")
    m.add_argument("destino")
    for nombre in ("arbol", "recibos"):
        a = sub.add_parser(nombre)
        a.add_argument("destino")
        a.add_argument("--archivos", type=int, required=True)
        a.add_argument("--semilla", type=int, default=1)
        if nombre == "recibos":
            a.add_argument("--cfdi", choices=["3.3", "4.0"])
    sub.add_parser("casos")
    c = sub.add_parser("caso")
    c.add_argument("caso", metavar="NOMBRE")
    for opcion in ("--rfc-emisor", "--rfc-receptor", "--fecha-pago", "--fecha-inicial", "--fecha-final",
                   "--uuid", "--nombre", "--inicio-relacion", "--curp", "--tipo-regimen"):
        c.add_argument(opcion)
    for accion in ("fija", "quita", "agrega"):
        c.add_argument("--" + accion, dest="ediciones", action="append", metavar="EDICION",
                       type=lambda v, a=accion: (a, v))
    for opcion in ("--percepcion", "--deduccion", "--otro-pago", "--sustituye"):
        c.add_argument(opcion, action="append")
    n = sub.add_parser("anual")
    n.add_argument("destino")
    n.add_argument("--empleados", type=int, required=True)
    n.add_argument("--recibos", type=int, required=True)
    n.add_argument("--anio", type=int, default=2023)
    n.add_argument("--semilla", type=int, default=1)
    a = p.parse_args(argv)

    if a.orden == "muestras":
        muestras(a.destino)
    elif a.orden == "arbol":
        arbol(a.destino, a.archivos, a.semilla)
    elif a.orden == "recibos":
        recibos(a.destino, a.archivos, a.semilla, a.cfdi)
    elif a.orden == "anual":
        anual(a.destino, a.empleados, a.recibos, a.anio, a.semilla)
    elif a.orden == "casos":
        sys.stdout.write("".join(nombre + "\n" for nombre in CASOS))
    else:
        sys.stdout.buffer.write(genera_caso(a.caso, a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
