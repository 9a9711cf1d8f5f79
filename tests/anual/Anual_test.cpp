// The annual totals and the annual ISR calculation over generated receipts:
// the totals against the Sum, the receipts left out, the grouping by
// employer and year, the reference's worked example, and the tariffs.

#include "Utilidades.h"

#include "anual/OpcionesAnual.h"
#include "anual/ResumenAnual.h"
#include "anual/SalidasAnual.h"
#include "anual/TarifaAnual.h"
#include "shell/ArchivoClaves.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Reads an amount written in a test. A wrong one is reported and becomes zero, so the test goes
// on; ASSERT_TRUE cannot be used here because it returns without a value.
Importe M(const char *texto)
{
    const auto m = Importe::Lee(std::string_view(texto));
    EXPECT_TRUE(m) << texto;
    return m.value_or(Importe());
}

// One generated payroll receipt: `caso` with the options given.
struct Recibo
{
    // The file name is relative to the folder given to escribe. An empty date or UUID leaves its
    // option out, so the generator's case keeps its own.
    QString archivo, fechaPago, uuid;
    QStringList opciones;
    QString caso = QStringLiteral("n12_cfdi40");
};

// Has the generator make the receipt, writes it into the folder and gives back the full path,
// which the tests keep in list order. The receipt's own options go last, after the dates and the
// UUID.
QString escribe(const QString &carpeta, const Recibo &r)
{
    QStringList a = {QStringLiteral("caso"), r.caso};
    if (!r.fechaPago.isEmpty()) {
        // The date must be written yyyy-MM-dd: the first eight characters of 2023-03-15 are
        // "2023-03-", and "01" completes the first day of that month.
        a << QStringLiteral("--fecha-pago") << r.fechaPago;
        // A period that ends on the payment date.
        a << QStringLiteral("--fecha-inicial") << r.fechaPago.left(8) + QStringLiteral("01");
        a << QStringLiteral("--fecha-final") << r.fechaPago;
    }
    if (!r.uuid.isEmpty())
        a << QStringLiteral("--uuid") << r.uuid;
    a << r.opciones;
    const QString ruta = QDir(carpeta).filePath(r.archivo);
    pruebas::Escribe(ruta, pruebas::Generador(a));
    return ruta;
}

// Pads the number to eight digits, so uuid(1) is 00000001-1111-4222-8333-444444444444, with 36
// characters. Different numbers give different UUIDs, which matters because a repeated one is left
// out as a duplicate.
QString uuid(int n)
{
    return QStringLiteral("%1-1111-4222-8333-444444444444").arg(n, 8, 10, QLatin1Char('0'));
}

// One entry stands for an employer, an employee and a year together. The pointer goes into the
// result's own list, so it is good only while that result lives; it is null when there is no such
// entry.
const TotalesEmpleado *busca(const ResultadoAnual &r, const QString &emisor, const QString &rfc, int anio)
{
    for (const TotalesEmpleado &t : r.empleados) {
        if (t.rfcEmisor == emisor && t.rfc == rfc && t.ejercicio == anio)
            return &t;
    }
    return nullptr;
}

// ---- Tariffs ---------------------------------------------------------------

// The reference's tables by year ("### Table A: fiscal year 2017" ...), when
// ../shared is there: the project's data file must hold the same rows.
std::map<int, std::vector<QStringList>> tablasDeReferencia()
{
    std::map<int, std::vector<QStringList>> r;
    const QString ruta = pruebas::Shared(QStringLiteral("reference/nomina/isr-anual.md"));
    QFile f(ruta);
    // Without the document the map stays empty, and the test of the tariffs leaves out the
    // comparison with it.
    if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly))
        return r;
    static const QRegularExpression titulo(QStringLiteral("^### Table [A-E]: fiscal years? ([0-9, ]+)"));
    // The years of the table being read. One heading may name several, and its rows then belong to
    // each of them.
    QList<int> anios;
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const auto t = titulo.match(linea);
        if (t.hasMatch()) {
            anios.clear();
            for (const QString &a : t.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                anios << a.trimmed().toInt();
            continue;
        }
        // Another heading of this level ends the table, so that rows further down are not added to
        // its years.
        if (linea.startsWith(QLatin1String("### ")))
            anios.clear();
        // A row of data begins with a digit in its first cell. This drops the row of column titles
        // and the line of dashes under it.
        if (anios.isEmpty() || !linea.startsWith(QLatin1String("| ")) || !linea.at(2).isDigit())
            continue;
        QStringList celdas;
        // The thousands commas go, because the cells are read later with M, which takes plain
        // amounts.
        for (const QString &c : linea.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            celdas << c.trimmed().remove(QLatin1Char(','));
        for (int a : anios)
            r[a].push_back(celdas);
    }
    return r;
}

TEST(TarifaAnual, CadaAnioEnLosBordesDeSusRenglones)
{
    const TarifasIsr &tarifas = TarifasIsr::DelProyecto();
    // The data covers 2017 to 2026. A year outside gives null and not the nearest table, so a
    // caller must check before using it.
    EXPECT_EQ(tarifas.deEjercicio(2016), nullptr);
    EXPECT_EQ(tarifas.deEjercicio(2027), nullptr);
    const auto referencia = tablasDeReferencia();
    // When the document is there it must yield ten years. Otherwise a change in its headings would
    // leave the map short and the comparison below would pass by doing nothing.
    if (!pruebas::Shared(QStringLiteral("reference/nomina/isr-anual.md")).isEmpty()) {
        EXPECT_EQ(referencia.size(), 10u);
    }
    for (int anio = 2017; anio <= 2026; ++anio) {
        SCOPED_TRACE(anio);
        const TarifaAnual *t = tarifas.deEjercicio(anio);
        ASSERT_NE(t, nullptr);
        // The loops below index the rows, so a wrong count stops the test here.
        ASSERT_EQ(t->renglones.size(), 11u);
        EXPECT_FALSE(t->fuentes.isEmpty());
        for (size_t k = 0; k < t->renglones.size(); ++k) {
            SCOPED_TRACE(k);
            const RenglonTarifa &f = t->renglones[k];
            // At the lower limit: this row, its fixed fee alone.
            const IsrDeTarifa abajo = AplicaTarifa(*t, f.inferior);
            // At the lower limit the excess is zero, so no marginal tax is added to the fee. For
            // the first row the check a cent below gives -1, which means that no row applies.
            EXPECT_EQ(abajo.renglon, int(k));
            EXPECT_EQ(abajo.isr, f.cuota);
            // A cent below it: the row before.
            EXPECT_EQ(AplicaTarifa(*t, f.inferior - Importe::DeCentavos(1)).renglon, int(k) - 1);
            if (f.sinLimite)
                continue;
            // At the upper limit: still this row, and within five cents of
            // the next row's fixed fee (the tables' own rounding).
            const IsrDeTarifa arriba = AplicaTarifa(*t, f.superior);
            EXPECT_EQ(arriba.renglon, int(k));
            // The percentage is held in hundredths of a point, so 21.36 % is 2136, and dividing by
            // 10000 gives cents. Adding 5000 first rounds to the nearest cent: 4525612 cents times
            // 2136, plus 5000, gives 966671, or 9,666.71.
            const int64_t esperado =
                f.cuota.centavos() + ((f.superior - f.inferior).centavos() * f.porcentaje + 5000) / 10000;
            EXPECT_EQ(arriba.isr.centavos(), esperado);
            // The open row was skipped above, so there is a next one to compare with as long as
            // the open row is the last.
            EXPECT_LE(std::abs(arriba.isr.centavos() - t->renglones[k + 1].cuota.centavos()), 5);
        }
        auto it = referencia.find(anio);
        if (it == referencia.end())
            continue;
        // The cells are the lower limit, the upper limit, the fixed fee and the percentage, in
        // that order.
        ASSERT_EQ(it->second.size(), t->renglones.size());
        for (size_t k = 0; k < t->renglones.size(); ++k) {
            const QStringList &c = it->second[k];
            const RenglonTarifa &f = t->renglones[k];
            EXPECT_EQ(f.inferior, M(c[0].toUtf8().constData()));
            if (!f.sinLimite) {
                EXPECT_EQ(f.superior, M(c[1].toUtf8().constData()));
            }
            EXPECT_EQ(f.cuota, M(c[2].toUtf8().constData()));
            // The percentage is read as if it were an amount: "21.36" is 21360000 millionths, and
            // dividing by 10000 gives the 2136 that the tariff keeps.
            EXPECT_EQ(f.porcentaje, int(M(c[3].toUtf8().constData()).millonesimas() / 10000));
        }
    }
    // The reference's own example: 231,108.70 in 2025.
    const IsrDeTarifa e = AplicaTarifa(*tarifas.deEjercicio(2025), M("231108.70"));
    // The row starts at 185,852.58, which leaves 45,256.12 over it. The tax is the 9,666.71 on
    // that excess plus the fixed fee of 19,682.13.
    EXPECT_EQ(e.excedente, M("45256.12"));
    EXPECT_EQ(e.marginal, M("9666.71"));
    EXPECT_EQ(e.isr, M("29348.84"));
}

