#pragma once

#include <QString>

class QTextStream;

namespace formdesk::office {

// Brings the office files of the data folder `folder` onto the server in one
// transaction (an Access file converted from a copy; the folder's files are
// only read). Refuses a server that holds forms or log rows unless `replace`,
// which empties every office table first.
void importOffice(const QString& uri, const QString& folder, bool replace, QTextStream& out);

} // namespace formdesk::office
