#pragma once
// The one rule for a CFDI's identity: its UUID with the blanks around it
// removed and its letters in capitals.  The tax authority writes UUIDs in
// capitals and reads them in any case, so "the same UUID twice", the status
// cache's key and every cross-file check compare these keys, never the texts
// as written.

#include <QString>
#include <QStringView>

// The key of `uuid`: trimmed, ASCII letters in capitals; empty for a blank text.
QString ClaveUuid(QStringView uuid);
