#include "core/setup/folder_lister.h"

#include "core/platform/file_choosers.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace formdesk {

// Shared with the listing threads: they post their answer only while the
// lister is alive, and the lister cannot go away while one is posting.
struct FolderLister::Mailbox {
    std::mutex lock;
    FolderLister* receiver = nullptr;
    // Listings still running, and the signal that one has ended.
    int running = 0;
    std::condition_variable ended;
};

namespace {

constexpr std::chrono::seconds kWaitForListings{2};

template <typename Answer>
void runDetached(std::function<Answer()> work, std::function<void(Answer)> deliver,
                 std::shared_ptr<FolderLister::Mailbox> mailbox)
{
    {
        const std::lock_guard<std::mutex> hold(mailbox->lock);
        ++mailbox->running;
    }
    std::thread([work = std::move(work), deliver = std::move(deliver),
                 mailbox = std::move(mailbox)] {
        Answer answer = work();
        const std::lock_guard<std::mutex> hold(mailbox->lock);
        if (mailbox->receiver)
            QMetaObject::invokeMethod(
                mailbox->receiver, [deliver, answer] { deliver(answer); }, Qt::QueuedConnection);
        --mailbox->running;
        mailbox->ended.notify_all();
    }).detach();
}

} // namespace

FolderLister::FolderLister(const FileChoosers& files, QObject* parent)
    : QObject(parent), files_(files), mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = this;
}

// A listing that ends soon is waited for: it still uses the seam, which its
// owner may let go of once the window has gone. One hung on a dead mount is
// left behind after a while rather than holding the window's end.
FolderLister::~FolderLister()
{
    std::unique_lock<std::mutex> hold(mailbox_->lock);
    mailbox_->receiver = nullptr;
    mailbox_->ended.wait_for(hold, kWaitForListings, [this] { return mailbox_->running == 0; });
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