TEST(TarifaAnual, UnArchivoMalHechoSeRechazaConSuLinea)
{
    // Each row gives lower limit, upper limit, fixed fee and percentage, with "-" for no upper
    // limit. Rows must follow each other to the cent: after 100.00 the next begins at 100.01, so
    // 100.05 leaves a gap.
    const char *malos[] = {
        "0.01 100.00 0 1.92\n",                                       // no year
        "ejercicios 2030\n0.01 100.00 0 1.92\n",                      // no open row
        "ejercicios 2030\n0.01 100.00 0 1.92\n100.05 - 1.92 6.40\n",  // a gap
        "ejercicios 2030\n0.01 - 0 1.925\n",                          // three decimals of percent
        "ejercicios 2030 2030\n0.01 - 0 1.92\n",                      // a year twice
    };
    for (const char *m : malos)
        EXPECT_THROW(TarifasIsr::Lee(QString::fromUtf8(m)), ErrorTarifa) << m;
    // The smallest well-formed file: a comment, a year, its source, and two rows that meet at
    // 100.00 and 100.01, the last one open.
    EXPECT_NO_THROW(
        TarifasIsr::Lee(QStringLiteral("# c\nejercicios 2030\nfuente: x\n0.01 100.00 0 1.92\n100.01 - 1.92 6.40\n")));
}

// ---- Eligibility and the calculation ---------------------------------------

