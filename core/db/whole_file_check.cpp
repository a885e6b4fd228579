#include "core/db/whole_file_check.h"

#include "core/platform/freed_memory.h"
#include "core/platform/thread_priority.h"
#include "core/platform/window_shown.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QUrl>

namespace formdesk {

namespace {

// The states of the files found intact on this desk, in the settings of the
// user running the program (both programs share them), each under its file's
// absolute path. Never beside the file: the state is this desk's knowledge.
class IntactFiles {
public:
    std::optional<FileStamp> lastOf(const QString& path) const
    {
        const QStringList fields = settings_.value(keyOf(path)).toString().split(' ');
        bool sized = false, dated = false, counted = false;
        const FileStamp stamp{fields.value(0).toLongLong(&sized),
                              fields.value(1).toLongLong(&dated), fields.value(2).toUInt(&counted)};
        if (fields.size() != 3 || !sized || !dated || !counted)
            return std::nullopt;
        return stamp;
    }

    void remember(const QString& path, const FileStamp& stamp)
    {
        settings_.setValue(
            keyOf(path),
            QStringLiteral("%1 %2 %3").arg(stamp.size).arg(stamp.modifiedNs).arg(stamp.commits));
    }

private:
    // Escaped whole: a slash would part the settings' groups.
    static QString keyOf(const QString& path)
    {
        return QStringLiteral("Intact/") +
               QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath()));
    }

    QSettings settings_{QSettings::UserScope, QStringLiteral("formdesk"),
                        QStringLiteral("checked-files")};
};

// Checks the file unless it is as it was when last found intact here; what
// the check finds intact now is remembered, unless it was stopped.
std::optional<DbError> damageSinceLastIntact(const WholeFileCheck::Checker& check,
                                             const QString& path, const std::stop_token& stop)
{
    IntactFiles intact;
    const std::optional<FileStamp> now = wholeFileStamp(path);
    if (now && intact.lastOf(path) == now)
        return std::nullopt;
    WholeFileFinding finding = check(path, stop);
    if (finding.intactAt && !finding.damage && !stop.stop_requested())
        intact.remember(path, *finding.intactAt);
    return std::move(finding.damage);
}

} // namespace

WholeFileCheck::WholeFileCheck(QObject& receiver) : receiver_(receiver) {}

WholeFileCheck::~WholeFileCheck()
{
    stop();
}

void WholeFileCheck::stop()
{
    if (state_) {
        const std::lock_guard lock(state_->mutex);
        state_->receiver = nullptr;
        state_->handedOver = true;
    }
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    state_.reset();
}

void WholeFileCheck::start(const QString& path, Found found)
{
    stop();
    state_ = std::make_shared<State>();
    state_->receiver = &receiver_;
    state_->handedOver = false;
    state_->found = std::move(found);
    thread_ = std::jthread([state = state_, check = check_, path](std::stop_token stop) {
        windowShown::waitBeforeReading(stop);
        standBackFromTheWindow();
        std::optional<DbError> damage = damageSinceLastIntact(check, path, stop);
        giveBackFreedMemory(); // the pages its connection read
        const std::lock_guard lock(state->mutex);
        state->damage = std::move(damage);
        // Under the lock the receiver cannot go before the call is queued; a
        // queued call to a receiver that goes later is dropped with it.
        if (state->receiver && !stop.stop_requested())
            QMetaObject::invokeMethod(
                state->receiver, [state] { handOver(state); }, Qt::QueuedConnection);
    });
}

bool WholeFileCheck::pending() const
{
    if (!state_)
        return false;
    const std::lock_guard lock(state_->mutex);
    return !state_->handedOver;
}

void WholeFileCheck::finish()
{
    if (!pending())
        return;
    thread_.join();
    handOver(state_);
}

// Once: the queued call and finish() may both come, in either order. What
// runs with the finding may ask the user, and events (the queued call among
// them) are handled meanwhile.
void WholeFileCheck::handOver(const std::shared_ptr<State>& state)
{
    std::optional<DbError> damage;
    Found found;
    {
        const std::lock_guard lock(state->mutex);
        if (state->handedOver)
            return;
        state->handedOver = true;
        damage = std::move(state->damage);
        found = state->found;
    }
    found(std::move(damage));
}

} // namespace formdesk
