/*
 * Words a DbError for the user. whatToDo chooses a sentence or two of advice from the error
 * number, empty where the file is not at fault. toldProblem puts the path before a description
 * that lacks it and appends that advice. repairNotice names the repaired file and its kept copy.
 * unrepairedNotice names a file that could not be repaired, followed by Damaged's advice.
 */
#include "core/db/file_advice.h"

#include <QFileInfo>

namespace formdesk {

namespace {

const QString kFromBackup = QStringLiteral(
    "Put back the file from the office's backup, or ask whoever looks after the office's "
    "computers.");

// The folder test comes first, and isDir follows links, so a link to a folder is advised as a
// folder. A link whose target has vanished still reports isSymLink and gets the link advice.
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
    // Anything not listed, a missing record or a duplicate key for instance, returns an empty
    // string, and callers then add nothing.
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
    // For example, a Locked error with path "x.db" whose text never names it reads "x.db:
    // <description> Another program keeps the file busy...". A Damaged text already quotes the
    // path, so it gets no prefix.
    if (!error.path().isEmpty() && !told.contains(error.path()))
        told = QStringLiteral("%1: %2").arg(error.path(), told);
    const QString advice = whatToDo(error);
    if (!advice.isEmpty())
        told += QLatin1Char(' ') + advice;
    return told;
}

// A single fixed sentence around the two names, with no counts of refused rows or unreadable
// bytes.
QString repairNotice(const QString& file, const QString& keptCopy)
{
    return QStringLiteral("%1 was damaged and has been repaired: every row that could still be "
                          "read is kept. The damaged file is kept unchanged as %2.\n\nCheck the "
                          "latest forms and tests, put back from the office's backup what is "
                          "missing, and keep the damaged copy for whoever looks after the "
                          "office's computers.")
        .arg(file, keptCopy);
}

QString unrepairedNotice(const QString& file)
{
    // The advice comes from a freshly built Damaged error, so it always begins "The file was left
    // as it is."
    return QStringLiteral("%1 is damaged or is not a database, and could not be repaired. ")
               .arg(file) +
           whatToDo(DbError::damaged(file));
}

} // namespace formdesk
