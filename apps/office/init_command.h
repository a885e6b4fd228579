#pragma once

#include <QString>

class QTextStream;

namespace formdesk::office {

// The group role a desk's login role is made a member of.
inline const QString kDefaultDeskRole = QStringLiteral("formdesk_desk");

// Lays out the office on the server: its schemas, tables and indexes, and a
// group role `role` (NOLOGIN) that may read and write the office's rows but
// change no table. One transaction; what exists already is left as it is.
void initOffice(const QString& uri, const QString& role, QTextStream& out);

} // namespace formdesk::office
