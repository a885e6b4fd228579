#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace formdesk::test {

// A small activity log of two rows, keyed as the office server keys its rows.
inline const QString kSmallLogSql = QStringLiteral(
    R"sql(CREATE TABLE "Activity" ("RowKey" INTEGER PRIMARY KEY AUTOINCREMENT,
                                   "AppName" TEXT, "Count" INTEGER, "ExamDate" DATE);
          INSERT INTO "Activity" ("AppName", "Count") VALUES ('Ann', 1), ('Bob', 1);)sql");

class TestServerDatabase;

// The engine a table of engine tests runs against: this program's own files,
// or the office server (skipped without a test server).
enum class Engine { File, Server };

// "File" or "Server" in test output.
void PrintTo(Engine engine, std::ostream* out);

// "File" or "Server", for the names of parameterised tests.
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// The engines a parameterised suite runs on.
inline auto bothEngines()
{
    return ::testing::Values(Engine::File, Engine::Server);
}

// Another desk's connection to a database of an engine: statements in the SQL
// both engines read (no rowid, no PRAGMA). Failures fail the test.
class OtherDesk {
public:
    virtual ~OtherDesk() = default;
    virtual void execute(const QString& sql) = 0;
    // The first column of each row as text ("" for Null).
    virtual QStringList column(const QString& sql) = 0;
};

// Databases made from SQL in this program's SQLite dialect, in one engine: a
// file in a folder of its own, or a schema on a test server database of its
// own, with the rows the SQL inserts.
class EngineDatabases {
public:
    explicit EngineDatabases(Engine engine);
    ~EngineDatabases();
    EngineDatabases(const EngineDatabases&) = delete;
    EngineDatabases& operator=(const EngineDatabases&) = delete;

    Engine engine() const { return engine_; }
    // Makes the data file `fileName` ("People.MDB") from `sql`; returns the
    // path Database::open takes for it.
    QString add(const QString& fileName, const QString& sql);
    // The path of a file of this engine that was never made.
    QString missing(const QString& fileName) const;
    std::unique_ptr<OtherDesk> otherDesk(const QString& fileName) const;

private:
    Engine engine_;
    QTemporaryDir folder_;
    std::unique_ptr<TestServerDatabase> server_;
};

} // namespace formdesk::test