TEST(CalculoAnual, QuienRecibeElCalculoYQueSeMarcaEstimado)
{
    // An employee on the salary regime who gets the calculation with no estimate: 200,000.00
    // taxed, 25,000.00 withheld, hired years before and with receipts in the twelve months of
    // 2023. A case changes what it names, so a different result comes from that change.
    auto base = [] {
        TotalesEmpleado t;
        t.rfc = QStringLiteral("GOMA850312JD4");
        t.ejercicio = 2023;
        t.percepciones[1] = {Importe::DeCentavos(20000000), {}};  // 200,000.00
        t.deducciones[2] = {Importe::DeCentavos(2500000), {}};
        t.inicioRelacion = QDate(2015, 3, 1);
        t.finUltimoPeriodo = QDate(2023, 12, 31);
        t.recibosPorMes.fill(1);
        t.regimenSalarios = true;
        return t;
    };
    struct Caso
    {
        const char *nombre;
        std::function<void(TotalesEmpleado &, OpcionesCalculoAnual &)> cambia;
        bool calcula;
        // Compared only when there is a calculation; for the others the value given here has no
        // effect.
        bool estimado;
        // A phrase of the motive (no calculation) or of the notices.
        const char *dice = nullptr;
    };
    // The cases sit on both sides of each limit. Hired on 1 January is still the whole year and on
    // 2 January no longer; a separation on 30 November excludes and one on 1 December does not. A
    // missing hiring date counts as January and marks the result as an estimate, unless the option
    // forbids supposing it.
    const Caso casos[] = {
        {"todo el año", [](auto &, auto &) {}, true, false},
        {"ingresó el 1 de enero", [](auto &t, auto &) { t.inicioRelacion = QDate(2023, 1, 1); }, true, false},
        {"ingresó el 2 de enero", [](auto &t, auto &) { t.inicioRelacion = QDate(2023, 1, 2); }, false, false},
        {"sin fecha de ingreso", [](auto &t, auto &) { t.inicioRelacion = QDate(); }, true, true},
        {"sin fecha de ingreso, sin suponerla",
         [](auto &t, auto &o) {
             // The same missing date as in the case before. With the option off, the doubt becomes
             // a reason not to calculate instead of an estimate.
             t.inicioRelacion = QDate();
             o.suponeInicioEnero = false;
         },
         false, false, "no traen FechaInicioRelLaboral"},
        // Receipts that stop in November prove no separation: the reason is
        // the missing December.
        {"último periodo en noviembre",
         [](auto &t, auto &) {
             // Both fields change, since the base has a receipt in each month. Index 11 is
             // December.
             t.finUltimoPeriodo = QDate(2023, 11, 30);
             t.recibosPorMes[11] = 0;
         },
         false, false, "Faltan los recibos de diciembre (el último periodo pagado termina el 2023-11-30)"},
        {"separación en noviembre", [](auto &t, auto &) { t.pagoSeparacion = QDate(2023, 11, 30); }, false, false,
         "Se separó antes del 1 de diciembre (pago por separación del 2023-11-30)"},
        {"separación en diciembre", [](auto &t, auto &) { t.pagoSeparacion = QDate(2023, 12, 1); }, true, false,
         "también debe presentar su declaración anual"},
        {"meses sin recibos", [](auto &t, auto &) { t.recibosPorMes[2] = t.recibosPorMes[3] = 0; }, true, false,
         "Faltan recibos de los meses de marzo y abril: el cálculo se hizo con los recibos de 10 meses"},
        {"recibos de un solo mes",
         [](auto &t, auto &) {
             // December alone is enough for the calculation. The phrase also checks the singular
             // "1 mes" and the "y" before the last month of the list.
             t.recibosPorMes.fill(0);
             t.recibosPorMes[11] = 1;
         },
         true, false, "agosto, septiembre, octubre y noviembre: el cálculo se hizo con los recibos de 1 mes;"},
        {"impuesto local de tasa desconocida",
         [](auto &t, auto &) {
             // One peso of deduction 022. With no rate in the settings it is subtracted on the
             // assumption that the rate is low enough, and a notice says so; the result is not
             // called an estimate for it.
             t.deducciones[22] = {Importe::DeCentavos(100), {}};
         },
         true, false, "suponiendo una tasa de no más del 5 %"},
        {"impuesto local del 5 %",
         [](auto &t, auto &o) {
             t.deducciones[22] = {Importe::DeCentavos(100), {}};
             // Five per cent exactly is still subtracted.
             o.tasaImpuestoLocal = Importe::DeEntero(5);
         },
         true, false, "Se restó el impuesto local sobre salarios (deducción 022, tasa del 5 %)"},
        {"impuesto local del 5.5 %",
         [](auto &t, auto &o) {
             t.deducciones[22] = {Importe::DeCentavos(100), {}};
             // A percentage kept as an amount: 550 cents are 5.50, and the notice writes it as 5.5
             // %.
             o.tasaImpuestoLocal = Importe::DeCentavos(550);
         },
         true, false, "No se restó el impuesto local sobre salarios (deducción 022): su tasa del 5.5 % pasa del 5 %"},
        {"separación en diciembre, sin cálculo por ajuste",
         [](auto &t, auto &o) {
             // The same date that gave a calculation above; here the option alone takes it away.
             t.pagoSeparacion = QDate(2023, 12, 1);
             o.bajaEnDiciembre = false;
         },
         false, false},
        {"400,000.00 justos",
         [](auto &t, auto &) {
             // The pair holds the taxed part and then the exempt one. With the base's 200,000.00
             // taxed, the income comes to exactly 400,000.00, which is still within the limit.
             t.percepciones[2] = {{}, Importe::DeCentavos(20000000)};
         },
         true, false},
        {"exento que pasa el límite",
         [](auto &t, auto &) {
             // One cent more, 400,000.01, and there is no calculation.
             t.percepciones[2] = {{}, Importe::DeCentavos(20000001)};
         },
         false, false},
        {"exento que no cuenta para el límite",
         [](auto &t, auto &o) {
             t.percepciones[2] = {{}, Importe::DeCentavos(20000001)};
             // With the option off the limit looks at the taxed 200,000.00 alone, so the same
             // exempt amount no longer matters.
             o.limiteConExento = false;
         },
         true, false},
        {"asimilado",
         [](auto &t, auto &) {
             t.regimenSalarios = false;
             t.regimenAsimilados = true;
         },
         false, false},
        {"asimilado, con ajuste",
         [](auto &t, auto &o) {
             t.regimenSalarios = false;
             t.regimenAsimilados = true;
             o.asimilados = true;
         },
         true, false},
        {"aviso por escrito", [](auto &t, auto &o) { o.conAvisoEscrito.insert(t.rfc); }, false, false},
        {"año sin tarifa",
         [](auto &t, auto &) {
             t.ejercicio = 2027;
             // The last period moves with the year, so that December still counts as paid and the
             // missing tariff is what is left to stop the calculation.
             t.finUltimoPeriodo = QDate(2027, 12, 31);
         },
         false, false},
        {"subsidio en 2024",
         [](auto &t, auto &) {
             t.ejercicio = 2024;
             t.finUltimoPeriodo = QDate(2024, 12, 31);
             // A subsidy in 2024 makes the result an estimate, while one in 2023 does not, as the
             // next case shows.
             t.subsidioCausado = Importe::DeCentavos(39012);
         },
         true, true},
        {"subsidio en 2023 (tabla)", [](auto &t, auto &) { t.subsidioCausado = Importe::DeCentavos(40702); }, true,
         false},
        {"pago por separación en la base",
         [](auto &t, auto &) {
             t.pagoSeparacion = QDate(2023, 12, 20);
             // A December separation gives a firm result in the case further up. It is the
             // separation pay included in the base that turns it into an estimate.
             t.separacion = Importe::DeCentavos(100);
         },
         true, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        TotalesEmpleado t = base();
        OpcionesCalculoAnual o;
        c.cambia(t, o);
        const CalculoAnual k = CalculaAnual(t, o);
        EXPECT_EQ(k.calcula, c.calcula) << k.motivo.toStdString();
        // The motive and the calculation exclude each other: an empty motive is the sign that the
        // calculation was made.
        EXPECT_EQ(k.calcula, k.motivo.isEmpty());
        if (k.calcula) {
            EXPECT_EQ(k.estimado, c.estimado) << k.porQueEstimado.join(QLatin1Char(';')).toStdString();
        }
        // The phrase is looked for in the notices when there is a calculation and in the motive
        // when there is none.
        const QString dicho = k.calcula ? k.avisos.join(QLatin1Char('|')) : k.motivo;
        if (c.dice) {
            EXPECT_TRUE(dicho.contains(QString::fromUtf8(c.dice))) << dicho.toStdString();
        }
        // Only a separation payment says that the worker left.
        if (!t.pagoSeparacion.isValid()) {
            EXPECT_FALSE(dicho.contains(QStringLiteral("dejó de trabajar antes del 1 de diciembre")))
                << dicho.toStdString();
        }
    }

    // The subsidy lowers the tax to zero at most; the local tax comes off the base.
    TotalesEmpleado t = base();
    t.subsidioCausado = Importe::DeCentavos(1000000000);
    // A subsidy of 10,000,000.00 is far above the tax, which stops at zero. The 25,000.00 withheld
    // is then all in the employee's favour, and that is written as a negative difference.
    EXPECT_EQ(CalculaAnual(t).isrEjercicio, Importe());
    EXPECT_EQ(CalculaAnual(t).diferencia, -Importe::DeCentavos(2500000));
    t = base();
    t.deducciones[22] = {Importe::DeCentavos(200000), {}};
    // The 2,000.00 of local tax comes off the 200,000.00, as no rate was given.
    EXPECT_EQ(CalculaAnual(t).tarifa.base, Importe::DeCentavos(19800000));
    OpcionesCalculoAnual alta;
    alta.tasaImpuestoLocal = Importe::DeEntero(6);
    // At 6 %, over the limit of 5 %, the same local tax stays in the base.
    EXPECT_EQ(CalculaAnual(t, alta).tarifa.base, Importe::DeCentavos(20000000));
}

// ---- The settings file -----------------------------------------------------

TEST(OpcionesAnual, ElArchivoCambiaCadaAjusteYDiceQueLineaEstaMal)
{
    OpcionesCalculoAnual op;
    // Keys are read in capitals or small letters, "sí" with or without its accent, and the RFCs of
    // the notice in either case. Blanks around the value or after the comma do no harm. Comments
    // and empty lines are passed over.
    const QStringList buenas = {QStringLiteral("# ajustes de 2025"),
                                QString(),
                                QStringLiteral("limite_ingresos=350000.50"),
                                QStringLiteral("LIMITE_CON_EXENTO=no"),
                                QStringLiteral("asimilados=sí"),
                                QStringLiteral("baja_en_diciembre=No"),
                                QStringLiteral("supone_inicio_enero=no"),
                                QStringLiteral("impuesto_local=0"),
                                QStringLiteral("tasa_impuesto_local= 2.5 "),
                                QStringLiteral("aviso_escrito=goma850312jd4, MLC090415KR2")};
    // The function gives back its complaints, one text for each wrong line, so an empty list means
    // that the whole file was taken.
    EXPECT_EQ(LeeOpcionesCalculoAnual(ArchivoClaves(buenas), op), QStringList());
    EXPECT_EQ(op.limiteIngresos, M("350000.50"));
    EXPECT_FALSE(op.limiteConExento);
    EXPECT_TRUE(op.asimilados);
    EXPECT_FALSE(op.bajaEnDiciembre);
    EXPECT_FALSE(op.suponeInicioEnero);
    EXPECT_EQ(op.tipoImpuestoLocal, 0);
    EXPECT_EQ(op.tasaImpuestoLocal, M("2.5"));
    EXPECT_EQ(op.conAvisoEscrito, (QSet<QString>{QStringLiteral("GOMA850312JD4"), QStringLiteral("MLC090415KR2")}));

    // What the outputs write reads back to the same settings.
    OpcionesCalculoAnual vuelta;
    // Goes through the key=value lines that the outputs carry, so a calculation can be repeated
    // from what it printed. The settings are then compared by the text shown for each one.
    EXPECT_EQ(LeeOpcionesCalculoAnual(ClavesCalculoAnual(op), vuelta), QStringList());
    EXPECT_EQ(AjustesCalculoAnual(vuelta).size(), AjustesCalculoAnual(op).size());
    for (size_t i = 0; i < AjustesCalculoAnual(op).size(); ++i)
        EXPECT_EQ(AjustesCalculoAnual(vuelta)[i].valor, AjustesCalculoAnual(op)[i].valor);

    struct Mala
    {
        // The motive is a piece of the message, not the whole of it.
        const char *linea, *motivo;
    };
    // Blanks are refused in the key though they are accepted around the value. An amount takes
    // neither thousands commas nor a minus sign, and a rate stays between 0 and 100. In the list
    // of RFCs the message quotes the one that is wrong.
    const Mala malas[] = {
        {"limite=1", "línea 1: clave desconocida «limite»; las claves son limite_ingresos, "},
        {"limite_ingresos =1", "línea 1: la clave «limite_ingresos » lleva espacios"},
        {"asimilados", "línea 1: se espera clave=valor, no «asimilados»"},
        {"asimilados=quizá", "línea 1: asimilados=quizá: se espera «si» o «no»"},
        {"limite_ingresos=400,000.00", "línea 1: limite_ingresos=400,000.00: se espera un importe sin comas"},
        {"limite_ingresos=-1", "se espera un importe sin comas"},
        {"impuesto_local=ISN", "impuesto_local=ISN: se espera el tipo de deducción"},
        {"tasa_impuesto_local=101", "se espera un porcentaje de 0 a 100"},
        {"aviso_escrito=GOMA850312JD4,XYZ", "aviso_escrito=GOMA850312JD4,XYZ: no es un RFC: «XYZ»"},
    };
    for (const Mala &m : malas) {
        OpcionesCalculoAnual o;
        const QStringList e = LeeOpcionesCalculoAnual(ArchivoClaves({QString::fromUtf8(m.linea)}), o);
        // One wrong line gives one message, not one for each rule it breaks.
        ASSERT_EQ(e.size(), 1) << m.linea;
        EXPECT_TRUE(e[0].contains(QString::fromUtf8(m.motivo))) << e[0].toStdString();
    }
    // A key given twice names both lines; every wrong line is told.
    OpcionesCalculoAnual o;
    const QStringList e = LeeOpcionesCalculoAnual(
        ArchivoClaves({QStringLiteral("asimilados=si"), QStringLiteral("x=1"), QStringLiteral("Asimilados=no")}), o);
    EXPECT_EQ(e, (QStringList{QStringLiteral("línea 2: clave desconocida «x»; las claves son limite_ingresos, "
                                             "limite_con_exento, asimilados, baja_en_diciembre, supone_inicio_enero, "
                                             "impuesto_local, tasa_impuesto_local, aviso_escrito"),
                              QStringLiteral("línea 3: «asimilados» ya se dio en la línea 1")}));
    // A settings file that was asked for and is not there gives one message, so the caller does
    // not go on with the default values unawares.
    EXPECT_EQ(CargaOpcionesCalculoAnual(QStringLiteral("/no/existe/ajustes.txt"), o).size(), 1);
}

// ---- Over files ------------------------------------------------------------

// The reference's worked example (2025): twelve monthly receipts, to the cent.
TEST(ResumenAnual, EjemploDeLaReferenciaAlCentavo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Mes
    {
        // Amounts in the text form the generator takes. A null type means a month without a second
        // perception.
        const char *sueldo, *extraTipo, *extraGravado, *extraExento, *isr;
    };
    // The salaries add up to 222,000.00, the extras to 9,108.70 taxed and 6,091.30 exempt:
    // 237,200.00 in total, of which 231,108.70 is taxed. The withholdings add up to 29,432.72.
    const Mes meses[12] = {
        {"15000.00", nullptr, nullptr, nullptr, "1552.78"},   {"15000.00", nullptr, nullptr, nullptr, "1552.78"},
        {"15000.00", "019", "1000.00", "1000.00", "1749.60"}, {"15000.00", nullptr, nullptr, nullptr, "1552.78"},
        {"15000.00", nullptr, nullptr, nullptr, "1552.78"},   {"15000.00", nullptr, nullptr, nullptr, "1552.78"},
        {"22000.00", "021", "502.90", "1697.10", "3138.62"},  {"22000.00", nullptr, nullptr, nullptr, "3031.20"},
        {"22000.00", nullptr, nullptr, nullptr, "3031.20"},   {"22000.00", nullptr, nullptr, nullptr, "3031.20"},
        {"22000.00", nullptr, nullptr, nullptr, "3031.20"},   {"22000.00", "002", "7605.80", "3394.20", "4655.80"},
    };
    QStringList rutas;
    for (int m = 0; m < 12; ++m) {
        Recibo r;
        r.archivo = QStringLiteral("mes%1.xml").arg(m + 1);
        // The last day of the month: from the first day, one month forward and one day back. For
        // December this goes through 2026-01-01 and ends on 2025-12-31.
        r.fechaPago = QDate(2025, m + 1, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
        r.uuid = uuid(m + 1);
        r.opciones << QStringLiteral("--percepcion") << QStringLiteral("001:%1:0").arg(meses[m].sueldo);
        if (meses[m].extraTipo)
            r.opciones
                << QStringLiteral("--percepcion")
                << QStringLiteral("%1:%2:%3").arg(meses[m].extraTipo, meses[m].extraGravado, meses[m].extraExento);
        r.opciones << QStringLiteral("--deduccion") << QStringLiteral("002:%1").arg(meses[m].isr);
        // Type, amount paid and subsidy caused. Both amounts are zero here, so the subsidy plays
        // no part and the result is not an estimate.
        r.opciones << QStringLiteral("--otro-pago") << QStringLiteral("002:0.00:0.00");
        r.opciones << QStringLiteral("--inicio-relacion") << QStringLiteral("2019-05-02");
        rutas << escribe(dir.path(), r);
    }
    const ResultadoAnual r = ResumenAnual(rutas);
    ASSERT_EQ(r.empleados.size(), 1u);
    const TotalesEmpleado &t = r.empleados.front();
    EXPECT_EQ(t.recibos, 12);
    EXPECT_EQ(t.mesesConPago(), 12);
    EXPECT_EQ(t.primerPago, QDate(2025, 1, 31));
    EXPECT_EQ(t.totalGravado() + t.totalExento(), M("237200.00"));
    EXPECT_EQ(t.totalExento(), M("6091.30"));
    const CalculoAnual &k = t.calculo;
    ASSERT_TRUE(k.calcula) << k.motivo.toStdString();
    EXPECT_FALSE(k.estimado);
    EXPECT_EQ(k.tarifa.base, M("231108.70"));
    EXPECT_EQ(k.tarifa.isr, M("29348.84"));
    EXPECT_EQ(k.isrEjercicio, M("29348.84"));
    EXPECT_EQ(k.retenido, M("29432.72"));
    // The tax of 29,348.84 less the 29,432.72 withheld: the employee has 83.88 in favour.
    EXPECT_EQ(k.diferencia, M("-83.88"));

    // The mini-fixture with subsidy: 9,000.00 a month, 0.02 owed, marked estimado.
    QTemporaryDir dir2;
    rutas.clear();
    for (int m = 0; m < 12; ++m) {
        Recibo s;
        s.archivo = QStringLiteral("s%1.xml").arg(m + 1);
        s.fechaPago = QDate(2025, m + 1, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
        // Numbers that differ within the list, as a repeated UUID would drop a month.
        s.uuid = uuid(100 + m);
        s.opciones << QStringLiteral("--percepcion") << QStringLiteral("001:9000.00:0") << QStringLiteral("--deduccion")
                   << (m == 0 ? QStringLiteral("002:187.15") : QStringLiteral("002:187.45"))
                   << QStringLiteral("--otro-pago")
                   << (m == 0 ? QStringLiteral("002:0.00:474.95") : QStringLiteral("002:0.00:474.65"))
                   << QStringLiteral("--inicio-relacion") << QStringLiteral("2019-05-02");
        rutas << escribe(dir2.path(), s);
    }
    const ResultadoAnual s = ResumenAnual(rutas);
    ASSERT_EQ(s.empleados.size(), 1u);
    const CalculoAnual &ks = s.empleados.front().calculo;
    ASSERT_TRUE(ks.calcula);
    EXPECT_EQ(ks.tarifa.isr, M("7945.22"));
    EXPECT_EQ(ks.subsidio, M("5696.10"));
    EXPECT_EQ(ks.retenido, M("2249.10"));
    // The tax of 7,945.22 less the subsidy of 5,696.10 (474.95 and eleven times 474.65) is
    // 2,249.12. The withholdings are 187.15 and eleven times 187.45, or 2,249.10, so two cents are
    // owed.
    EXPECT_EQ(ks.diferencia, M("0.02"));
    EXPECT_TRUE(ks.estimado);
}

// Twelve monthly receipts of 2022: January to June 9,000.00 with ISR
// withheld, July to December 1,500.00 with the subsidy paid in cash.  The
// cash is in the subsidy caused already, so it comes off the withholding.
TEST(ResumenAnual, SubsidioPagadoEnEfectivoSeRestaDeLoRetenido)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList rutas;
    for (int m = 0; m < 12; ++m) {
        Recibo r;
        r.archivo = QStringLiteral("m%1.xml").arg(m + 1);
        r.fechaPago = QDate(2022, m + 1, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
        r.uuid = uuid(200 + m);
        r.opciones << QStringLiteral("--inicio-relacion") << QStringLiteral("2019-05-02");
        // The first half year has tax withheld and no subsidy. In the second no tax is withheld,
        // and of the 407.02 of subsidy caused in a month 339.89 is paid out in cash.
        if (m < 6)
            r.opciones << QStringLiteral("--percepcion") << QStringLiteral("001:9000.00:0")
                       << QStringLiteral("--deduccion") << QStringLiteral("002:759.15") << QStringLiteral("--otro-pago")
                       << QStringLiteral("002:0.00:0.00");
        else
            r.opciones << QStringLiteral("--percepcion") << QStringLiteral("001:1500.00:0")
                       << QStringLiteral("--deduccion") << QStringLiteral("001:30.00") << QStringLiteral("--otro-pago")
                       << QStringLiteral("002:339.89:407.02");
        rutas << escribe(dir.path(), r);
    }
    const ResultadoAnual r = ResumenAnual(rutas);
    ASSERT_EQ(r.empleados.size(), 1u);
    const CalculoAnual &k = r.empleados.front().calculo;
    ASSERT_TRUE(k.calcula) << k.motivo.toStdString();
    EXPECT_EQ(k.tarifa.base, M("63000.00"));
    EXPECT_EQ(k.subsidio, M("2442.12"));
    EXPECT_EQ(k.isrEjercicio, M("1243.35"));
    EXPECT_EQ(k.retenido, M("4554.90"));
    EXPECT_EQ(k.subsidioEntregado, M("2039.34"));
    // The subsidy caused is six times 407.02 and the cash six times 339.89. The cash comes off
    // what was withheld, 4,554.90 - 2,039.34 = 2,515.56, and 1,243.35 - 2,515.56 gives -1,272.21.
    // Without that step the cash would count twice in the employee's favour.
    EXPECT_EQ(k.diferencia, M("-1272.21"));
    EXPECT_TRUE(k.estimado);
    EXPECT_TRUE(k.porQueEstimado.join(QLatin1Char(' ')).contains(QLatin1String("pagado en efectivo")));

    // The same totals and the settings used in the command's JSON.
    QByteArray salida;
    // One employee in one year gives one JSON object, so the whole output can be parsed at once.
    ASSERT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("anual"), QStringLiteral("--json")} + rutas, &salida), 0);
    const auto j = nlohmann::json::parse(salida.trimmed().toStdString());
    EXPECT_EQ(j["calculo"]["subsidioEntregado"], 2039.34);
    EXPECT_EQ(j["calculo"]["diferencia"], -1272.21);
}

