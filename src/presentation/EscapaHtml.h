#pragma once
// Document text written into an HTML page.

#include <QString>

// `texto` with &, <, > and " replaced by their entities, so that a value taken
// from a document (a name, a description) shows as text and can never add
// markup to the view, a saved page or an e-mail body.
QString EscapaHtml(const QString &texto);
