#pragma once

#include "core/db/database.h"
#include "core/db/whole_file_finding.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace formdesk {

// Reads every page of one of this program's own files, on a connection of
// its own, without holding the file for long: damage found, and the state of
// the file found intact. Nothing is found on the office server (which keeps
// its tables whole), when the check was stopped or when it could not read the
// file (what opens it tells that).
WholeFileFinding checkWholeFile(const QString& path, std::stop_token stop = {});
// The damage checkWholeFile finds.
std::optional<DbError> damageInWholeFile(const QString& path, std::stop_token stop = {});
// The state of a data file now, as checkWholeFile tells the state it found
// intact; nothing when it cannot be told from a later one.
std::optional<FileStamp> wholeFileStamp(const QString& path);

// Checks a data file whole on a thread of its own, so that a large file does
// not hold up start-up. A file as it was when last found intact on this desk
// (remembered in the user's settings) is not read again. What it finds
// reaches the receiver's thread (the window's) by a queued call; finish()
// takes it at once, for a write, which must not go before the check.
class WholeFileCheck {
public:
    using Checker = std::function<WholeFileFinding(const QString&, std::stop_token)>;
    // Runs on the receiver's thread, once for each check, with its finding.
    using Found = std::function<void(std::optional<DbError>)>;

    explicit WholeFileCheck(QObject& receiver);
    // Stops the check and waits for it; nothing is handed over from then on.
    ~WholeFileCheck();
    WholeFileCheck(const WholeFileCheck&) = delete;
    WholeFileCheck& operator=(const WholeFileCheck&) = delete;

    // How the file is checked (by default checkWholeFile). Only the state of
    // the file a checker tells it found intact is remembered.
    void checkWith(Checker check) { check_ = std::move(check); }

    // Starts checking `path` in place of a check still running.
    void start(const QString& path, Found found);
    // Whether a check was started whose finding has not been handed over.
    bool pending() const;
    // Waits for the check, and hands its finding over now if it has not been.
    void finish();

private:
    // Shared with the thread and the queued call.
    struct State {
        std::mutex mutex;
        QObject* receiver = nullptr;
        std::optional<DbError> damage;
        bool handedOver = true;
        Found found;
    };

    void stop();
    static void handOver(const std::shared_ptr<State>& state);

    QObject& receiver_;
    Checker check_ = checkWholeFile;
    std::shared_ptr<State> state_;
    std::jthread thread_;
};

} // namespace formdesk
