#include "support/kestmore_file.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>

namespace formdesk::test {

namespace {

QString columns(const QString& prefix, const std::vector<int>& numbers)
{
    QStringList names;
    for (int n : numbers)
        names.append(QStringLiteral("\"%1(%2)\" TEXT").arg(prefix).arg(n));
    return names.join(QStringLiteral(", "));
}

std::vector<int> range(int from, int to)
{
    std::vector<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.push_back(n);
    return numbers;
}

QString schema()
{
    const QString appText =
        columns(QStringLiteral("Txt"), {1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 43});
    const QString appText2 =
        QStringLiteral("\"BxTxt(3)\" TEXT, ") + columns(QStringLiteral("Txt"), range(123, 133));
    std::vector<int> checks = range(1, 19);
    checks.push_back(27);
    checks.push_back(28);
    QStringList chks;
    for (int n : checks)
        chks.append(QStringLiteral("\"Chk(%1)\" INTEGER").arg(n));
    return QStringLiteral("CREATE TABLE AppText (\"Index\" INTEGER, %1);"
                          "CREATE TABLE AppText2 (\"Index\" INTEGER, %2);"
                          "CREATE TABLE AppChks (\"Index\" INTEGER, %3);"
                          "CREATE TABLE AppChks2 (\"Index\" INTEGER);")
        .arg(appText, appText2, chks.join(QStringLiteral(", ")));
}

bool fail(sqlite3* db, QString* error)
{
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return false;
}

void bindText(sqlite3_stmt* statement, int column, const QString& text, bool present)
{
    if (!present) {
        sqlite3_bind_null(statement, column);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, column, utf8.constData(), static_cast<int>(utf8.size()),
                      SQLITE_TRANSIENT);
}

} // namespace

bool writeKestmore(const QString& path, const std::vector<Application>& applications,
                   QString* error)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return fail(db, error);
    const QByteArray create = (schema() + QStringLiteral("BEGIN;")).toUtf8();
    if (sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, error);
    const char* sql[] = {
        "INSERT INTO AppText (\"Index\", \"Txt(1)\", \"Txt(2)\") VALUES (?1, ?2, ?3)",
        "INSERT INTO AppText2 (\"Index\") VALUES (?1)",
        "INSERT INTO AppChks (\"Index\") VALUES (?1)",
        "INSERT INTO AppChks2 (\"Index\") VALUES (?1)",
    };
    std::vector<sqlite3_stmt*> inserts;
    for (const char* text : sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, text, -1, &statement, nullptr) != SQLITE_OK)
            return fail(db, error);
        inserts.push_back(statement);
    }
    int index = 1;
    bool ok = true;
    for (const Application& application : applications) {
        for (sqlite3_stmt* statement : inserts) {
            sqlite3_bind_int(statement, 1, index);
            if (statement == inserts.front()) {
                bindText(statement, 2, application.name, application.hasName);
                bindText(statement, 3, application.ssn, !application.ssn.isEmpty());
            }
            ok = ok && sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        ++index;
    }
    for (sqlite3_stmt* statement : inserts)
        sqlite3_finalize(statement);
    if (!ok || sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, error);
    sqlite3_close(db);
    return true;
}

} // namespace formdesk::test
