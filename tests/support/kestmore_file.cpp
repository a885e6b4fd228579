/*
 * Writes a SQLite file of Form 8710-1 applications. fullSchema lists every table and column, and
 * write leaves out those the test removed, then creates the tables and fills them in one
 * transaction. Each value comes from valueOf, and hasRowIn skips rows an application lacks.
 * AppText is filled in the given order and the other tables in reverse. Any SQLite failure closes
 * the file and reports SQLite's message through fail.
 */
#include "support/kestmore_file.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <sqlite3.h>

namespace formdesk::test {

namespace {

// type is an SQL type name that goes into CREATE TABLE exactly as written.
struct Column {
    QString name;
    const char* type;
};

struct Table {
    QString name;
    std::vector<Column> columns; // Index first
};

// Builds names of the form prefix(n), so ("Chk", {1, 27}) gives Chk(1) and Chk(27).
std::vector<Column> numbered(const char* prefix, const std::vector<int>& numbers, const char* type)
{
    std::vector<Column> columns;
    for (int n : numbers)
        columns.push_back({QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(n), type});
    return columns;
}

// Includes both ends, so range(123, 133) gives 11 numbers; when from is greater than to it gives
// none.
std::vector<int> range(int from, int to)
{
    std::vector<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.push_back(n);
    return numbers;
}

// Index is the first column of every table. AppChks gets Chk(1) to Chk(19) plus Chk(27) and
// Chk(28), 21 tick columns in all. AppChks2 has only Index, so each of its rows holds just an
// application's Index.
std::vector<Table> fullSchema()
{
    const Column index{QStringLiteral("Index"), "INTEGER"};
    Table appText{QStringLiteral("AppText"), {index}};
    for (const Column& c : numbered("Txt", {1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 43}, "TEXT"))
        appText.columns.push_back(c);
    Table appText2{QStringLiteral("AppText2"), {index, {QStringLiteral("BxTxt(3)"), "TEXT"}}};
    for (const Column& c : numbered("Txt", range(123, 133), "TEXT"))
        appText2.columns.push_back(c);
    std::vector<int> checks = range(1, 19);
    checks.push_back(27);
    checks.push_back(28);
    Table appChks{QStringLiteral("AppChks"), {index}};
    for (const Column& c : numbered("Chk", checks, "INTEGER"))
        appChks.columns.push_back(c);
    return {appText, appText2, appChks, Table{QStringLiteral("AppChks2"), {index}}};
}

// Column names contain parentheses, so they must be double-quoted in SQL.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Reads the error message before closing, because closing releases the handle the message belongs
// to.
bool fail(sqlite3* db, QString* error)
{
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the text; utf8 is destroyed when its branch ends. Any type
// other than string or double, including bool, is bound as an integer through toLongLong.
void bind(sqlite3_stmt* statement, int place, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, place);
    } else if (value.typeId() == QMetaType::QString) {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(statement, place, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(statement, place, value.toDouble());
    } else {
        sqlite3_bind_int64(statement, place, value.toLongLong());
    }
}

// A missing key and a null QString both give Null. An empty but non-null QString stays as empty
// text.
QVariant textOrNull(const std::map<QString, QString>& values, const QString& column)
{
    const auto found = values.find(column);
    if (found == values.end() || found->second.isNull())
        return {};
    return found->second;
}

// The value an application gives a column of a table (not its Index).
QVariant valueOf(const Application& app, const QString& table, const QString& column)
{
    // Txt(1) is Null whenever hasName is false, even if name is set. Txt(2) is Null when the SSN
    // is empty.
    if (table == QLatin1String("AppText")) {
        if (column == QLatin1String("Txt(1)"))
            return app.hasName ? QVariant(app.name) : QVariant();
        if (column == QLatin1String("Txt(2)"))
            return app.ssn.isEmpty() ? QVariant() : QVariant(app.ssn);
        return textOrNull(app.text, column);
    }
    if (table == QLatin1String("AppText2"))
        return textOrNull(app.text2, column);
    if (table == QLatin1String("AppChks")) {
        // Takes the digits between "Chk(" and ")": for "Chk(27)", mid(4, 2) gives "27".
        const int tick = column.mid(4, column.size() - 5).toInt();
        const auto other = app.checks.find(tick);
        // An entry in checks wins over ticks. A tick found in neither is 0, never Null.
        if (other != app.checks.end())
            return other->second;
        return app.ticks.count(tick) ? 1 : 0;
    }
    return {};
}

// AppText and AppChks2 always get a row for each application.
bool hasRowIn(const Application& app, const QString& table)
{
    if (table == QLatin1String("AppText2"))
        return app.hasText2Row;
    if (table == QLatin1String("AppChks"))
        return app.hasChecksRow;
    return true;
}

} // namespace

KestmoreFile::KestmoreFile(std::vector<Application> applications)
    : applications_(std::move(applications))
{
}

// Each builder returns *this so calls can be chained. A name that matches no table or column
// leaves the output unchanged.
KestmoreFile& KestmoreFile::withoutTable(const QString& table)
{
    missingTables_.insert(table);
    return *this;
}

KestmoreFile& KestmoreFile::withoutColumn(const QString& table, const QString& column)
{
    missingColumns_.insert({table, column});
    return *this;
}

bool KestmoreFile::write(const QString& path, QString* error) const
{
    std::vector<Table> tables;
    // The table is taken by value so its columns can be erased without changing the list
    // fullSchema returns.
    for (Table table : fullSchema()) {
        if (missingTables_.count(table.name))
            continue;
        std::erase_if(table.columns, [&](const Column& c) {
            return missingColumns_.count({table.name, c.name}) != 0;
        });
        tables.push_back(std::move(table));
    }
    // Removing the old file first makes sqlite3_open start empty; otherwise CREATE TABLE would
    // fail on tables that already exist.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return fail(db, error);
    QString sql;
    for (const Table& table : tables) {
        QStringList columns;
        for (const Column& c : table.columns)
            columns << quoted(c.name) + QLatin1Char(' ') + QLatin1String(c.type);
        // All the CREATE statements and BEGIN run as one sqlite3_exec batch, so every insert below
        // falls inside a single transaction.
        sql += QStringLiteral("CREATE TABLE %1 (%2);").arg(table.name, columns.join(u", "));
    }
    sql += QStringLiteral("BEGIN;");
    // If this or any later step fails, COMMIT never runs, and closing the connection rolls the
    // open transaction back.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, error);
    for (const Table& table : tables) {
        QStringList names;
        QStringList places;
        for (const Column& c : table.columns) {
            names << quoted(c.name);
            places << QStringLiteral("?");
        }
        const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table.name, names.join(u", "), places.join(u", "))
                                      .toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, insert.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return fail(db, error);
        const bool master = table.name == QLatin1String("AppText");
        const auto count = static_cast<qint64>(applications_.size());
        bool ok = true;
        for (qint64 n = 0; n < count && ok; ++n) {
            // With three applications, AppText writes places 0, 1, 2 and the other tables write 2,
            // 1, 0.
            const qint64 place = master ? n : count - 1 - n;
            const Application& app = applications_[static_cast<size_t>(place)];
            if (!hasRowIn(app, table.name))
                continue;
            for (size_t c = 0; c < table.columns.size(); ++c) {
                const QString& column = table.columns[c].name;
                // The default Index follows the place, not the order of writing. The application
                // at place 0 therefore has Index 1 in every table.
                const QVariant value = column == QLatin1String("Index")
                                           ? QVariant(app.index.value_or(place + 1))
                                           : valueOf(app, table.name, column);
                bind(statement, static_cast<int>(c) + 1, value);
            }
            // Every column is bound again for each row, so no value carries over from the row
            // before. The loop stops at the first step that fails.
            ok = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        // The statement is finalized before the failure check, so it never outlives the close
        // inside fail.
        sqlite3_finalize(statement);
        if (!ok)
            return fail(db, error);
    }
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, error);
    sqlite3_close(db);
    return true;
}

// Uses a KestmoreFile with no tables or columns removed.
bool writeKestmore(const QString& path, const std::vector<Application>& applications,
                   QString* error)
{
    return KestmoreFile(applications).write(path, error);
}

} // namespace formdesk::test
