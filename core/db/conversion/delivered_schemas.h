#pragma once

#include <QString>

namespace formdesk {

// The SQL the delivered data file `fileName` ("Varnick.MDB", matched without
// regard to case) is built from; empty for a file the programs do not deliver.
QString deliveredSchemaFor(const QString& fileName);

} // namespace formdesk
