#pragma once

#include <QString>
#include <stdexcept>

namespace formdesk {

// What stopped a backup or a restore: the file (or folder) it concerns and
// why, in words for the person who started it.
class BackupFailure : public std::runtime_error {
public:
    BackupFailure(QString file, QString reason)
        : std::runtime_error((file + QStringLiteral(": ") + reason).toStdString()),
          file_(std::move(file)), reason_(std::move(reason))
    {
    }

    const QString& file() const { return file_; }
    const QString& reason() const { return reason_; }
    QString message() const { return file_ + QStringLiteral(": ") + reason_; }

private:
    QString file_;
    QString reason_;
};

} // namespace formdesk
