/*
 * Turns a DbError or a repair's outcome into text for the user. whatToDo picks advice by error
 * number. toldProblem names the file when the description does not, then appends that advice.
 * repairNotice, replaceQuestion and unrepairedNotice word the three ends of a repair. The full
 * repair notice grows a sentence for refused rows and one for unreadable byte ranges, each left
 * out when its list is empty.
 */
#include "core/db/error_texts.h"

#include <QFileInfo>
#include <QStringList>

namespace formdesk {

namespace {

const QString kFromBackup = QStringLiteral(
    "Put back the file from the office's backup, or ask whoever looks after the office's "
    "computers.");

// Advice by what stands at the missing path. The folder test comes first, and QFileInfo::isDir
// follows links, so a link to a folder gets the folder advice. A link whose target is gone still
// counts as a link.
QString missingFile(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("Move that folder away and put the file back in its place. ") +
               kFromBackup;
    if (file.isSymLink())
        return QStringLiteral("Put the file the link points to back, or put the file itself in "
                              "the link's place. ") +
               kFromBackup;
    return QStringLiteral("Check that the data folder chosen in the set-up is the right one. ") +
           kFromBackup;
}

} // namespace

QString whatToDo(const DbError& error)
{
    // Numbers not tied to the file, such as NoCurrentRecord or DuplicateKey, fall to default and
    // get no advice.
    switch (error.number()) {
    case dberr::Damaged: return QStringLiteral("The file was left as it is. ") + kFromBackup;
    case dberr::FileNotFound: return missingFile(error.path());
    case dberr::InvalidPath:
        return QStringLiteral("Check that the folder exists and can be reached (a network drive "
                              "may be disconnected), or choose the data folder in the set-up.");
    case dberr::CannotOpen:
        return QStringLiteral("Make sure that the user who runs this program may read and write "
                              "the file and its folder.");
    case dberr::ReadOnly:
        return QStringLiteral("The file or its folder is read-only: make sure that the user who "
                              "runs this program may write both.");
    case dberr::DiskFull:
        return QStringLiteral("Make room on the disk that holds the file, then try again.");
    case dberr::NoSuchTable:
    case dberr::NoSuchField:
        return QStringLiteral("It is not the data file this program expects, or an old or "
                              "damaged copy of it. ") +
               kFromBackup;
    case dberr::UnrecognizedFormat:
        return QStringLiteral("The file was left as it is. Put this program's own file in its "
                              "place.");
    case dberr::Locked:
        return QStringLiteral("Another program keeps the file busy: try again in a moment.");
    case dberr::General:
        return QStringLiteral("The disk that holds the file may be full, failing or out of "
                              "reach: check it, then try again.");
    default: return {};
    }
}

QString toldProblem(const DbError& error)
{
    QString told = error.description();
    // The path is prefixed only when the text lacks it. Damaged already quotes it, so its text is
    // kept as is. "Record is deleted.", which has no path and no advice, comes back unchanged.
    if (!error.path().isEmpty() && !told.contains(error.path()))
        told = QStringLiteral("%1: %2").arg(error.path(), told);
    const QString advice = whatToDo(error);
    if (!advice.isEmpty())
        told += QLatin1Char(' ') + advice;
    return told;
}

// Goes through the full form with a default-constructed report that carries only the kept copy's
// name.
QString repairNotice(const QString& file, const QString& keptCopy)
{
    RepairReport report;
    report.keptCopy = keptCopy;
    return repairNotice(file, report);
}

namespace {

QString refusedRowsText(const RepairReport& report)
{
    QStringList tables;
    for (const RepairReport::RefusedRows& rows : report.refused)
        tables << QStringLiteral("%1 in %2").arg(rows.count).arg(rows.table);
    if (tables.isEmpty())
        return {};
    return QStringLiteral(" Rows that could be read but that the rebuilt tables refused are only "
                          "in that copy: %1.")
        .arg(tables.join(QLatin1String(", ")));
}

QString unreadableText(const RepairReport& report)
{
    QStringList ranges;
    for (const RepairReport::ByteRange& range : report.unreadable)
        ranges << QStringLiteral("%1 to %2").arg(range.from).arg(range.to - 1);
    if (ranges.isEmpty())
        return {};
    return QStringLiteral(" These bytes of the file could not be read: %1.")
        .arg(ranges.join(QLatin1String(", ")));
}

} // namespace

QString repairNotice(const QString& file, const RepairReport& report)
{
    // The fixed opening, then the optional refused-rows and unreadable-bytes sentences, each
    // starting with its own space, then the closing advice after a blank line.
    return QStringLiteral("%1 was damaged and has been repaired: every row that could still be "
                          "read is kept. The damaged file is kept unchanged as %2.")
               .arg(file, report.keptCopy) +
           refusedRowsText(report) + unreadableText(report) +
           QStringLiteral("\n\nCheck the latest forms and tests, put back from the office's "
                          "backup what is missing, and keep the damaged copy for whoever looks "
                          "after the office's computers.");
}

QString replaceQuestion(const QString& file)
{
    return QStringLiteral("%1 is damaged so badly that it cannot be opened. It can be repaired "
                          "only by putting a rebuilt file in its place; the damaged file is kept "
                          "beside it.\n\nClose the program on every desk that uses this file "
                          "(Varnick and Solbray alike), then choose Repair now. Not now goes on "
                          "without the file and asks again at the next start.")
        .arg(file);
}

QString unrepairedNotice(const QString& file)
{
    // Reuses Damaged's advice, so this notice ends exactly as a Damaged error's advice does.
    return QStringLiteral("%1 is damaged or is not a database, and could not be repaired. ")
               .arg(file) +
           whatToDo(DbError::damaged(file));
}

} // namespace formdesk
