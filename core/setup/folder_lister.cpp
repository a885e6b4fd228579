#include "core/setup/folder_lister.h"

#include "core/platform/file_choosers.h"

#include <functional>
#include <mutex>
#include <thread>

namespace formdesk {

// Shared with the listing threads: they post their answer only while the
// lister is alive, and the lister cannot go away while one is posting.
struct FolderLister::Mailbox {
    std::mutex lock;
    FolderLister* receiver = nullptr;
};

namespace {

template <typename Answer>
void runDetached(std::function<Answer()> work, std::function<void(Answer)> deliver,
                 std::shared_ptr<FolderLister::Mailbox> mailbox)
{
    std::thread([work = std::move(work), deliver = std::move(deliver),
                 mailbox = std::move(mailbox)] {
        Answer answer = work();
        const std::lock_guard<std::mutex> hold(mailbox->lock);
        if (mailbox->receiver)
            QMetaObject::invokeMethod(
                mailbox->receiver, [deliver, answer] { deliver(answer); }, Qt::QueuedConnection);
    }).detach();
}

} // namespace

FolderLister::FolderLister(const FileChoosers& files, QObject* parent)
    : QObject(parent), files_(files), mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = this;
}

FolderLister::~FolderLister()
{
    const std::lock_guard<std::mutex> hold(mailbox_->lock);
    mailbox_->receiver = nullptr;
}

void FolderLister::listDrives()
{
    const quint64 request = ++drivesRequest_;
    const FileChoosers* files = &files_;
    runDetached<QStringList>([files] { return files->drives(); },
                             [this, request](QStringList roots) {
                                 if (request == drivesRequest_)
                                     emit drivesListed(roots);
                             },
                             mailbox_);
}

void FolderLister::listSubfolders(const QString& folder)
{
    const quint64 request = ++subfoldersRequest_;
    const FileChoosers* files = &files_;
    runDetached<QStringList>([files, folder] { return files->subfolders(folder); },
                             [this, request, folder](QStringList names) {
                                 if (request == subfoldersRequest_)
                                     emit subfoldersListed(folder, names);
                             },
                             mailbox_);
}

} // namespace formdesk
