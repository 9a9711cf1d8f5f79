/*
 * Converts and writes the payment block that the on-screen and printed pages have in common, and
 * nets the local taxes. The work is split in two so that a bad amount is found before any row
 * exists: ImportesDePagos does the converting and may throw, and FilasDePagos then writes rows
 * from its result. The two walk datos.Pagos in the same order and match payments and documents by
 * position, so the record must not change between the calls.
 */
#include "presentation/HtmlPago.h"

#include "presentation/HtmlRecibo_p.h"

using html_recibo::Texto;

std::vector<html_pago::ImportesPago> html_pago::ImportesDePagos(const DatosCfdi &datos)
{
    std::vector<ImportesPago> r;
    r.reserve(datos.Pagos.size());
    for (std::size_t i = 0; i < datos.Pagos.size(); ++i) {
        const PagoRecibido &p = datos.Pagos[i];
        const QString cual = QStringLiteral(" del pago %1").arg(i + 1);
        // The reference stays valid while the documents are added, because r itself does not grow
        // again until the next payment.
        ImportesPago &ip = r.emplace_back();
        // Monto goes through DeTexto and the three balances below through DeTextoOpcional, so only
        // the balances may be absent and count as 0. An error text carries the payment's number
        // from 1, such as "Monto del pago 2".
        ip.monto = Importe::DeTexto(p.Monto, QStringLiteral("Monto") + cual);
        for (const DocumentoPagado &d : p.Documentos)
            ip.documentos.push_back(
                {Importe::DeTextoOpcional(d.ImpSaldoAnt, QStringLiteral("ImpSaldoAnt") + cual),
                 Importe::DeTextoOpcional(d.ImpPagado, QStringLiteral("ImpPagado") + cual),
                 Importe::DeTextoOpcional(d.ImpSaldoInsoluto, QStringLiteral("ImpSaldoInsoluto") + cual)});
    }
    return r;
}

void html_pago::FilasDePagos(const DatosCfdi &datos, const std::vector<ImportesPago> &importes,
                             const QString &fondoEncabezado, const QString &fondo, QStringList &l)
{
    const QString encabezado = QStringLiteral("<td align=center>");
    const QString celda = QStringLiteral("<td bgcolor=\"%1\"").arg(fondo);
    const QString fin = QStringLiteral("&nbsp;</td>");
    // Both sizes bound the loop, so lists of different length give fewer rows instead of a read
    // past the end. The document loop below does the same.
    for (std::size_t i = 0; i < importes.size() && i < datos.Pagos.size(); ++i) {
        const PagoRecibido &p = datos.Pagos[i];
        const ImportesPago &ip = importes[i];
        // The heading row is repeated for each payment, because the document rows of the previous
        // one have other columns.
        l << QStringLiteral("<tr bgcolor=\"%1\">").arg(fondoEncabezado)
          << encabezado + QStringLiteral("Fecha de pago</td>") << encabezado + QStringLiteral("Forma de pago</td>")
          << encabezado + QStringLiteral("Moneda</td>") << encabezado + QStringLiteral("Tipo de cambio</td>")
          << encabezado + QStringLiteral("No. operaci&oacute;n</td>") << encabezado + QStringLiteral("Monto</td>")
          << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>") << celda + QStringLiteral(" align=center>") + Texto(p.FechaPago) + fin
          << celda + QStringLiteral(" align=center>") + Texto(p.FormaDePagoP) + fin
          << celda + QStringLiteral(" align=center>") + Texto(p.MonedaP) + fin
          << celda + QStringLiteral(" align=right>") + Texto(p.TipoCambioP) + fin
          << celda + QStringLiteral(" align=center>") + Texto(p.NumOperacion) + fin
          << celda + QStringLiteral(" align=right><b>") + ip.monto.conComas() + QStringLiteral("</b>") + fin
          << QStringLiteral("</tr>");
        // A payment without related documents ends here, which avoids a second heading with
        // nothing under it.
        if (p.Documentos.empty())
            continue;
        l << QStringLiteral("<tr bgcolor=\"%1\">").arg(fondoEncabezado)
          << encabezado + QStringLiteral("Documento relacionado</td>")
          << encabezado + QStringLiteral("Serie / Folio</td>") << encabezado + QStringLiteral("Parcialidad</td>")
          << encabezado + QStringLiteral("Saldo anterior</td>") << encabezado + QStringLiteral("Importe pagado</td>")
          << encabezado + QStringLiteral("Saldo insoluto</td>") << QStringLiteral("</tr>");
        for (std::size_t k = 0; k < p.Documentos.size() && k < ip.documentos.size(); ++k) {
            const DocumentoPagado &d = p.Documentos[k];
            const ImportesPago::Documento &id = ip.documentos[k];
            // The separator needs both parts: "A" and "12" give "A / 12", while a lone folio gives
            // "12".
            QString serieFolio = Texto(d.Serie);
            if (!d.Serie.isEmpty() && !d.Folio.isEmpty())
                serieFolio += QStringLiteral(" / ");
            serieFolio += Texto(d.Folio);
            l << QStringLiteral("<tr>")
              << celda + QStringLiteral("><font size=1>") + Texto(d.IdDocumento) + QStringLiteral("</font>") + fin
              << celda + QStringLiteral(" align=center>") + serieFolio + fin
              << celda + QStringLiteral(" align=center>") + Texto(d.NumParcialidad) + fin
              << celda + QStringLiteral(" align=right>") + id.saldoAnterior.conComas() + fin
              << celda + QStringLiteral(" align=right>") + id.pagado.conComas() + fin
              << celda + QStringLiteral(" align=right>") + id.saldoInsoluto.conComas() + fin << QStringLiteral("</tr>");
        }
    }
}

// The result is negative when more was withheld than transferred: "30" less "50" gives -20, and
// "30" with no withheld total gives 30.
Importe html_pago::ImpuestosLocalesNetos(const DatosCfdi &datos)
{
    return Importe::DeTextoOpcional(datos.ImpLocales.TotaldeTraslados, QStringLiteral("TotaldeTraslados"))
           - Importe::DeTextoOpcional(datos.ImpLocales.TotaldeRetenciones, QStringLiteral("TotaldeRetenciones"));
}
