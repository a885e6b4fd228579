/*
 * Maps a folder text from the set-up table to a native path. withoutDrive cuts a leading drive
 * letter, turns backslashes into "/" and adds a trailing "/". A drive-letter path equal to the
 * standard installation folder becomes the program's data folder instead.
 */
#include "core/setup/folders.h"

#include <QRegularExpression>

namespace formdesk {

namespace {

// Drops a drive letter, turns backslashes into "/" and ends the folder in "/".
QString withoutDrive(QString folder, bool* hadDrive)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    *hadDrive = driveLetter.match(folder).hasMatch();
    if (*hadDrive)
        folder = folder.mid(2);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString storedFolderToNative(const QString& stored, const ProgramFolder& program,
                             const QString& standardInstallFolder)
{
    const QString folder = stored.trimmed();
    if (folder.isEmpty())
        return {};
    bool hadDrive = false;
    const QString native = withoutDrive(folder, &hadDrive);
    bool standardHasDrive = false;
    const QString standard = withoutDrive(standardInstallFolder, &standardHasDrive);
    // Only text that had a drive is mapped. Both sides are normalised first and compared without
    // case, so "d:\tools" matches a standard folder "C:\Tools\" as "/tools/" against "/Tools/".
    if (hadDrive && !standardInstallFolder.isEmpty() &&
        native.compare(standard, Qt::CaseInsensitive) == 0)
        return program.asDataFolder();
    return native;
}

} // namespace formdesk
