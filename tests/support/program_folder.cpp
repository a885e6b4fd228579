/*
 * Lays out the delivered data files in a temporary folder that is removed along with its
 * QTemporaryDir. It gives tests paths into that folder and runs SQL on its files through
 * OtherConnection.
 */
#include "support/program_folder.h"

#include "support/sqlite_fixture.h"

#include "data/datafiles.h"
#include "data/delivered_positions.h"

#include <QDir>
#include <gtest/gtest.h>

namespace formdesk::test {

// A failed layout is recorded as a non-fatal test failure with its message, and construction still
// finishes.
TemporaryProgramFolder::TemporaryProgramFolder()
{
    QString error;
    const bool laidOut = layOutDataFiles(QStringLiteral(FORMDESK_DATA_DIR), dir_.path(),
                                         deliveredPositions(), nullptr, &error);
    EXPECT_TRUE(laidOut) << error.toStdString();
}

QString TemporaryProgramFolder::path() const
{
    // Resolves links in the temporary path and has no trailing separator, which file() and
    // asDataFolder() rely on.
    return QDir(dir_.path()).canonicalPath();
}
QString TemporaryProgramFolder::file(const QString& name) const
{
    return path() + QLatin1Char('/') + name;
}

// Uses a new OtherConnection for each call.
void TemporaryProgramFolder::exec(const QString& fileName, const QString& sql) const
{
    OtherConnection(file(fileName)).execute(sql);
}

std::vector<std::vector<QVariant>> TemporaryProgramFolder::query(const QString& fileName,
                                                                 const QString& sql) const
{
    return OtherConnection(file(fileName)).rows(sql);
}

QVariant TemporaryProgramFolder::scalar(const QString& fileName, const QString& sql) const
{
    const auto rows = query(fileName, sql);
    // Null both when there are no rows and when the first row has no columns.
    return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
}

} // namespace formdesk::test
