#pragma once

#include "core/import/list_reader.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace formdesk {

// Reads the certificate list on threads of their own, so that the window
// works on while a long list is read. One read is in force at a time: a read
// started supersedes the one before, whose result is dropped, never handed
// over. The result reaches the receiver's thread (the window's) by a queued
// call.
class BackgroundListReader {
public:
    // Runs on the receiver's thread with the result of the read in force.
    using Take = std::function<void(ReadList)>;

    explicit BackgroundListReader(QObject& receiver);
    // Asks every read to stop and waits for it; no result is handed over
    // from then on.
    ~BackgroundListReader();
    BackgroundListReader(const BackgroundListReader&) = delete;
    BackgroundListReader& operator=(const BackgroundListReader&) = delete;

    // How the sources are opened (by default openListSource).
    void openWith(SourceOpener open) { open_ = std::move(open); }

    // `linesToFree` (a list no longer shown) are freed on the reading thread.
    void start(const ListSource& source, const QString& fontDescription, Take take,
               std::vector<PickerLine> linesToFree = {});
    // The read in force, if any, is dropped.
    void drop();
    // Whether a read is in force whose result has not been handed over.
    bool reading() const { return inForce_ != 0; }
    // Whether any read, superseded ones too, has not ended yet; what an
    // ended read hands over is then queued already.
    bool anyRunning() const;

private:
    // Shared with the threads: the receiver, as long as a result may be
    // handed to it.
    struct Mailbox {
        std::mutex mutex;
        QObject* receiver = nullptr;
        BackgroundListReader* readings = nullptr;
    };
    struct Reader {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };

    void hand(quint64 number, ReadList read, const Take& take);
    void forgetFinishedReaders();

    std::shared_ptr<Mailbox> mailbox_;
    SourceOpener open_ = openListSource;
    std::vector<Reader> readers_;
    quint64 started_ = 0;
    quint64 inForce_ = 0; // the number of the read whose result is wanted; 0: none
};

} // namespace formdesk
