#pragma once
// Helpers of the window tests: answering boxes, fixtures from the generator,
// controls by object name.

#include "Utilidades.h"
#include "Vexilo_prin.h"
#include "ventana/Dialogos.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTest>

namespace prueba_ventana {

struct Mensaje
{
    dialogos::Tipo tipo;
    QString texto;
};

// While alive, every box and dialog of the window is answered here and recorded.
class Buzon
{
public:
    Buzon()
    {
        dialogos::FijaContestador([this](dialogos::Tipo tipo, const QString &texto) {
            mensajes << Mensaje{tipo, texto};
            switch (tipo) {
            case dialogos::Tipo::Pregunta:
                return respuesta;
            case dialogos::Tipo::Carpeta:
            case dialogos::Tipo::GuardarArchivo:
            case dialogos::Tipo::AbrirArchivo:
                return ruta;
            case dialogos::Tipo::Fuente:
                return fuente;
            default:
                return QString();
            }
        });
    }
    ~Buzon() { dialogos::FijaContestador({}); }
    Buzon(const Buzon &) = delete;
    Buzon &operator=(const Buzon &) = delete;

    QStringList textos(dialogos::Tipo tipo) const
    {
        QStringList t;
        for (const Mensaje &m : mensajes)
            if (m.tipo == tipo)
                t << m.texto;
        return t;
    }

    QList<Mensaje> mensajes;
    QString respuesta = QStringLiteral("si");
    QString ruta;
    QString fuente;  // QFont::toString(), or "" to cancel
};

// One named case of tools/generador_cfdi.py; empty on failure.
inline QByteArray Caso(const QString &nombre, const QStringList &opciones = {})
{
    const pruebas::Salida s = pruebas::Ejecuta(
        QStringLiteral("/usr/bin/python3"),
        QStringList{pruebas::Fuente(QStringLiteral("tools/generador_cfdi.py")), QStringLiteral("caso"), nombre}
            + opciones,
        {}, 60);
    return s.codigo == 0 ? s.texto : QByteArray();
}

inline bool Escribe(const QString &ruta, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// `n` copies of one plain receipt in `carpeta`, r0000.xml on: a list long
// enough for a job to be stopped while it runs.
inline bool EscribeCopias(const QString &carpeta, int n)
{
    const QByteArray recibo = Caso(QStringLiteral("n12_cfdi33"));
    for (int i = 0; i < n; ++i)
        if (!Escribe(carpeta + QStringLiteral("/r%1.xml").arg(i, 4, 10, QLatin1Char('0')), recibo))
            return false;
    return true;
}

template <typename T>
T *Control(QWidget *ventana, const char *nombre)
{
    return ventana->findChild<T *>(QLatin1String(nombre));
}

// Shows the window over `raiz` and waits until the list is filled.
inline void Abre(TForm11 &w, const QString &raiz)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.EligeRaiz(raiz));
    QTRY_VERIFY(!w.BuscandoArchivos());
}

// The file names the list shows, sorted (the walk order is the folder listing's).
inline QStringList NombresEnLista(QWidget *ventana)
{
    QStringList nombres;
    const QAbstractItemModel *m = Control<QListView>(ventana, "ListBox1")->model();
    for (int i = 0; i < m->rowCount(); ++i)
        nombres << QFileInfo(m->index(i, 0).data().toString()).fileName();
    nombres.sort();
    return nombres;
}

inline QStringList RutasEnLista(QWidget *ventana)
{
    QStringList rutas;
    const QAbstractItemModel *m = Control<QListView>(ventana, "ListBox1")->model();
    for (int i = 0; i < m->rowCount(); ++i)
        rutas << m->index(i, 0).data().toString();
    return rutas;
}

}  // namespace prueba_ventana
