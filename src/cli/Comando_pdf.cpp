// vexilo pdf [--carpeta SALIDA] [--unir] [--desglosar] ARCHIVO... | --lista ARCHIVO:
// the PDF receipts of the files, as "Genera PDF" writes them.  With --carpeta
// they go into SALIDA (made when missing), else each beside its XML; --unir
// (with --carpeta) also merges all of them into SALIDA/Recibos_N.pdf (never
// replacing an earlier one: "Recibos_N (2).pdf").  Nothing else is written:
// the QR pictures stay in memory.  The log lines of the
// window's text view go to standard error, the messages it shows too (as
// "vexilo: ...").  The options of " Datos Opcionales PDF " come from
// pdf_cfg.txt, as in the window.

#include "cli/Comandos.h"
#include "pdf/GeneraPdf.h"
#include "shell/Configuracion.h"
#include "shell/Rutas.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Linea(const QString &texto)
{
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
}

Desenlace pdf(const QStringList &argumentos)
{
    const QString comando = QStringLiteral("pdf");
    OpcionesLeidas o;
    if (const auto fin = LeeOpciones(comando, argumentos,
                                     {.banderas = {QStringLiteral("--unir"), QStringLiteral("--desglosar")},
                                      .conValor = {QStringLiteral("--carpeta")}},
                                     o))
        return *fin;
    OpcionesLotePdf op;
    op.unir = o.tiene("--unir");
    op.desglosar = o.tiene("--desglosar");
    op.carpeta = o.valor("--carpeta");
    op.archivos = o.rutas;
    if (op.unir && op.carpeta.isEmpty())
        return ErrorDeUso(comando, QStringLiteral("--unir necesita --carpeta"));
    // A missing folder is made, with its parents.
    if (!op.carpeta.isEmpty() && !QFileInfo(op.carpeta).isDir() && !QDir().mkpath(op.carpeta)) {
        Avisa(QStringLiteral("no se puede crear la carpeta: %1").arg(op.carpeta));
        return Desenlace::SinSalida();
    }
    // The QR picture goes into the PDF from memory: nothing is written
    // beside the XML files, which may be someone else's archive.
    op.guardarQr = false;
    op.maxJuntos = 0;

    ConfigPdf config;
    CargaPdf(RutaConfiguracion(QStringLiteral("pdf_cfg.txt")), config);
    op.opciones = OpcionesPdf::DeConfig(config);
    op.catalogos.carga();

    qsizetype impresas = 0;
    const ResultadoLotePdf r = GeneraPdfLote(op, [&impresas](const Avance &a) {
        for (const QString &l : a.lineas)
            Linea(l);
        impresas += a.lineas.size();
        return !Interrumpido.load();
    });
    // The lines after the last report: the last entries and the merge.
    for (const QString &l : r.bitacora.mid(impresas))
        Linea(l);
    // The merged file's line (the message that names it) is already in the log.
    for (const QString &m : r.mensajes)
        if (r.unido.isEmpty() || !m.endsWith(QDir::toNativeSeparators(r.unido)))
            Avisa(m.split(QStringLiteral("\r\n")).join(QLatin1Char(' ')).simplified());
    if (!r.detenido.isEmpty()) {
        Avisa(r.detenido);
        return Desenlace::Inacabado();
    }
    if (r.cancelado)
        return Desenlace::Interrupcion();
    // The merged file not written is an output refused; a PDF already there
    // is an input left out, and reported.
    if (r.errorUnion)
        return Desenlace::SinSalida();
    return Desenlace::DeEntradas(op.archivos.size(), r.fallidos, r.existentes);
}

RegistroComando
    registroPdf("pdf",
                "pdf [--carpeta SALIDA] [--unir] [--desglosar] [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] "
                "ARCHIVO...",
                &pdf);

}  // namespace
