/*
 * Offers the Access data files of a folder for conversion and collects what became of them.
 * offerIn asks once per file per object, and each Yes runs convert. convert adds a line to the
 * report, and for the set-up file it also checks that the folders it names exist here. tellResults
 * then shows the report and the folder notes in one message and clears them for a later round.
 * failed_ is shared state: a failed conversion or a missing folder turns that message's icon into
 * a warning.
 */
#include "core/shell/access_offer.h"

#include "core/db/database.h"
#include "core/definition/form_definition.h"
#include "core/platform/message_box.h"
#include "core/setup/data_file_conversion.h"
#include "core/setup/folders.h"

#include <QDir>
#include <QFileInfo>

namespace formdesk {

namespace {

QString rowsText(int rows)
{
    // One row gets the singular; any other count, zero included, reads "N rows".
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

QString tablesText(const AccessConversion& done)
{
    QStringList tables;
    for (const ConvertedTable& table : done.tables)
        tables << QStringLiteral("%1 (%2)").arg(table.name, rowsText(table.rows));
    // A conversion with no tables still gets a readable report, "no tables", instead of an empty
    // text.
    return tables.isEmpty() ? QStringLiteral("no tables") : tables.join(QLatin1String(", "));
}

// The question for one file. An Access lock file beside it may mean that an
// older program still has it open: converting it then would leave that
// program's later changes behind in the old file.
QString offerText(const QString& path, const QString& lockFile)
{
    const QString name = QFileInfo(path).fileName();
    const QString inUse =
        lockFile.isEmpty()
            ? QString()
            : QStringLiteral("Beside it lies %1, the lock file Microsoft Access keeps while a "
                             "program uses the database: an older program may still be using "
                             "it, on this computer or another one, or one ended once without "
                             "closing it. Changes made in the old file after the conversion "
                             "would not be in the new one. Close the older programs on every "
                             "computer before you answer Yes.\n\n")
                  .arg(QFileInfo(lockFile).fileName());
    return QStringLiteral("%1 is a Microsoft Access database file of the older programs.\n\n")
               .arg(path) +
           inUse +
           QStringLiteral("Convert it now to this program's format? Every table and row is "
                          "copied into a new %1; the old file is kept unchanged beside it as "
                          "%1.access-<date>-<time>.\n\n"
                          "If you answer No, the program goes on without this file and asks "
                          "again at the next start.")
               .arg(name);
}

} // namespace

AccessFilesOffer::AccessFilesOffer(const FormDefinition& form, const ProgramFolder& programFolder,
                                   MessageBoxes& messages)
    : form_(form), programFolder_(programFolder), messages_(messages)
{
}

void AccessFilesOffer::offerIn(const QString& folder)
{
    // Each path is put in offered_ before the question, so a second call for the same folder does
    // not ask again, even after a No.
    for (const QString& path : accessDataFilesIn(folder)) {
        if (offered_.contains(path))
            continue;
        offered_.insert(path);
        const QString lockFile = accessLockFileOf(path);
        const Answer answer =
            messages_.ask(offerText(path, lockFile), form_.caption, Buttons::YesNo,
                          lockFile.isEmpty() ? Icon::Question : Icon::Warning);
        if (answer == Answer::Yes)
            convert(path);
    }
}

void AccessFilesOffer::convert(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    try {
        const AccessConversion done = convertDataFile(path);
        // When another program converted the file first, the report says so and the folder check
        // is skipped.
        if (done.convertedElsewhere) {
            report_ << QStringLiteral("%1 was converted meanwhile by another program; it is used "
                                      "as that program made it.")
                           .arg(path);
            return;
        }
        report_ << QStringLiteral("%1 was brought over: %2. The old file is kept as %3.")
                       .arg(path, tablesText(done), QFileInfo(done.keptAs).fileName());
        // Only the set-up file, matched by name without regard to case, names folders to check.
        if (name.compare(datafile::setup, Qt::CaseInsensitive) == 0)
            checkFoldersOf(path);
    } catch (const DbError& error) {
        failed_ = true;
        const QString prefix = QStringLiteral("%1 could not be converted: ").arg(path);
        QString why = error.description();
        // The prefix is added only when the engine's description does not already begin with it,
        // so the path is never told twice.
        if (!why.startsWith(prefix))
            why.prepend(prefix);
        report_ << why + QStringLiteral(" The file was left as it is; the program goes on "
                                        "without it.");
    }
}

// A set-up brought from another machine may name folders this one lacks.
void AccessFilesOffer::checkFoldersOf(const QString& setupFile)
{
    QStringList problems;
    try {
        // Any database error while reading the converted set-up gives up the check and adds no
        // note.
        const auto setup = Database::openDataFile(setupFile);
        const auto row = setup->openTable(QStringLiteral("Setup"));
        // An empty Setup table names no folders.
        if (row->eof())
            return;
        problems << folderProblem(QStringLiteral("data folder"),
                                  row->text(QStringLiteral("DataPath")))
                 << folderProblem(QStringLiteral("Form 8710-1 folder"),
                                  row->text(QStringLiteral("Path8710")));
    } catch (const DbError&) {
        return;
    }
    // folderProblem returns an empty text for a folder that is fine; these are dropped before
    // deciding whether to note anything.
    problems.removeAll(QString());
    if (problems.isEmpty())
        return;
    failed_ = true;
    folderNotes_ << problems.join(QLatin1Char(' ')) +
                        QStringLiteral(" Set both folders in the set-up dialog.");
}

QString AccessFilesOffer::folderProblem(const QString& label, const QString& stored) const
{
    // A blank stored folder is not reported as a problem.
    if (stored.trimmed().isEmpty())
        return {};
    // The stored folder is turned into a path on this machine, using the program folder and the
    // standard install folder, before it is looked for.
    const QString native =
        storedFolderToNative(stored, programFolder_, form_.standardInstallFolder);
    if (QDir(native).exists())
        return {};
    return QStringLiteral("The converted set-up names the %1 %2 (here %3), which does not exist "
                          "on this machine.")
        .arg(label, stored, native);
}

// What to do about the folders comes last, after what each file became.
void AccessFilesOffer::tellResults()
{
    // Folder notes are added only after a report line for the same file, so an empty report means
    // there is nothing to tell.
    if (report_.isEmpty())
        return;
    messages_.ask(QStringLiteral("The older programs' Access files:\n\n") +
                      (report_ + folderNotes_).join(QStringLiteral("\n\n")),
                  form_.caption, Buttons::Ok, failed_ ? Icon::Warning : Icon::Information);
    // State is reset so a later offer round reports only its own files and starts with an
    // information icon.
    report_.clear();
    folderNotes_.clear();
    failed_ = false;
}

} // namespace formdesk
