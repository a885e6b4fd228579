#include "core/import/background_list_reader.h"

#include "core/platform/freed_memory.h"
#include "core/platform/window_shown.h"

#include <QMetaObject>

#include <algorithm>

namespace formdesk {

BackgroundListReader::BackgroundListReader(QObject& receiver)
    : mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = &receiver;
    mailbox_->readings = this;
}

BackgroundListReader::~BackgroundListReader()
{
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->receiver = nullptr;
        mailbox_->readings = nullptr;
    }
    for (Reader& reader : readers_)
        reader.thread.request_stop();
    readers_.clear(); // each thread is joined
}

void BackgroundListReader::start(const ListSource& source, const QString& fontDescription,
                                 Take take, std::vector<PickerLine> linesToFree)
{
    drop();
    forgetFinishedReaders();
    const quint64 number = ++started_;
    inForce_ = number;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([mailbox = mailbox_, source, fontDescription, open = open_, number,
                         take = std::move(take), done,
                         linesToFree = std::move(linesToFree)](std::stop_token stop) mutable {
        windowShown::waitBeforeReading(stop);
        linesToFree = {};
        auto read = std::make_shared<ReadList>(readList(source, fontDescription, open, stop));
        // What the read made and freed again (its connection's pages, the
        // folded texts it sorted by), before the list is in: the program is
        // no larger with the list than what the list holds.
        giveBackFreedMemory();
        {
            // Under the lock the receiver cannot go before the call is queued;
            // a queued call to a receiver that goes later is dropped with it.
            const std::lock_guard lock(mailbox->mutex);
            if (mailbox->receiver && !stop.stop_requested())
                QMetaObject::invokeMethod(
                    mailbox->receiver,
                    [mailbox, number, read, take] {
                        if (mailbox->readings)
                            mailbox->readings->hand(number, std::move(*read), take);
                    },
                    Qt::QueuedConnection);
        }
        done->store(true);
    });
    readers_.push_back({std::move(done), std::move(thread)});
}

void BackgroundListReader::drop()
{
    inForce_ = 0;
    // A superseded read stops at its next row; its thread is joined later.
    for (Reader& reader : readers_)
        reader.thread.request_stop();
}

void BackgroundListReader::hand(quint64 number, ReadList read, const Take& take)
{
    if (number != inForce_)
        return;
    inForce_ = 0;
    take(std::move(read));
}

bool BackgroundListReader::anyRunning() const
{
    return std::any_of(readers_.begin(), readers_.end(),
                       [](const Reader& reader) { return !reader.done->load(); });
}

void BackgroundListReader::forgetFinishedReaders()
{
    std::erase_if(readers_, [](const Reader& reader) { return reader.done->load(); });
}

} // namespace formdesk
