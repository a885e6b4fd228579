#include "support/program_folder.h"

#include "data/datafiles.h"
#include "forms/forms.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace formdesk::test {

ProgramFolder::ProgramFolder()
{
    QString error;
    const bool laidOut = layOutDataFiles(QStringLiteral(FORMDESK_DATA_DIR), dir_.path(),
                                         deliveredPositions(), nullptr, &error);
    EXPECT_TRUE(laidOut) << error.toStdString();
}

QString ProgramFolder::path() const
{
    return QDir(dir_.path()).canonicalPath();
}
QString ProgramFolder::file(const QString& name) const
{
    return path() + QLatin1Char('/') + name;
}

void ProgramFolder::exec(const QString& fileName, const QString& sql) const
{
    execSql(file(fileName), sql);
}

std::vector<std::vector<QVariant>> ProgramFolder::query(const QString& fileName,
                                                        const QString& sql) const
{
    return querySql(file(fileName), sql);
}

QVariant ProgramFolder::scalar(const QString& fileName, const QString& sql) const
{
    const auto rows = query(fileName, sql);
    return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
}

void execSql(const QString& filePath, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(filePath.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in: " << sql.toStdString();
    sqlite3_free(message);
    sqlite3_close(db);
}

std::vector<std::vector<QVariant>> querySql(const QString& filePath, const QString& sql)
{
    std::vector<std::vector<QVariant>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(filePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << filePath.toStdString();
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in: " << sql.toStdString();
        sqlite3_close(db);
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_NULL: row.emplace_back(); break;
            case SQLITE_INTEGER: row.emplace_back(sqlite3_column_int64(statement, c)); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, c)); break;
            default:
                row.emplace_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace formdesk::test
