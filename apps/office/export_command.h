#pragma once

#include <QString>

class QTextStream;

namespace formdesk::office {

// Writes the server's office as the data files of a data folder `folder`
// (made when missing), laid out fresh from the delivered schemas, with every
// row. Refuses a folder that already holds one of them.
void exportOffice(const QString& uri, const QString& folder, QTextStream& out);

} // namespace formdesk::office
