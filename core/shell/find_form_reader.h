#pragma once

#include "core/db/db_error.h"
#include "core/shell/find_form_copy.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace formdesk {

// Keeps Find Form's copy of the stored forms on a thread of its own, so that
// the window never waits for the forms table: the copy is read when asked,
// and read again when a check finds that the table's change mark moved. The
// thread keeps its connection from one request to the next (a file's change
// mark compares only on one connection). What it reads reaches the
// receiver's thread by a queued call.
class FormsCopyReader {
public:
    using Opener = std::function<std::unique_ptr<Database>(const QString& path)>;
    // On the receiver's thread: a copy read, or what kept it from being read.
    using Take = std::function<void(std::shared_ptr<const FormsCopy>)>;
    using Fail = std::function<void(const DbError&)>;

    FormsCopyReader(QObject& receiver, FindColumns columns, Take take, Fail fail);
    // Stops the thread and waits for it; nothing is handed over from then on.
    ~FormsCopyReader();
    FormsCopyReader(const FormsCopyReader&) = delete;
    FormsCopyReader& operator=(const FormsCopyReader&) = delete;

    // How the thread opens the forms database (by default as the window
    // opens it, without the whole-file check).
    void openWith(Opener open);

    // Reads the copy from the forms database at `path` (a file or an office
    // server's address); `reconnect` first drops the thread's connection (a
    // file repaired or replaced under its name).
    void read(const QString& path, bool reconnect = false);
    // Reads it again only when the table changed since the last read.
    void check(const QString& path);

private:
    struct Request {
        QString path;
        bool always = false;
        bool reconnect = false;
    };
    // Shared with the thread.
    struct Mailbox {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::optional<Request> pending;
        Opener open;
        QObject* receiver = nullptr;
    };
    // What the thread alone touches.
    struct Connection {
        std::unique_ptr<Database> database;
        QString path;
        QString mark;
    };

    void ask(Request request);
    static void serve(const std::shared_ptr<Mailbox>& mailbox, const FindColumns& columns,
                      const Take& take, const Fail& fail, std::stop_token stop);
    static void answer(const std::shared_ptr<Mailbox>& mailbox, std::function<void()> call);

    std::shared_ptr<Mailbox> mailbox_;
    std::jthread thread_;
};

} // namespace formdesk
