#include "anual/CalculoAnual.h"

#include "anual/TotalesEmpleado.h"

CalculoAnual CalculaAnual(const TotalesEmpleado &t, const OpcionesCalculoAnual &op, const TarifasIsr &tarifas)
{
    CalculoAnual c;
    const int anio = t.ejercicio;
    const Importe gravado = t.totalGravado();
    c.ingresos = op.limiteConExento ? gravado + t.totalExento() : gravado;
    c.retenido = t.deduccion(2);
    c.subsidio = t.subsidioCausado;

    auto estimado = [&c](const QString &porque) {
        c.estimado = true;
        c.porQueEstimado << porque;
    };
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
    if (t.regimenAsimilados && !t.regimenSalarios && !op.asimilados)
        return noCalcula(QStringLiteral("Asimilado a salarios"));

    const QDate primeroEnero(anio, 1, 1), primeroDiciembre(anio, 12, 1);
    if (t.inicioRelacion.isValid()) {
        if (t.inicioRelacion > primeroEnero)
            return noCalcula(QStringLiteral("Empezó a trabajar después del 1 de enero (%1)")
                                 .arg(t.inicioRelacion.toString(Qt::ISODate)));
    } else {
        estimado(QStringLiteral("Los recibos no traen FechaInicioRelLaboral: se supone que trabajó desde el 1 de "
                                "enero"));
    }
    if (t.pagoSeparacion.isValid() && t.pagoSeparacion < primeroDiciembre)
        return noCalcula(QStringLiteral("Se separó antes del 1 de diciembre (pago por separación del %1)")
                             .arg(t.pagoSeparacion.toString(Qt::ISODate)));
    if (!t.finUltimoPeriodo.isValid() || t.finUltimoPeriodo < primeroDiciembre)
        return noCalcula(QStringLiteral("Sin pagos por periodos de diciembre: dejó de trabajar antes del 1 de "
                                        "diciembre"));
    if (t.pagoSeparacion.isValid()) {
        if (!op.bajaEnDiciembre)
            return noCalcula(QStringLiteral("Se separó en diciembre"));
        c.avisos << QStringLiteral("Se separó en diciembre: también debe presentar su declaración anual");
    }
    if (c.ingresos > op.limiteIngresos)
        return noCalcula(QStringLiteral("Ingresos anuales de más de %1").arg(op.limiteIngresos.conComas()));

    c.calcula = true;
    if (op.tipoImpuestoLocal > 0)
        c.impuestoLocal = t.deduccion(op.tipoImpuestoLocal);
    if (!c.impuestoLocal.esCero())
        c.avisos << QStringLiteral("Se restó el impuesto local sobre salarios (deducción %1) suponiendo una tasa de "
                                   "no más del 5 %")
                        .arg(op.tipoImpuestoLocal, 3, 10, QLatin1Char('0'));
    Importe base = gravado - c.impuestoLocal;
    if (base < Importe())
        base = Importe();
    if (!t.separacion.esCero())
        estimado(QStringLiteral("La base incluye lo gravado de pagos por separación, que tienen reglas propias "
                                "(art. 95)"));
    c.tarifa = AplicaTarifa(*tarifa, base);
    c.isrEjercicio = c.tarifa.isr - c.subsidio;
    if (c.isrEjercicio < Importe())
        c.isrEjercicio = Importe();
    c.diferencia = c.isrEjercicio - c.retenido;

    if (!c.subsidio.esCero()) {
        if (anio == 2024)
            estimado(QStringLiteral("Subsidio de 2024: se restó todo el subsidio causado de los recibos, tabla de "
                                    "enero a abril y porcentaje de mayo a diciembre; el decreto del 1 de mayo de "
                                    "2024 no dice cómo combinarlos"));
        else if (anio > 2024)
            estimado(QStringLiteral("Subsidio desde mayo de 2024: se restó el subsidio causado que declaran los "
                                    "recibos; no está confirmado si es el monto completo o sólo el aplicado"));
        if (anio == 2026 && !t.subsidioCausadoEnero.esCero())
            estimado(QStringLiteral("Subsidio de enero de 2026: la cifra del mes (15.59 % o 15.02 % de la UMA) no "
                                    "está confirmada; se tomó la de los recibos"));
    }
    return c;
}
