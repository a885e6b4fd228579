#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace formdesk {

// The file system as the set-up dialog's drive and folder lists show it, and
// the dialogs that let the user pick a folder or a file. Tests stand in for
// it with a scripted one.
class FileChoosers {
public:
    virtual ~FileChoosers() = default;

    // The roots a drive list offers: the folders the file systems are mounted
    // on, "/" first. Both may wait on a slow mount: call them off the
    // window's thread.
    virtual QStringList drives() const = 0;
    // The folders directly inside `folder`, by name, sorted.
    virtual QStringList subfolders(const QString& folder) const = 0;

    // A folder the user picks, starting at `start`; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) = 0;
    // A file the user picks; `filter` as "Access files (*.mdb)"; nothing when cancelled.
    virtual std::optional<QString> chooseFile(const QString& title, const QString& start,
                                              const QString& filter) = 0;
    // A file to write, `proposed` (a full path) offered; a name typed without
    // an ending gets `suffix`; replacing a file is confirmed first. Nothing
    // when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& proposed,
                                                  const QString& filter, const QString& suffix) = 0;
};

// The real file system and the system's file dialogs.
class QtFileChoosers final : public FileChoosers {
public:
    void setParent(QWidget* parent) { parent_ = parent; }

    QStringList drives() const override;
    QStringList subfolders(const QString& folder) const override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> chooseFile(const QString& title, const QString& start,
                                      const QString& filter) override;
    std::optional<QString> chooseSaveFile(const QString& title, const QString& proposed,
                                          const QString& filter, const QString& suffix) override;

private:
    QWidget* parent_ = nullptr;
};

} // namespace formdesk
