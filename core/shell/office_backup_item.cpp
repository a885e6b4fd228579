/*
 * Backs up the office's data folder from a menu item without blocking the window. start reads the
 * data folder from the config, turns away a server address with a message, and asks for a
 * destination folder; backUp then runs backUpDataFolder on a low-priority QThread. The worker
 * writes only into a shared Outcome, and the thread's finished signal is queued to tell, which
 * frees the thread, enables the item again, reports the outcome and emits finished. While a worker
 * exists, running() is true and the item stays disabled.
 */
#include "core/shell/office_backup_item.h"

#include "core/db/backup/backup_failure.h"
#include "core/db/db_error.h"
#include "core/db/server_uri.h"
#include "core/setup/config_store.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QWidget>

namespace formdesk {

namespace {

const QString kTitle = QStringLiteral("Back Up Office");

} // namespace

OfficeBackupItem::OfficeBackupItem(QWidget& window, ConfigStore& config, const Seams& seams,
                                   QAction& item)
    : QObject(&window), window_(window), config_(config), seams_(seams), item_(item)
{
    setObjectName(QStringLiteral("OfficeBackupItem"));
}

OfficeBackupItem::~OfficeBackupItem()
{
    // A window closed during a backup waits for its end: the files stay whole.
    if (worker_)
        worker_->wait();
}

void OfficeBackupItem::start()
{
    QString dataFolder;
    try {
        // Reading the data folder can throw DbError; the command then ends with a warning before
        // any folder is asked for.
        dataFolder = config_.dataFolder();
    } catch (const DbError& error) {
        seams_.messages.ask(
            QStringLiteral("The office cannot be backed up: %1").arg(error.description()), kTitle,
            Buttons::Ok, Icon::Warning);
        return;
    }
    if (isServerAddress(dataFolder)) {
        seams_.messages.ask(
            QStringLiteral("This office is kept on the server %1. Its administrator backs up "
                           "the server, for all desks at once (formdesk-office backup).")
                .arg(serverNameOf(dataFolder)),
            kTitle, Buttons::Ok, Icon::Information);
        return;
    }
    const std::optional<QString> destination = seams_.files.chooseFolder(
        QStringLiteral("Back Up Office: choose a folder, best on another disk"), QDir::homePath());
    // An empty optional ends the command with nothing done and the item still enabled.
    if (!destination)
        return;
    backUp(dataFolder, *destination);
}

void OfficeBackupItem::backUp(const QString& dataFolder, const QString& destination)
{
    item_.setEnabled(false);
    // A fresh Outcome per backup, shared with the worker by its captured pointer, so the worker
    // never touches this object; tell reads it only after the thread has ended.
    outcome_ = std::make_shared<Outcome>();
    // The time is taken here, on the window's thread, and handed to the worker with the folders.
    const QDateTime now = QDateTime::currentDateTime();
    worker_ = QThread::create([outcome = outcome_, dataFolder, destination, now] {
        try {
            outcome->made = backUpDataFolder(dataFolder, destination, now);
        } catch (const BackupFailure& failure) {
            outcome->failedFile = failure.file();
            outcome->reason = failure.reason();
        } catch (const std::exception& failure) {
            outcome->failedFile = dataFolder;
            outcome->reason = QString::fromLocal8Bit(failure.what());
        }
    });
    connect(worker_, &QThread::finished, this, &OfficeBackupItem::tell);
    worker_->start(QThread::LowPriority);
}

void OfficeBackupItem::tell()
{
    // finished can arrive before the thread has fully returned; waiting first makes the delete
    // below sound.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    item_.setEnabled(true);
    // A made backup means success; otherwise failedFile and reason were set by one of the catches.
    if (outcome_->made)
        seams_.messages.ask(
            QStringLiteral("The office was backed up into %1\n\n%2 files, each checked whole, "
                           "with their sizes and checksums in %3. Keep backups on another disk "
                           "than the office's.")
                .arg(QDir::toNativeSeparators(outcome_->made->folder))
                .arg(outcome_->made->manifest.files.size())
                .arg(kManifestName),
            kTitle, Buttons::Ok, Icon::Information);
    else
        seams_.messages.ask(QStringLiteral("The office could not be backed up: %1: %2\n\nNo "
                                           "backup was kept.")
                                .arg(outcome_->failedFile, outcome_->reason),
                            kTitle, Buttons::Ok, Icon::Warning);
    // Dropping the outcome before finished leaves nothing of this backup behind for the next
    // start.
    outcome_.reset();
    emit finished();
}

} // namespace formdesk
