// node pdf_lote.mjs ENTRADA SALIDA
//
// One PDF per *.xml file of ENTRADA into SALIDA (same base name), written
// with @nodecfdi/cfdi-to-pdf's default builder and CFDI template, all in this
// one process and one after another: the anchor of the "js" benchmark in
// tools/benchmarks.sh.  The fonts are the Roboto faces pdfmake ships (the
// family the template asks for).  A file the library cannot turn into a PDF
// is named on standard error and the rest go on; the last line on standard
// output counts both, and the status is 1 when any failed.

import { createRequire } from 'node:module';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';

import { CfdiData, GenericCfdiTranslator, PdfMakerBuilder, installPdfMake } from '@nodecfdi/cfdi-to-pdf';
import { XmlNodeUtils, install } from '@nodecfdi/cfdiutils-common';
import { DOMImplementation, DOMParser, XMLSerializer } from '@xmldom/xmldom';
import PdfPrinter from 'pdfmake';

const [entrada, salida] = process.argv.slice(2);
if (!entrada || !salida) {
  console.error('uso: node pdf_lote.mjs ENTRADA SALIDA');
  process.exit(2);
}

const require = createRequire(import.meta.url);
const vfs = require('pdfmake/build/vfs_fonts.js');
const cara = (nombre) => Buffer.from(vfs[nombre], 'base64');

install(new DOMParser(), new XMLSerializer(), new DOMImplementation());
installPdfMake(
  new PdfPrinter({
    Roboto: {
      normal: cara('Roboto-Regular.ttf'),
      bold: cara('Roboto-Medium.ttf'),
      italics: cara('Roboto-Italic.ttf'),
      bolditalics: cara('Roboto-MediumItalic.ttf'),
    },
  }),
);

mkdirSync(salida, { recursive: true });
const archivos = readdirSync(entrada)
  .filter((n) => n.toLowerCase().endsWith('.xml'))
  .sort();
const builder = new PdfMakerBuilder(new GenericCfdiTranslator());
let hechos = 0;
let fallidos = 0;
for (const nombre of archivos) {
  try {
    const comprobante = XmlNodeUtils.nodeFromXmlString(readFileSync(join(entrada, nombre), 'utf8'));
    await builder.build(new CfdiData(comprobante), join(salida, basename(nombre, '.xml') + '.pdf'));
    hechos += 1;
  } catch (e) {
    fallidos += 1;
    console.error(`${nombre}: ${e && e.message ? e.message : e}`);
  }
}
console.log(`${hechos} PDF, ${fallidos} fallidos`);
process.exitCode = fallidos ? 1 : 0;
