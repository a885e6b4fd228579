#pragma once

#include "core/db/backup/office_backup.h"
#include "core/shell/seams.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QThread;
class QWidget;

namespace formdesk {

class ConfigStore;

// File > "Back Up Office...": the user chooses a folder (best on another
// disk) and the office's files are backed up into a new folder there on a
// thread of its own, the window usable meanwhile and the item unavailable
// until the backup is done; then a message names the backup's folder, or the
// file that failed and why. An office on the server is backed up by its
// administrator: the item says so.
class OfficeBackupItem : public QObject {
    Q_OBJECT
public:
    OfficeBackupItem(QWidget& window, ConfigStore& config, const Seams& seams, QAction& item);
    ~OfficeBackupItem() override;

    void start();
    bool running() const { return worker_ != nullptr; }

signals:
    // After the result was told.
    void finished();

private:
    struct Outcome {
        std::optional<MadeBackup> made;
        QString failedFile;
        QString reason;
    };

    void backUp(const QString& dataFolder, const QString& destination);
    void tell();

    QWidget& window_;
    ConfigStore& config_;
    Seams seams_;
    QAction& item_;
    QThread* worker_ = nullptr;
    std::shared_ptr<Outcome> outcome_;
};

} // namespace formdesk
