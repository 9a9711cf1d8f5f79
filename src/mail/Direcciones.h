#pragma once
// Mail addresses as they may travel in MAIL FROM and RCPT TO.

#include <QString>
#include <QStringList>

#include <optional>

// A list of addresses separated by "," or ";", blanks trimmed, empty items
// dropped.  Nothing is checked here.
QStringList ListaDeCorreos(const QString &texto);

// One mailbox "local@dominio" as RFC 5321 lets it travel: the local part a
// dot-string (atoms of letters, digits and !#$%&'*+-/=?^_`{|}~ joined by
// single dots, at most 64 bytes; any non-ASCII character too, as RFC 6531
// allows), the domain labels of letters, digits and inner hyphens (at most 63
// each, 255 in all) or an address literal [1.2.3.4] / [IPv6:...].  Quoted
// local parts, display names, comments, blanks and a second "@" are refused:
// a directory field in that shape is a typing slip, not an address.  A domain
// written with accents is returned in its ASCII (IDNA) form.  nullopt when the
// text is not such a mailbox.
std::optional<QString> NormalizaCorreo(const QString &texto);

// Whether an address needs a server that offers SMTPUTF8: its local part
// holds a character outside ASCII.
bool CorreoUtf8(const QString &correo);

// Text from outside (a name from a receipt, a directory field, a file name,
// a server's reply) as it may go into a line of the log or a header: every
// control character (C0, DEL, C1) and line or paragraph separator becomes
// `en`, so nothing in it can start a line of its own.
QString SinControles(QString texto, QChar en = QChar(0xFFFD));
