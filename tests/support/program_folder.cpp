#include "support/program_folder.h"

#include "support/sqlite_fixture.h"

#include "data/datafiles.h"
#include "forms/forms.h"

#include <QDir>
#include <gtest/gtest.h>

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
    OtherConnection(file(fileName)).execute(sql);
}

std::vector<std::vector<QVariant>> ProgramFolder::query(const QString& fileName,
                                                        const QString& sql) const
{
    return OtherConnection(file(fileName)).rows(sql);
}

QVariant ProgramFolder::scalar(const QString& fileName, const QString& sql) const
{
    const auto rows = query(fileName, sql);
    return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
}

} // namespace formdesk::test
