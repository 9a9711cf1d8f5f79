/*
 * Turns the settings of the annual calculation into clave=valor lines and back. Claves pairs each
 * key with the function that parses its value into OpcionesCalculoAnual, and the reader looks up
 * each line's key there. AjustesCalculoAnual lists the same keys by hand for writing and display,
 * so a new setting needs an entry in both places. Reading does not stop at a bad line: it gathers
 * the messages and leaves the setting concerned as it was, so op should arrive holding the
 * defaults wanted.
 */
#include "anual/OpcionesAnual.h"

#include "auditoria/Digitos.h"
#include "shell/ArchivoClaves.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Writes the unaccented form, one of those booleano reads back.
QString siNoAjuste(bool v)
{
    return v ? QStringLiteral("si") : QStringLiteral("no");
}

// An empty result is a value taken; otherwise the reason it was not.
using Lector = std::function<QString(const QString &valor, OpcionesCalculoAnual &op)>;

// On any other text, the empty one included, destino keeps its value and the reason is returned.
QString booleano(const QString &v, bool &destino)
{
    const QString s = v.toLower();
    if (s == QLatin1String("si") || s == QStringLiteral("sí")) {
        destino = true;
        return {};
    }
    if (s == QLatin1String("no")) {
        destino = false;
        return {};
    }
    return QStringLiteral("se espera «si» o «no»");
}

struct ClaveAjuste
{
    // Points to a string literal, so it stays valid for the whole run.
    const char *nombre;
    Lector lee;
};

// Built once and constant from then on, so the address of an entry can identify its key;
// LeeOpcionesCalculoAnual relies on that to notice repeats.
const std::vector<ClaveAjuste> &Claves()
{
    static const std::vector<ClaveAjuste> claves = {
        {"limite_ingresos",
         [](const QString &v, OpcionesCalculoAnual &op) {
             const auto i = Importe::Lee(v);
             // Zero is accepted as a limit; any income above it then rules the calculation out.
             if (!i || i->esNegativo())
                 return QStringLiteral("se espera un importe sin comas, como 400000.00");
             op.limiteIngresos = *i;
             return QString();
         }},
        {"limite_con_exento",
         [](const QString &v, OpcionesCalculoAnual &op) { return booleano(v, op.limiteConExento); }},
        {"asimilados", [](const QString &v, OpcionesCalculoAnual &op) { return booleano(v, op.asimilados); }},
        {"baja_en_diciembre",
         [](const QString &v, OpcionesCalculoAnual &op) { return booleano(v, op.bajaEnDiciembre); }},
        {"supone_inicio_enero",
         [](const QString &v, OpcionesCalculoAnual &op) { return booleano(v, op.suponeInicioEnero); }},
        {"impuesto_local",
         [](const QString &v, OpcionesCalculoAnual &op) {
             static const QRegularExpression tipo(QStringLiteral("^[0-9]{1,3}$"));
             if (!tipo.match(v).hasMatch())
                 return QStringLiteral("se espera el tipo de deducción, como 022, o 0 para no restar nada");
             // toInt reads in base 10, so the leading zero of "022" does no harm and gives 22; "0"
             // and "000" both turn the subtraction off.
             op.tipoImpuestoLocal = v.toInt();
             return QString();
         }},
        {"tasa_impuesto_local",
         [](const QString &v, OpcionesCalculoAnual &op) {
             // An empty value means the rate is unknown, which differs from a rate of 0, so a rate
             // already held in op is cleared.
             if (v.isEmpty()) {
                 op.tasaImpuestoLocal.reset();
                 return QString();
             }
             const auto i = Importe::Lee(v);
             // A rate over 5 is a valid setting here; it is CalculaAnual that then declines to
             // subtract the tax.
             if (!i || i->esNegativo() || *i > Importe::DeEntero(100))
                 return QStringLiteral("se espera un porcentaje de 0 a 100, como 3 o 2.5, o nada si no se sabe");
             op.tasaImpuestoLocal = *i;
             return QString();
         }},
        {"aviso_escrito",
         [](const QString &v, OpcionesCalculoAnual &op) {
             static const QRegularExpression separador(QStringLiteral("[,;\\s]+"));
             QSet<QString> rfcs;
             QStringList malos;
             // Empty pieces are skipped, so a trailing comma or a blank after one is not taken for
             // a bad RFC.
             for (const QString &p : v.split(separador, Qt::SkipEmptyParts)) {
                 // Stored in upper case because the lookup in conAvisoEscrito is case-sensitive;
                 // the message for a bad one quotes it as typed.
                 const QString rfc = p.toUpper();
                 if (FormaRfc(rfc))
                     rfcs.insert(rfc);
                 else
                     malos << QStringLiteral("«%1»").arg(p);
             }
             // One bad entry refuses the whole list, so op never receives part of it.
             if (!malos.isEmpty())
                 return QStringLiteral("no %1 RFC: %2")
                     .arg(malos.size() == 1 ? QStringLiteral("es un") : QStringLiteral("son"),
                          malos.join(QStringLiteral(", ")));
             // Replaces the earlier list instead of adding to it; an empty value therefore clears
             // it.
             op.conAvisoEscrito = rfcs;
             return QString();
         }},
    };
    return claves;
}

