#pragma once

#include "core/platform/program_folder.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace formdesk {

class MessageBoxes;
struct AccessConversion;
struct FormDefinition;

// Start-up's offer to bring an old office's Access data files over into the
// program's own format: each such file is offered once in a start; Yes
// converts it, No leaves it alone (the program goes on without it, as without
// a file it cannot open, and asks again at the next start). What was brought
// over, and what could not be, is told in one message at the end.
class AccessFilesOffer {
public:
    AccessFilesOffer(const FormDefinition& form, const ProgramFolder& programFolder,
                     MessageBoxes& messages);

    // Offers each data file of `folder` that is an Access file.
    void offerIn(const QString& folder);
    // Tells what the offers did; nothing when no file was converted or failed.
    void tellResults();

private:
    void convert(const QString& path);
    void checkFoldersOf(const QString& setupFile);
    QString folderProblem(const QString& label, const QString& stored) const;

    const FormDefinition& form_;
    ProgramFolder programFolder_;
    MessageBoxes& messages_;
    QSet<QString> offered_;
    QStringList report_;
    QStringList folderNotes_; // folders of a converted set-up this machine lacks
    bool failed_ = false;
};

} // namespace formdesk