// Receipts that stop in November: a receipt of regime 13 (indemnización o
// separación) is a separation; without one, the reason is the missing December.
TEST(ResumenAnual, SeparacionSoloConPruebaYSinDiciembreSeDiceQueFalta)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString separado = QStringLiteral("HEGJ900101AB2");
    QStringList rutas;
    // Goes up with each receipt of both employees, so that none is taken for a duplicate of
    // another.
    int n = 300;
    for (const char *fecha : {"2023-10-31", "2023-11-15"}) {
        for (const QString &rfc : {QStringLiteral("GOMA850312JD4"), separado}) {
            Recibo r;
            r.archivo = QStringLiteral("%1_%2.xml").arg(rfc, QLatin1String(fecha));
            r.fechaPago = QString::fromLatin1(fecha);
            r.uuid = uuid(n++);
            r.opciones << QStringLiteral("--rfc-receptor") << rfc << QStringLiteral("--inicio-relacion")
                       << QStringLiteral("2019-05-02");
            // The regime goes on the November receipt of one employee alone. The two are otherwise
            // alike, so the different motives come from it.
            if (rfc == separado && r.fechaPago.endsWith(QLatin1String("15")))
                r.opciones << QStringLiteral("--tipo-regimen") << QStringLiteral("13");
            rutas << escribe(dir.path(), r);
        }
    }
    const ResultadoAnual r = ResumenAnual(rutas);
    ASSERT_EQ(r.empleados.size(), 2u);
    const TotalesEmpleado *sigue = busca(r, QStringLiteral("MLC090415KR2"), QStringLiteral("GOMA850312JD4"), 2023);
    const TotalesEmpleado *se = busca(r, QStringLiteral("MLC090415KR2"), separado, 2023);
    // Both pointers are checked before they are followed, as busca gives null for an entry that is
    // not there.
    ASSERT_TRUE(sigue && se);
    EXPECT_FALSE(sigue->calculo.calcula);
    // The motive is compared by its beginning, and the one for the separation below in full.
    EXPECT_TRUE(sigue->calculo.motivo.startsWith(
        QStringLiteral("Faltan los recibos de diciembre (el último periodo pagado termina el 2023-11-15)")))
        << sigue->calculo.motivo.toStdString();
    EXPECT_FALSE(se->calculo.calcula);
    EXPECT_EQ(se->calculo.motivo,
              QStringLiteral("Se separó antes del 1 de diciembre (pago por separación del 2023-11-15)"));
}

