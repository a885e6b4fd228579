#include "core/db/whole_file_check.h"

#include "core/platform/freed_memory.h"
#include "core/platform/thread_priority.h"
#include "core/platform/window_shown.h"

#include <QMetaObject>

namespace formdesk {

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
        std::optional<DbError> damage = check(path, stop);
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
