#pragma once

#include "core/db/db_error.h"

#include "support/gtest_value_printers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace formdesk::test {

// A connection of its own to a database file, as another program has it.
// Failures fail the test.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path);
    ~OtherConnection();
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    void execute(const QString& sql);
    // Each row of a query, its columns as SQLite returns them (stored form).
    std::vector<std::vector<QVariant>> rows(const QString& sql);
    // The first column of each row as text.
    QStringList column(const QString& sql);
    // The first row of a query; nothing when there is none or SQLite fails.
    std::optional<std::vector<QVariant>> firstRow(const QString& sql);

private:
    sqlite3* db_ = nullptr;
};

// The engine error an action throws, or one numbered 0 ("no error").
DbError thrownBy(const std::function<void()>& action);
// The number of the engine error an action throws, or 0.
int errorOf(const std::function<void()>& action);

// Builds a database file from SQL text.
void createDatabase(const QString& path, const QString& sql);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// The start of an Access file whose header names `engine` ("Jet" or "ACE"),
// padded with zeros to one page: all that tells it from other files.
QByteArray accessFileBytes(const char* engine = "Jet");

// The path of a public Access (Jet 4) sample file (tests/data/access). A
// missing file ends the test process with a message naming it.
QString accessSample(const QString& fileName);

// Overwrites a leaf page from the middle of `table`'s tree with garbage, so
// that reading the rows on it fails, also through connections already open;
// returns its page number.
int damageLeafPageOf(const QString& path, const QString& table);
// Overwrites the first overflow page of the row `rowid` of `table` in the
// same way: reading the row whole fails, while its first columns, on its
// leaf page, still read. Returns the page number, or 0 when the row has no
// overflow page.
int damageOverflowOfRow(const QString& path, const QString& table, qint64 rowid);

// Dates the file's last write back to a fixed morning long past (whole
// seconds), as a file last written days ago: a later write can be told from
// it by its time. Without opening it: closing a descriptor would drop this
// process's locks on it.
void dateBack(const QString& path);

} // namespace formdesk::test