// A folder with two employers of one employee, a duplicate, a replaced
// receipt (named before its replacement in the list), and receipts paid on
// 31 December and 1 January.
class Carpeta : public ::testing::Test
{
protected:
    // Runs once for the whole group, because each receipt needs a run of the generator. The tests
    // share the files and must not change them.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        const QString d = dir_->path();
        const QString e2 = QStringLiteral("--rfc-emisor");
        // Amounts differ from file to file, so that each sum is its own.
        auto montos = [](int n) {
            // For n = 1 the salary is 4001.37 and the tax 401.33. Where %1 stands twice in a text,
            // arg() fills both places with the same number.
            return QStringList{QStringLiteral("--percepcion"), QStringLiteral("001:%1.37:0").arg(4000 + n),
                               QStringLiteral("--percepcion"), QStringLiteral("029:0:%1.10").arg(300 + n),
                               QStringLiteral("--percepcion"), QStringLiteral("019:%1.05:%1.05").arg(100 + n),
                               QStringLiteral("--deduccion"),  QStringLiteral("002:%1.33").arg(400 + n),
                               QStringLiteral("--deduccion"),  QStringLiteral("001:%1.01").arg(100 + n),
                               QStringLiteral("--otro-pago"),  QStringLiteral("002:%1.45:%1.45").arg(n),
                               QStringLiteral("--otro-pago"),  QStringLiteral("999:150.00")};
        };
        // The order is part of the tests: a position here is the file number that the results give
        // in archivos and omitidos. A new receipt belongs at the end, or those numbers must change
        // too.
        std::vector<Recibo> recibos = {
            {QStringLiteral("a_marzo.xml"), QStringLiteral("2023-03-15"), uuid(1), montos(1)},
            {QStringLiteral("b_sustituto.xml"), QStringLiteral("2023-07-20"), uuid(3), montos(3)},
            {QStringLiteral("c_sustituido.xml"), QStringLiteral("2023-07-15"), uuid(2), montos(2)},
            {QStringLiteral("d_31dic.xml"), QStringLiteral("2023-12-31"), uuid(4), montos(4)},
            {QStringLiteral("e_1ene.xml"), QStringLiteral("2024-01-01"), uuid(5), montos(5)},
            {QStringLiteral("f_otro_patron.xml"), QStringLiteral("2023-06-15"), uuid(6), montos(6)},
            {QStringLiteral("g_duplicado.xml"), QStringLiteral("2023-03-15"), uuid(1), montos(1)},
            {QStringLiteral("h_factura.xml"), QString(), uuid(8), {}, QStringLiteral("factura40")},
            {QStringLiteral("i_truncado.xml"), QString(), QString(), {}, QStringLiteral("truncado")},
        };
        // The replacement is a CFDI 3.3 receipt: its relation has one block.
        recibos[1].caso = QStringLiteral("n12_cfdi33");
        // Replaces uuid(2), which comes after it in the list, so the replacement must be found
        // whatever the order of the files.
        recibos[1].opciones << QStringLiteral("--sustituye") << uuid(2);
        recibos[5].opciones << e2 << OtroPatron;
        for (const Recibo &r : recibos)
            rutas_ << escribe(d, r);
    }
    // The set-up adds to rutas_ without emptying it. Without the clear, a repeated run in the same
    // process would list the files of a folder already deleted as well.
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
        rutas_.clear();
    }

    static inline QTemporaryDir *dir_ = nullptr;
    static inline QStringList rutas_;
    static inline const QString Patron = QStringLiteral("MLC090415KR2");
    static inline const QString OtroPatron = QStringLiteral("XAXX010101AB1");
    static inline const QString Rfc = QStringLiteral("GOMA850312JD4");
};

