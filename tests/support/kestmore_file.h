#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace formdesk::test {

// One application of the Form 8710-1 program: its rows of AppText, AppText2
// and AppChks. Columns not given hold no value (Null); ticks not given hold 0.
struct Application {
    QString name = {}; // Txt(1); null when `hasName` is false
    QString ssn = {};  // Txt(2); null when empty
    bool hasName = true;
    std::map<QString, QString> text = {};  // further columns of AppText: "Txt(12)" -> value
    std::map<QString, QString> text2 = {}; // columns of AppText2: "BxTxt(3)", "Txt(130)"
    std::set<int> ticks = {};              // Chk(n) holding 1
    std::map<int, QVariant> checks = {};   // Chk(n) holding another value (a null QVariant: Null)
    bool hasText2Row = true;
    bool hasChecksRow = true;
    std::optional<qint64> index = {}; // its Index; by default its place, counting from 1
};

// Builds a Kestmore.MDB (a SQLite file with the companion program's four
// tables AppText, AppText2, AppChks and AppChks2, and the columns the
// programs read) from a table of applications. AppText holds them in the
// order given; the other tables hold their rows the other way round, so that
// only the Index ties an application's rows together.
class KestmoreFile {
public:
    explicit KestmoreFile(std::vector<Application> applications = {});

    // A file that lacks a table, or a column of a table.
    KestmoreFile& withoutTable(const QString& table);
    KestmoreFile& withoutColumn(const QString& table, const QString& column);

    // Replaces any file at `path`. Returns false and says why on failure.
    bool write(const QString& path, QString* error = nullptr) const;

private:
    std::vector<Application> applications_;
    std::set<QString> missingTables_;
    std::set<std::pair<QString, QString>> missingColumns_;
};

// The file of `applications` with every table and column.
bool writeKestmore(const QString& path, const std::vector<Application>& applications,
                   QString* error = nullptr);

} // namespace formdesk::test
