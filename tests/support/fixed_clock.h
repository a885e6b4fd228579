#pragma once

#include "core/platform/clock.h"

namespace formdesk::test {

// A today that the test sets.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day) : day_(day) {}
    QDate today() const override { return day_; }
    void set(QDate day) { day_ = day; }

private:
    QDate day_;
};

} // namespace formdesk::test