TEST_F(Carpeta, AgrupaPorPatronYAnioDePagoYDejaFueraDuplicadosYSustituidos)
{
    // Nine files go in. Five are counted, in three entries, and four are left out with a reason.
    const ResultadoAnual r = ResumenAnual(rutas_);
    ASSERT_FALSE(r.cancelado);
    ASSERT_EQ(r.empleados.size(), 3u);
    const TotalesEmpleado *a23 = busca(r, Patron, Rfc, 2023);
    const TotalesEmpleado *a24 = busca(r, Patron, Rfc, 2024);
    const TotalesEmpleado *b23 = busca(r, OtroPatron, Rfc, 2023);
    ASSERT_TRUE(a23 && a24 && b23);
    // March, the replacement and 31 December; 1 January is the next year's.
    EXPECT_EQ(a23->archivos, (std::vector<qsizetype>{0, 1, 3}));
    EXPECT_EQ(a23->ultimoPago, QDate(2023, 12, 31));
    // Index 6 is July, where two receipts were paid but the replaced one does not count.
    EXPECT_EQ(a23->recibosPorMes[6], 1);
    EXPECT_EQ(a24->archivos, (std::vector<qsizetype>{4}));
    EXPECT_EQ(a24->primerPago, QDate(2024, 1, 1));
    EXPECT_EQ(b23->archivos, (std::vector<qsizetype>{5}));
    EXPECT_EQ(r.recibos, 5);
    // Each employer of 2023 names the other; 2024 had one employer.
    const QString otro = a23->avisos.join(QLatin1Char('|'));
    EXPECT_TRUE(otro.contains(QStringLiteral("En 2023 también le pagó otro patrón (%1").arg(OtroPatron)))
        << otro.toStdString();
    EXPECT_TRUE(otro.contains(QLatin1String("pagos del 2023-06-15 al 2023-06-15)"))) << otro.toStdString();
    EXPECT_TRUE(otro.contains(QLatin1String("art. 98 III")));
    EXPECT_TRUE(b23->avisos.join(QLatin1Char('|')).contains(QStringLiteral("otro patrón (%1").arg(Patron)));
    EXPECT_FALSE(a24->avisos.join(QLatin1Char('|')).contains(QStringLiteral("otro patrón")));

    // Left out and listed, in list order: the replaced, the duplicate, the
    // invoice, the broken file.
    ASSERT_EQ(r.omitidos.size(), 4u);
    EXPECT_EQ(r.omitidos[0].archivo, 2);
    EXPECT_TRUE(r.omitidos[0].motivo.startsWith(QLatin1String("sustituido"))) << r.omitidos[0].motivo.toStdString();
    // The reason names the file that was kept, for the replaced receipt as for the duplicate, so
    // that the user can find it.
    EXPECT_TRUE(r.omitidos[0].motivo.contains(rutas_[1]));
    EXPECT_EQ(r.omitidos[1].archivo, 6);
    EXPECT_TRUE(r.omitidos[1].motivo.contains(QLatin1String("duplicado")));
    EXPECT_TRUE(r.omitidos[1].motivo.contains(rutas_[0]));
    EXPECT_EQ(r.omitidos[2].archivo, 7);
    EXPECT_EQ(r.omitidos[3].archivo, 8);
    // The reason does not repeat the path, because the command writes the file's name in front of
    // it and would name it twice.
    EXPECT_FALSE(r.omitidos[3].motivo.contains(rutas_[8])) << r.omitidos[3].motivo.toStdString();

    // The year asked for alone; the same totals with one thread.
    OpcionesResumenAnual op;
    op.ejercicio = 2024;
    const ResultadoAnual solo = ResumenAnual(rutas_, op);
    ASSERT_EQ(solo.empleados.size(), 1u);
    EXPECT_EQ(solo.empleados.front().ejercicio, 2024);
    // Starts again from the default options; without this the year 2024 would still be set and one
    // entry would come back.
    op = {};
    op.hilos = 1;
    const ResultadoAnual uno = ResumenAnual(rutas_, op);
    ASSERT_EQ(uno.empleados.size(), r.empleados.size());
    // The work may be split among threads, but neither the order of the entries nor that of their
    // files may depend on how it was split.
    for (size_t i = 0; i < r.empleados.size(); ++i) {
        EXPECT_EQ(uno.empleados[i].totalGravado(), r.empleados[i].totalGravado());
        EXPECT_EQ(uno.empleados[i].totalDeducciones(), r.empleados[i].totalDeducciones());
        EXPECT_EQ(uno.empleados[i].archivos, r.empleados[i].archivos);
    }
}