// Ignores case but not blanks, and gives null for an unknown key. The pointer is to the shared
// table, so the same key yields the same address however it was typed.
const ClaveAjuste *busca(QStringView nombre)
{
    for (const ClaveAjuste &c : Claves()) {
        if (nombre.compare(QLatin1String(c.nombre), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// Only for the message about an unknown key, in the table's order.
QString nombres()
{
    QStringList n;
    for (const ClaveAjuste &c : Claves())
        n << QLatin1String(c.nombre);
    return n.join(QStringLiteral(", "));
}

}  // namespace

// Each entry holds the key, the value in the form the reader accepts, and a sentence for people.
// That is why the limit appears twice: without commas as the value, with them in the sentence.
std::vector<AjusteAnual> AjustesCalculoAnual(const OpcionesCalculoAnual &op)
{
    QStringList avisos(op.conAvisoEscrito.begin(), op.conAvisoEscrito.end());
    // A QSet has no fixed order; sorting makes equal settings give equal text.
    avisos.sort();
    const QString local = op.tipoImpuestoLocal > 0 ? ClaveTipo(op.tipoImpuestoLocal) : QStringLiteral("0");
    QString tasa;
    // Concerns the sentence only: the value column still writes a known rate when nothing is
    // subtracted, so saving does not lose it.
    if (op.tipoImpuestoLocal <= 0)
        tasa = QStringLiteral("no se resta");
    else if (op.tasaImpuestoLocal)
        tasa = QStringLiteral("%1 %").arg(op.tasaImpuestoLocal->textoCanonico());
    else
        tasa = QStringLiteral("no se sabe; se supone de no más del 5 %");
    return {
        {QStringLiteral("limite_ingresos"), op.limiteIngresos.texto(),
         QStringLiteral("Límite de ingresos anuales (art. 97): %1").arg(op.limiteIngresos.conComas())},
        {QStringLiteral("limite_con_exento"), siNoAjuste(op.limiteConExento),
         op.limiteConExento ? QStringLiteral("Lo exento cuenta para el límite")
                            : QStringLiteral("Sólo lo gravado cuenta para el límite")},
        {QStringLiteral("asimilados"), siNoAjuste(op.asimilados),
         op.asimilados ? QStringLiteral("Asimilados a salarios: con cálculo")
                       : QStringLiteral("Asimilados a salarios: sin cálculo")},
        {QStringLiteral("baja_en_diciembre"), siNoAjuste(op.bajaEnDiciembre),
         op.bajaEnDiciembre ? QStringLiteral("Separados en diciembre: con cálculo")
                            : QStringLiteral("Separados en diciembre: sin cálculo")},
        {QStringLiteral("supone_inicio_enero"), siNoAjuste(op.suponeInicioEnero),
         op.suponeInicioEnero ? QStringLiteral("Sin FechaInicioRelLaboral: se supone que trabajó desde el 1 de enero")
                              : QStringLiteral("Sin FechaInicioRelLaboral: sin cálculo")},
        {QStringLiteral("impuesto_local"), local,
         op.tipoImpuestoLocal > 0 ? QStringLiteral("Impuesto local sobre salarios: deducción %1").arg(local)
                                  : QStringLiteral("Impuesto local sobre salarios: no se resta")},
        {QStringLiteral("tasa_impuesto_local"),
         op.tasaImpuestoLocal ? op.tasaImpuestoLocal->textoCanonico() : QString(),
         QStringLiteral("Tasa del impuesto local: %1").arg(tasa)},
        {QStringLiteral("aviso_escrito"), avisos.join(QLatin1Char(',')),
         avisos.isEmpty() ? QStringLiteral("Avisos por escrito: ninguno")
                          : QStringLiteral("Avisos por escrito: %1").arg(avisos.join(QStringLiteral(", ")))},
    };
}

ArchivoClaves ClavesCalculoAnual(const OpcionesCalculoAnual &op)
{
    // Takes key and value and leaves the sentence out.
    ArchivoClaves a;
    for (const AjusteAnual &x : AjustesCalculoAnual(op))
        a.agrega(x.clave, x.valor);
    return a;
}

QStringList LeeOpcionesCalculoAnual(const ArchivoClaves &archivo, OpcionesCalculoAnual &op)
{
    QStringList errores;
    // Keeps the index from 0, so the message about a repeat adds 1.
    std::map<const ClaveAjuste *, qsizetype> vistas;  // key -> its line
    const QStringList &lineas = archivo.lineas();
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString &l = lineas.at(i);
        const QString en = QStringLiteral("línea %1: ").arg(i + 1);
        const QString limpia = l.trimmed();
        if (limpia.isEmpty() || limpia.startsWith(u'#'))
            continue;
        // Only the first "=" divides the line; the key is what stands before it.
        const qsizetype igual = l.indexOf(u'=');
        if (igual < 0) {
            errores << en + QStringLiteral("se espera clave=valor, no «%1»").arg(limpia);
            continue;
        }
        // Left untrimmed on purpose of the check below: "asimilados =si" is not found as it stands
        // but is once trimmed, which picks the message about blanks over the one for an unknown
        // key.
        const QString nombre = l.left(igual);
        const ClaveAjuste *c = busca(nombre);
        if (!c) {
            errores << en
                           + (busca(nombre.trimmed())
                                  ? QStringLiteral("la clave «%1» lleva espacios: escriba clave=valor sin espacios "
                                                   "antes del «=»")
                                        .arg(nombre)
                                  : QStringLiteral("clave desconocida «%1»; las claves son %2").arg(nombre, nombres()));
            continue;
        }
        // A repeated key is reported with the line where it first appeared and is not parsed
        // again.
        if (const auto v = vistas.find(c); v != vistas.end()) {
            errores << en
                           + QStringLiteral("«%1» ya se dio en la línea %2")
                                 .arg(QLatin1String(c->nombre))
                                 .arg(v->second + 1);
            continue;
        }
        // Noted before the value is parsed, so a key whose first value was refused still counts as
        // given.
        vistas.emplace(c, i);
        const QString valor = archivo.valor(QLatin1String(c->nombre)).trimmed();
        const QString motivo = c->lee(valor, op);
        // An empty reason means the value was taken.
        if (!motivo.isEmpty())
            errores << en + QStringLiteral("%1=%2: %3").arg(QLatin1String(c->nombre), valor, motivo);
    }
    return errores;
}

QStringList CargaOpcionesCalculoAnual(const QString &ruta, OpcionesCalculoAnual &op)
{
    ArchivoClaves a;
    QString error;
    // When loading fails op is not touched, and the list returned always holds a message, with a
    // general one in place of an empty error.
    if (!a.carga(ruta, &error))
        return {error.isEmpty() ? QStringLiteral("No se pudo leer el archivo %1").arg(ruta) : error};
    return LeeOpcionesCalculoAnual(a, op);
}
