#include "cfdi/SacaDatosXML.h"

ErrorCfdi::ErrorCfdi(const QString &nodo, const QString &atributo, const QString &motivo)
    : std::runtime_error(motivo.toStdString()), nodo_(nodo), atributo_(atributo), motivo_(motivo)
{
}

void SacaDatosXML(const XML1 &, DatosCfdi &datos, AvisosLectura *)
{
    datos.limpia();
    throw ErrorCfdi(QString(), QString(), QStringLiteral("lector pendiente"));
}

void LeeCfdi(XML1 &doc, const QString &ruta, DatosCfdi &datos, AvisosLectura *salida)
{
    doc.cargaArchivo(ruta);
    try {
        SacaDatosXML(doc, datos, salida);
    } catch (...) {
        doc.libera();
        throw;
    }
    doc.libera();
}