// Each employee's totals equal the Sum of exactly that employee's receipts.
TEST_F(Carpeta, LosTotalesSonLaSumaDeSusRecibos)
{
    const ResultadoAnual r = ResumenAnual(rutas_);
    ASSERT_EQ(r.empleados.size(), 3u);
    for (const TotalesEmpleado &t : r.empleados) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(t.rfcEmisor).arg(t.ejercicio).toStdString());
        // The Sum command is a second way to the same totals. It gets just the files that the
        // entry says it used, so a receipt put in the wrong group or counted twice would show.
        QStringList args = {QStringLiteral("sumar"), QStringLiteral("--json")};
        for (qsizetype i : t.archivos)
            args << rutas_[i];
        QByteArray salida;
        ASSERT_EQ(pruebas::Vexilo(args, &salida), 0);
        const auto j = nlohmann::json::parse(salida.toStdString());
        // The JSON numbers are doubles, and an amount times 100 may fall just beside the whole
        // cent. Rounding to the nearest one makes the comparison exact.
        auto centavos = [](double v) { return int64_t(std::llround(v * 100)); };
        // The same number of types on both sides. Otherwise a type known only to the Sum would go
        // unseen, as the loop walks the annual totals.
        ASSERT_EQ(j["percepciones"].size(), t.percepciones.size());
        for (const auto &[tipo, v] : t.percepciones) {
            const auto &s = j["percepciones"][std::to_string(tipo)];
            EXPECT_EQ(centavos(s["Gravado"].get<double>()), v.gravado.centavos()) << tipo;
            EXPECT_EQ(centavos(s["Exento"].get<double>()), v.exento.centavos()) << tipo;
        }
        ASSERT_EQ(j["deducciones"].size(), t.deducciones.size());
        for (const auto &[tipo, v] : t.deducciones)
            EXPECT_EQ(centavos(j["deducciones"][std::to_string(tipo)]["Gravado"].get<double>()), v.total().centavos());
        EXPECT_EQ(centavos(j["otrosPagos"].get<double>()), t.totalOtrosPagos().centavos());
        EXPECT_EQ(centavos(j["totales"]["PercepcionesGravado"].get<double>()), t.totalGravado().centavos());
        EXPECT_EQ(centavos(j["totales"]["PercepcionesExento"].get<double>()), t.totalExento().centavos());
    }
}

