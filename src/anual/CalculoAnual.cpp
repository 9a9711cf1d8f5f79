/*
 * Decides from one employee's yearly totals whether the employer must make the annual ISR
 * calculation and, if so, works out the year's tax and its difference against what was withheld.
 * CalculaAnual first fills the amounts that need no decision, then goes through the grounds for
 * leaving the employee out, each of which returns at once with its reason. Past the last of them
 * it sets calcula and computes. Notices and reasons for an estimated result are gathered along the
 * way, so a refused result may carry some too.
 */
#include "anual/CalculoAnual.h"

#include "anual/TotalesEmpleado.h"
#include "shell/Ayudas.h"

QString ClaveTipo(int tipo)
{
    // The 3 is a minimum width: 2 gives "002" and 22 gives "022", while a longer number is written
    // whole.
    return QStringLiteral("%1").arg(tipo, 3, 10, QLatin1Char('0'));
}

namespace {

// "marzo y abril", "enero, julio y agosto": the months of the year without
// a receipt, or the empty text.
QString MesesSinRecibos(const TotalesEmpleado &t)
{
    // In step with recibosPorMes, where index 0 is January.
    static const char16_t *const Nombres[12] = {u"enero",      u"febrero", u"marzo",     u"abril",
                                                u"mayo",       u"junio",   u"julio",     u"agosto",
                                                u"septiembre", u"octubre", u"noviembre", u"diciembre"};
    QStringList meses;
    for (size_t m = 0; m < 12; ++m) {
        if (t.recibosPorMes[m] == 0)
            meses << QString::fromUtf16(Nombres[m]);
    }
    // With no month or just one, join gives the empty text or the bare name. This has to come
    // before takeLast, which needs a list that is not empty.
    if (meses.size() < 2)
        return meses.join(QString());
    const QString ultimo = meses.takeLast();
    return meses.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}

}  // namespace

