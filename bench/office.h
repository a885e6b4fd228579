#pragma once

#include "support/kestmore_file.h"

#include <QString>
#include <vector>

namespace formdesk::bench {

// How big the office is. The defaults are twenty years of a busy examiner's
// office.
struct OfficeSize {
    int applications = 100'000; // in the Form 8710-1 program's Kestmore.MDB
    int storedForms = 50'000;   // Form 8060-4 certificates in Varnick.MDB
    int logRows = 100'000;      // tests in the activity log 8060Sum.MDB
    int summaryRows = 10'000;   // tests of the examiner whose summary is printed
};

// Where the office lies and what the benchmarks look for in it.
struct Office {
    QString programFolder;   // the delivered files; it is the data folder too
    QString form8710Folder;  // Kestmore.MDB
    QString summaryExaminer; // the examiner with `summaryRows` tests
};

// The applications of the Form 8710-1 database, from a fixed seed: about one
// in 33 without a name, one in 100 without a social security number.
std::vector<test::Application> makeApplications(int count);

// Builds the office inside `root` (an existing, empty folder): the delivered
// files laid out, the link to the Form 8710-1 database on, the stored forms
// and the log filled. Each stored form has its row in the log; the log's
// other rows are disapprovals and tests whose forms are no longer kept.
// The same size gives the same files. False, with the reason, on failure.
bool makeOffice(const QString& root, const OfficeSize& size, Office* office, QString* error);

// An office of 50,000 stored forms and as many log rows whose list shows the
// stored forms (the link to the Form 8710-1 database off), made in `root`;
// false, with the reason on stderr, when it cannot be made.
bool makeStoredFormsOffice(const QString& root, Office* office);

} // namespace formdesk::bench
