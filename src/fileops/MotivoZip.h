#pragma once
// libzip's errors as the clerk reads them: one Spanish reason, with the
// system's reason (MotivoSistema, in a writer's words for a failed write)
// where libzip kept the errno behind it.

#include <QString>

#include <zip.h>

QString MotivoZip(const zip_error_t *e);
QString MotivoZip(zip_t *archivo);
// The code zip_open gave back; call it before errno changes.
QString MotivoZipCodigo(int codigo);
