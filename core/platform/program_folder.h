#pragma once

#include <QString>
#include <QStringList>

namespace formdesk {

// The database files delivered with the programs, by the names the office's
// installation knows them.
namespace datafile {
inline const QString setup = QStringLiteral("SETUPTAC.MDB");        // Setup: data and 8710 folders
inline const QString positions = QStringLiteral("FORMPOS.MDB");     // Form1/Form2: box places
inline const QString certificates = QStringLiteral("Varnick.MDB");  // Form 8060-4 records, office
inline const QString disapprovals = QStringLiteral("Solbray.MDB");  // Form 8060-5 records
inline const QString activityLog = QStringLiteral("8060Sum.MDB");   // the shared activity log
inline const QString applications = QStringLiteral("Kestmore.MDB"); // the Form 8710-1 program's
// The files a new program folder receives.
inline const QStringList delivered = {setup, positions, certificates, disapprovals, activityLog};
} // namespace datafile

// The folder that holds the delivered files: the folder of the running
// program file in the build tree, a folder of the user's own when installed
// (see program_folder_choice.h). It is kept without a trailing separator; names are appended with
// "/".
class ProgramFolder {
public:
    ProgramFolder() = default;
    explicit ProgramFolder(QString path);

    const QString& path() const { return path_; }
    QString file(const QString& name) const;

    QString setupDatabase() const { return file(datafile::setup); }
    // The old program opened the position file as "FormPos.MDB"; names match
    // without regard to case, so both spellings find the delivered file.
    QString positionDatabase() const { return file(QStringLiteral("FormPos.MDB")); }

    // The folder as the set-up table stores a data folder: with the separator.
    QString asDataFolder() const { return path_ + QLatin1Char('/'); }

private:
    QString path_;
};

} // namespace formdesk
