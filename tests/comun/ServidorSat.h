#pragma once
// The CFDI status service for the tests: tests/estado/servidor_sat.py on
// 127.0.0.1 at a free port, answering from a table, over TLS when given a
// certificate.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pruebas {

class ServidorSat
{
public:
    explicit ServidorSat(const QJsonObject &tabla, const QString &cert = {}, const QString &llave = {});
    ~ServidorSat();
    ServidorSat(const ServidorSat &) = delete;
    ServidorSat &operator=(const ServidorSat &) = delete;

    int puerto() const { return puerto_; }
    // "http://127.0.0.1:PORT/ConsultaCFDIService.svc" (or https).
    QString url(const char *esquema = "http") const;
    // The expressions received, one per request.
    QStringList peticiones() const;

private:
    QString registro() const;
    QTemporaryDir dir_;
    QProcess proceso_;
    int puerto_ = 0;
};

// A found answer of the table: Estado, EstatusCancelacion, ValidacionEFOS.
QJsonObject respuesta(const char *estado, const char *cancelacion = "", const char *efos = "200");

}  // namespace pruebas
