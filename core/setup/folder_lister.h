#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace formdesk {

class FileChoosers;

// Lists the drives and the folders inside a folder through the file-system
// seam, each request on a thread of its own, so that a slow or unreachable
// mount (a network share that does not answer) never holds up the window.
// The answers arrive as signals on the window's thread; the answer to a
// request that a newer one of the same kind replaced is dropped, and so is
// every answer that comes after the lister is gone. The lister waits a while
// for its listings when it goes; the seam must still live as long as the
// program: a listing hung on a dead mount may still be using it.
class FolderLister : public QObject {
    Q_OBJECT
public:
    FolderLister(const FileChoosers& files, QObject* parent = nullptr);
    ~FolderLister() override;

    void listDrives();
    void listSubfolders(const QString& folder);

signals:
    void drivesListed(const QStringList& roots);
    // The folders directly inside `folder`, by name; none when it cannot be
    // read.
    void subfoldersListed(const QString& folder, const QStringList& names);

public:
    // Where the listing threads leave their answers.
    struct Mailbox;

private:
    const FileChoosers& files_;
    std::shared_ptr<Mailbox> mailbox_;
    quint64 drivesRequest_ = 0;
    quint64 subfoldersRequest_ = 0;
};

} // namespace formdesk
