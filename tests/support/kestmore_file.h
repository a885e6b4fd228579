#pragma once

#include <QString>
#include <vector>

namespace formdesk::test {

// One application of the Form 8710-1 program, as far as the lists read it.
struct Application {
    QString name; // Txt(1); null when `hasName` is false
    QString ssn;  // Txt(2); null when empty
    bool hasName = true;
};

// Writes a Kestmore.MDB (a SQLite file with the companion program's four
// tables: AppText, AppText2, AppChks, AppChks2) holding the applications in
// order; Index counts from 1. Returns false and says why on failure.
bool writeKestmore(const QString& path, const std::vector<Application>& applications,
                   QString* error = nullptr);

} // namespace formdesk::test