TEST_F(Carpeta, ComandoAnualTablaJsonLibroYPdf)
{
    QByteArray salida, errores;
    EXPECT_EQ(
        pruebas::Vexilo(QStringList{QStringLiteral("anual"), QStringLiteral("--json")} + rutas_, &salida, &errores), 1)
        << errores.constData();
    // The last newline is trimmed first, since split would turn it into one more, empty line. What
    // is left is one JSON object for each employee, employer and year.
    const QList<QByteArray> lineas = salida.trimmed().split('\n');
    ASSERT_EQ(lineas.size(), 3);
    const auto primera = nlohmann::json::parse(lineas[0].toStdString());
    EXPECT_EQ(primera["rfcEmisor"], Patron.toStdString());
    EXPECT_EQ(primera["ejercicio"], 2023);
    EXPECT_EQ(primera["recibos"], 3);
    // The left-out receipts go to standard error, each with its reason.
    EXPECT_TRUE(errores.contains("c_sustituido.xml: sustituido"));
    EXPECT_TRUE(errores.contains("g_duplicado.xml: UUID"));
    // A file that could not be read makes the run incomplete (status 1), named once.
    EXPECT_EQ(errores.count("i_truncado.xml"), 1) << errores.constData();

    // The receipt of 1 January 2024 alone: with nothing unreadable in the list the status is 0.
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("anual"), QStringLiteral("--año"), QStringLiteral("2024"), rutas_[4]}, &salida),
        0);
    EXPECT_TRUE(salida.contains("GOMA850312JD4"));
    EXPECT_TRUE(salida.contains("2024"));

    QTemporaryDir fuera;
    const QString libro = fuera.filePath(QStringLiteral("anual.xlsx"));
    const QString pdfs = fuera.filePath(QStringLiteral("pdf"));
    // The workbook and the pages are written although one file cannot be read; the status 1 still
    // tells of it.
    EXPECT_EQ(pruebas::Vexilo(
                  QStringList{QStringLiteral("anual"), QStringLiteral("--xlsx"), libro, QStringLiteral("--pdf"), pdfs}
                  + rutas_),
              1);
    EXPECT_TRUE(QFile::exists(libro));
    const QStringList hechos = QDir(pdfs).entryList({QStringLiteral("*.pdf")});
    EXPECT_EQ(hechos.size(), 3);
    // The name carries the year, the employer and the employee, so the pages of one person's two
    // employers do not overwrite each other.
    EXPECT_TRUE(hechos.contains(QStringLiteral("Resumen_anual_2023_XAXX010101AB1_GOMA850312JD4.pdf")));

    // A settings file: the written notice leaves the employee without the
    // calculation, and the outputs name the settings.
    const QString ajustes = fuera.filePath(QStringLiteral("ajustes.txt"));
    pruebas::Escribe(ajustes, QByteArrayLiteral("# aviso\naviso_escrito=GOMA850312JD4\nlimite_con_exento=no\n"));
    // The receipt of 31 December is enough, since the written notice stops the calculation. That
    // is a result and not a failure, so the status is 0.
    ASSERT_EQ(pruebas::Vexilo(
                  {QStringLiteral("anual"), QStringLiteral("--opciones"), ajustes, QStringLiteral("--json"), rutas_[3]},
                  &salida),
              0);
    const auto j = nlohmann::json::parse(salida.trimmed().toStdString());
    EXPECT_EQ(j["calculo"]["calcula"], false);
    EXPECT_EQ(j["calculo"]["motivo"], "Avisó por escrito que presentará su declaración anual");
    EXPECT_EQ(j["calculo"]["ajustes"]["aviso_escrito"], "GOMA850312JD4");
    EXPECT_EQ(j["calculo"]["ajustes"]["limite_con_exento"], "no");
    // A setting that the file does not mention appears too, with its default value.
    EXPECT_EQ(j["calculo"]["ajustes"]["limite_ingresos"], "400000.00");
    // The workbook's sheet "Ajustes del cálculo" (the third) holds them with their keys.
    const QString conAjustes = fuera.filePath(QStringLiteral("ajustes.xlsx"));
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("anual"), QStringLiteral("--opciones"), ajustes, QStringLiteral("--xlsx"),
                               conAjustes, rutas_[3]}),
              0);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), conAjustes, QStringLiteral("xl/worksheets/sheet3.xml")});
    // Without unzip on the machine this check is passed over and the rest of the test goes on.
    if (unzip.waitForFinished(10000) && unzip.exitCode() == 0) {
        const QByteArray hoja = unzip.readAllStandardOutput();
        // A workbook is a zip of XML files. The key's cell must be followed directly by B9 with
        // its value, so a new setting placed before this one moves the row and changes the text
        // expected here.
        EXPECT_TRUE(hoja.contains("<t>aviso_escrito</t></is></c><c r=\"B9\" t=\"inlineStr\"><is><t>GOMA850312JD4</t>"))
            << hoja.constData();
    }
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("anual"), QStringLiteral("--opciones"), ajustes, rutas_[3]}, &salida), 0);
    EXPECT_TRUE(salida.contains("Ajustes del cálculo:\n")) << salida.constData();
    EXPECT_TRUE(salida.contains("Avisos por escrito: GOMA850312JD4")) << salida.constData();
    EXPECT_TRUE(salida.contains("Sólo lo gravado cuenta para el límite")) << salida.constData();
    // A wrong line: its reason on standard error, status 2, nothing written.
    pruebas::Escribe(ajustes, QByteArrayLiteral("asimilados=tal vez\n"));
    // Unlike an unreadable receipt, which gives 1, a wrong settings file stops the run with 2
    // before there is a result.
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("anual"), QStringLiteral("--opciones"), ajustes, rutas_[3]}, &salida, &errores),
        2);
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_TRUE(errores.contains("línea 1: asimilados=tal vez: se espera «si» o «no»")) << errores.constData();
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("anual"), QStringLiteral("--opciones"),
                               fuera.filePath(QStringLiteral("no_hay.txt")), rutas_[3]}),
              2);

    // A year that is not a number and a command without files are usage errors, with status 2 as
    // well.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("anual"), QStringLiteral("--año"), QStringLiteral("x"), rutas_[0]}), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("anual")}), 2);
}

}  // namespace

namespace {

// The page one employee takes home: counts worded, one width for "Tipo" in
// every table, a date of issue and a line for each signature.
TEST(PaginaAnual, ConFechaFirmasYTiposParejos)
{
    TotalesEmpleado t;
    t.rfcEmisor = QStringLiteral("THC010101AB1");
    t.nombreEmisor = QStringLiteral("Tortillería <Hermanos>");
    t.rfc = QStringLiteral("PEGJ800101XY2");
    t.nombre = QStringLiteral("Juan Pérez");
    t.ejercicio = 2023;
    t.recibos = 1;
    t.recibosPorMes[2] = 1;
    t.primerPago = t.ultimoPago = QDate(2023, 3, 15);
    // Empty amounts under one type of each kind are enough to bring out the three tables counted
    // below.
    t.percepciones[1] = {};
    t.deducciones[2] = {};
    t.otrosPagos[2] = Importe();
    // The date of issue is passed in, so the page does not depend on the day the test runs.
    const QString h = HtmlResumenAnual(t, nullptr, nullptr, QDate(2024, 1, 31));
    // One receipt in one month must be worded in the singular, "1 mes".
    EXPECT_TRUE(h.contains(QStringLiteral("1 en 1 mes, del 2023-03-15 al 2023-03-15"))) << h.toStdString();
    EXPECT_EQ(h.count(QStringLiteral("<th width=\"8%\">Tipo</th>")), 3);
    EXPECT_TRUE(h.contains(QStringLiteral("Fecha de emisi&oacute;n: 2024-01-31")));
    // QString::count also counts matches that overlap, so a line of 41 underscores would already
    // give two. The result of 2 therefore means two lines of exactly 40.
    EXPECT_EQ(h.count(QStringLiteral("_").repeated(40)), 2);
    // The name comes from the receipt and is escaped, so its "<Hermanos>" is shown as text and not
    // taken for a tag.
    EXPECT_TRUE(h.contains(QStringLiteral("Tortillería &lt;Hermanos&gt;<br>Patr&oacute;n (RFC THC010101AB1)")));
    EXPECT_TRUE(h.contains(QStringLiteral("Juan Pérez<br>Trabajador (RFC PEGJ800101XY2)")));
}

}  // namespace
