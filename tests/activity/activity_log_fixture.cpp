/*
 * Test support for the activity log. createActivityLog builds a fresh log file from the delivered
 * 8060Sum.sql schema, and LogFile makes one in its own temporary folder and opens an ActivityLog
 * on it with a fixed clock. exec, column and rowCount each reach the file through a separate
 * connection, so tests check what was really written, and describe turns stored values into
 * comparable text.
 */
#include "activity/activity_log_fixture.h"

#include "core/platform/program_folder.h"
#include "data/datafiles.h"
#include "support/sqlite_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace formdesk::test {

QString createActivityLog(const QString& path)
{
    QFile schema(QStringLiteral(FORMDESK_DATA_DIR "/8060Sum.sql"));
    EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
    QString error;
    // Failures are only reported as test expectations, so the path is returned even when the file
    // could not be made.
    EXPECT_TRUE(createDatabaseFromSql(path, QString::fromUtf8(schema.readAll()), &error))
        << error.toStdString();
    return path;
}

// Relies on declaration order: folder_ exists before path_ is made in it, and clock_ is built
// before log_ is opened with it.
LogFile::LogFile()
    : path_(createActivityLog(folder_.filePath(datafile::activityLog))),
      log_(ActivityLog::open(path_, clock_))
{
}

QString LogFile::path() const
{
    return path_;
}

void LogFile::exec(const QString& sql) const
{
    OtherConnection(path_).execute(sql);
}

QStringList LogFile::column(const QString& sql) const
{
    QStringList values;
    for (const auto& row : OtherConnection(path_).rows(sql))
        values << describe(row.front());
    return values;
}

int LogFile::rowCount() const
{
    return column(QStringLiteral("SELECT count(*) FROM Activity")).value(0).toInt();
}

QString describe(const QVariant& stored)
{
    if (stored.isNull())
        return QStringLiteral("<null>");
    // Doubles print without trailing zeros: 2.0 gives "2" and 1.5 gives "1.5".
    if (stored.typeId() == QMetaType::Double)
        return QString::number(stored.toDouble());
    return stored.toString();
}

LogEntry ordinaryEntry()
{
    LogEntry entry;
    entry.key = {QStringLiteral("Smith"), QStringLiteral("01-02-2003"), QStringLiteral("Jones")};
    entry.designation = QStringLiteral("D-1");
    entry.details = {QStringLiteral("C172"),    QStringLiteral("N123"),
                     QStringLiteral("Private"), QStringLiteral("01-02-2003"),
                     QStringLiteral("1.5"),     QStringLiteral("0"),
                     QStringLiteral("2"),       QStringLiteral("01-09-2003")};
    return entry;
}

} // namespace formdesk::test