// The order of the tests settles which reason is given when several apply, since the first one met
// returns.
CalculoAnual CalculaAnual(const TotalesEmpleado &t, const OpcionesCalculoAnual &op, const TarifasIsr &tarifas)
{
    CalculoAnual c;
    const int anio = t.ejercicio;
    const Importe gravado = t.totalGravado();
    // Exempt income counts toward the limit only; the taxable base further down starts from
    // gravado alone.
    c.ingresos = op.limiteConExento ? gravado + t.totalExento() : gravado;
    c.retenido = t.deduccion(2);
    c.subsidio = t.subsidioCausado;

    auto estimado = [&c](const QString &porque) {
        c.estimado = true;
        c.porQueEstimado << porque;
    };
    // Returns a copy of c as filled so far, so an employee left out still shows ingresos, retenido
    // and subsidio.
    auto noCalcula = [&c](const QString &motivo) {
        c.calcula = false;
        c.motivo = motivo;
        return c;
    };

    const TarifaAnual *tarifa = tarifas.deEjercicio(anio);
    if (!tarifa)
        return noCalcula(QStringLiteral("No hay tarifa anual del ISR para %1").arg(anio));
    if (op.conAvisoEscrito.contains(t.rfc))
        return noCalcula(QStringLiteral("Avisó por escrito que presentará su declaración anual"));
    // Stops only those without any salary regime; a worker with both regimes goes on.
    if (t.regimenAsimilados && !t.regimenSalarios && !op.asimilados)
        return noCalcula(QStringLiteral("Asimilado a salarios"));

    const QDate primeroEnero(anio, 1, 1), primeroDiciembre(anio, 12, 1);
    if (t.inicioRelacion.isValid()) {
        // A start on 1 January itself passes; 2 January is already too late.
        if (t.inicioRelacion > primeroEnero)
            return noCalcula(QStringLiteral("Empezó a trabajar después del 1 de enero (%1)")
                                 .arg(t.inicioRelacion.toString(Qt::ISODate)));
    } else if (op.suponeInicioEnero) {
        estimado(QStringLiteral("Los recibos no traen FechaInicioRelLaboral: se supone que trabajó desde el 1 de "
                                "enero"));
    } else {
        return noCalcula(QStringLiteral("Los recibos no traen FechaInicioRelLaboral: no se sabe si trabajó desde el "
                                        "1 de enero"));
    }
    // A separation shows in the receipts only through its payment; a list
    // that simply ends before December says nothing of one.
    if (t.pagoSeparacion.isValid() && t.pagoSeparacion < primeroDiciembre)
        return noCalcula(QStringLiteral("Se separó antes del 1 de diciembre (pago por separación del %1)")
                             .arg(t.pagoSeparacion.toString(Qt::ISODate)));
    // The end of the last period paid is preferred, and the last payment date stands in when no
    // period end is known.
    const QDate hasta = t.finUltimoPeriodo.isValid() ? t.finUltimoPeriodo : t.ultimoPago;
    // A last period ending 30 November is refused, one ending 1 December or later passes. Validity
    // is tested first, as an invalid date has no meaningful order.
    if (!hasta.isValid() || hasta < primeroDiciembre) {
        const QString ultimo =
            hasta.isValid()
                ? QStringLiteral(" (el último periodo pagado termina el %1)").arg(hasta.toString(Qt::ISODate))
                : QString();
        return noCalcula(QStringLiteral("Faltan los recibos de diciembre%1: sin ellos no se sabe si seguía "
                                        "trabajando el 1 de diciembre, de lo que depende el cálculo anual (art. "
                                        "97); agregue los de diciembre si ya se pagaron")
                             .arg(ultimo));
    }
    // An earlier separation has already returned above, so the date here is 1 December or later.
    if (t.pagoSeparacion.isValid()) {
        if (!op.bajaEnDiciembre)
            return noCalcula(QStringLiteral("Se separó en diciembre"));
        c.avisos << QStringLiteral("Se separó en diciembre: también debe presentar su declaración anual");
    }
    // Income equal to the limit is still calculated: with the default, 400,000.00 passes and
    // 400,000.01 does not.
    if (c.ingresos > op.limiteIngresos)
        return noCalcula(QStringLiteral("Ingresos anuales de más de %1").arg(op.limiteIngresos.conComas()));

    c.calcula = true;
    const QString mesesFaltantes = MesesSinRecibos(t);
    if (!mesesFaltantes.isEmpty())
        c.avisos << QStringLiteral("Faltan recibos de los meses de %1: el cálculo se hizo con los recibos de %2; si "
                                   "faltan en la lista, los totales y la diferencia cambian")
                        .arg(mesesFaltantes, Cuenta(t.mesesConPago(), u"mes", u"meses"));
    const Importe local = op.tipoImpuestoLocal > 0 ? t.deduccion(op.tipoImpuestoLocal) : Importe();
    if (!local.esCero()) {
        const QString deduccion = QStringLiteral("%1").arg(op.tipoImpuestoLocal, 3, 10, QLatin1Char('0'));
        const std::optional<Importe> &tasa = op.tasaImpuestoLocal;
        // A rate of exactly 5 is subtracted, and so is an unknown one, with a notice that says it
        // was assumed.
        if (tasa && *tasa > Importe::DeEntero(5)) {
            c.avisos << QStringLiteral("No se restó el impuesto local sobre salarios (deducción %1): su tasa del "
                                       "%2 % pasa del 5 %")
                            .arg(deduccion, tasa->textoCanonico());
        } else {
            c.impuestoLocal = local;
            c.avisos << (tasa
                             ? QStringLiteral("Se restó el impuesto local sobre salarios (deducción %1, tasa del %2 %)")
                                   .arg(deduccion, tasa->textoCanonico())
                             : QStringLiteral("Se restó el impuesto local sobre salarios (deducción %1) suponiendo "
                                              "una tasa de no más del 5 %")
                                   .arg(deduccion));
        }
    }
    // A local tax larger than the taxable income leaves a base of zero, not a negative one, for
    // the tariff.
    Importe base = gravado - c.impuestoLocal;
    if (base < Importe())
        base = Importe();
    if (!t.separacion.esCero())
        estimado(QStringLiteral("La base incluye lo gravado de pagos por separación, que tienen reglas propias "
                                "(art. 95)"));
    c.tarifa = AplicaTarifa(*tarifa, base);
    // Subsidy beyond the tariff's tax is dropped here: a tax of 1,000 with a subsidy of 1,200
    // gives 0, not 200 in favour.
    c.isrEjercicio = c.tarifa.isr - c.subsidio;
    if (c.isrEjercicio < Importe())
        c.isrEjercicio = Importe();
    // The cash part of the subsidy is in the subsidy caused already: credited
    // again with the whole withholding, it would be refunded twice.
    c.subsidioEntregado = t.otroPago(2);
    // With a year's tax of 10,000, 9,500 withheld and 300 of subsidy paid in cash, 10,000 - (9,500
    // - 300) leaves 800 owed by the employee.
    c.diferencia = c.isrEjercicio - (c.retenido - c.subsidioEntregado);
    if (!c.subsidioEntregado.esCero())
        estimado(QStringLiteral("Subsidio pagado en efectivo (otro pago 002): se restó de lo retenido, porque el "
                                "subsidio causado que se restó del ISR ya lo incluye; el decreto sólo dice que se "
                                "acreditan los pagos provisionales"));

    if (!c.subsidio.esCero()) {
        if (anio == 2024)
            estimado(QStringLiteral("Subsidio de 2024: se restó todo el subsidio causado de los recibos, tabla de "
                                    "enero a abril y porcentaje de mayo a diciembre; el decreto del 1 de mayo de "
                                    "2024 no dice cómo combinarlos"));
        else if (anio > 2024)
            estimado(QStringLiteral("Subsidio desde mayo de 2024: se restó el subsidio causado que declaran los "
                                    "recibos; no está confirmado si es el monto completo o sólo el aplicado"));
        // Adds to the reason for years after 2024, so a result for 2026 can carry both.
        if (anio == 2026 && !t.subsidioCausadoEnero.esCero())
            estimado(QStringLiteral("Subsidio de enero de 2026: la cifra del mes (15.59 % o 15.02 % de la UMA) no "
                                    "está confirmada; se tomó la de los recibos"));
    }
    return c;
}
