/*
 * Reads the forms copy on a jthread owned by FormsCopyReader. read and check leave one pending
 * Request in the shared Mailbox and wake the thread. serve then takes the request, keeps or
 * reopens its Connection, compares the table's change mark, reads the copy, and hands back the
 * copy or the DbError through answer as a queued call on the receiver. The destructor clears the
 * receiver under the mutex before stopping the thread.
 */
#include "core/shell/find_form_reader.h"

#include "core/db/database.h"

#include <QMetaObject>

namespace formdesk {

FormsCopyReader::FormsCopyReader(QObject& receiver, FindColumns columns, Take take, Fail fail)
    : mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = &receiver;
    // This is the default opener. serve copies whatever opener is current for each request, so
    // openWith takes effect at the next one.
    mailbox_->open = [](const QString& path) {
        return Database::openDataFile(path, Database::Check::WhereRead);
    };
    // The thread gets its own share of the mailbox and its own copies of the columns and
    // callbacks. take and fail are only run later, on the receiver's thread.
    thread_ = std::jthread([mailbox = mailbox_, columns = std::move(columns),
                            take = std::move(take), fail = std::move(fail)](std::stop_token stop) {
        serve(mailbox, columns, take, fail, std::move(stop));
    });
}

FormsCopyReader::~FormsCopyReader()
{
    {
        // answer checks the receiver under the same mutex, so once this block ends no new call can
        // be queued for the receiver.
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->receiver = nullptr;
    }
    thread_.request_stop();
    thread_.join();
}

void FormsCopyReader::openWith(Opener open)
{
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->open = std::move(open);
}

void FormsCopyReader::read(const QString& path, bool reconnect)
{
    ask({path, true, reconnect});
}

void FormsCopyReader::check(const QString& path)
{
    ask({path, false, false});
}

// A request not yet taken up is merged with the new one: the thread does
// the most either asked.
void FormsCopyReader::ask(Request request)
{
    {
        const std::lock_guard lock(mailbox_->mutex);
        // Requests are merged only when the paths match; a pending request for another path is
        // replaced. For example, a pending check followed by read(path) gives always = true.
        if (const auto& waiting = mailbox_->pending; waiting && waiting->path == request.path) {
            request.always = request.always || waiting->always;
            request.reconnect = request.reconnect || waiting->reconnect;
        }
        mailbox_->pending = std::move(request);
    }
    mailbox_->wake.notify_one();
}

void FormsCopyReader::answer(const std::shared_ptr<Mailbox>& mailbox, std::function<void()> call)
{
    // Under the lock the receiver cannot go before the call is queued; a
    // queued call to a receiver that goes later is dropped with it.
    const std::lock_guard lock(mailbox->mutex);
    if (mailbox->receiver)
        QMetaObject::invokeMethod(mailbox->receiver, std::move(call), Qt::QueuedConnection);
}

void FormsCopyReader::serve(const std::shared_ptr<Mailbox>& mailbox, const FindColumns& columns,
                            const Take& take, const Fail& fail, std::stop_token stop)
{
    Connection connection;
    while (!stop.stop_requested()) {
        Request request;
        Opener open;
        {
            std::unique_lock lock(mailbox->mutex);
            // wait returns false only when a stop is asked for and nothing is pending, and then
            // the thread ends.
            if (!mailbox->wake.wait(lock, stop, [&] { return mailbox->pending.has_value(); }))
                return;
            request = std::move(*mailbox->pending);
            mailbox->pending.reset();
            open = mailbox->open;
        }
        try {
            // A fresh connection turns the request into a full read, because the kept mark
            // belonged to the old connection.
            if (request.reconnect || !connection.database || connection.path != request.path) {
                connection = {};
                connection.database = open(request.path);
                connection.path = request.path;
                request.always = true;
            }
            // Asked before the rows are read: a change meanwhile shows at
            // the next check.
            const QString mark = connection.database->changeMark(columns.table);
            // A check reads only when the mark is non-empty and differs from the last read's mark,
            // so an empty mark never triggers a read again.
            if (!request.always && (mark.isEmpty() || mark == connection.mark))
                continue;
            std::optional<FormsCopy> copy = readFormsCopy(*connection.database, columns, stop);
            // No copy means the read was stopped, so the thread ends without answering.
            if (!copy)
                return;
            connection.mark = mark;
            auto read = std::make_shared<const FormsCopy>(std::move(*copy));
            answer(mailbox, [take, read] { take(read); });
        } catch (const DbError& error) {
            // Any engine error drops the connection, so the next request reopens it and reads in
            // full.
            connection = {};
            answer(mailbox, [fail, error] { fail(error); });
        }
    }
}

} // namespace formdesk
