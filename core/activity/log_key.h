#pragma once

#include "core/activity/log_entry.h"

#include <QDate>
#include <QVariant>
#include <optional>

namespace formdesk {

// Which rows of the log belong to a key. A row belongs when its date equals
// the key's date and its examiner and applicant equal the key's texts as the
// row stores them: line breaks as CR LF, cut to the column's width, without
// regard to case. An empty or one-blank text equals a column that is Null, empty or one blank.
class KeyMatch {
public:
    KeyMatch(const LogKey& key, const QDate& today);

    // The key's date; nothing when its text is no date: then no row belongs.
    const std::optional<QDate>& date() const { return date_; }

    // Whether a row of the key's date with these stored values belongs.
    bool matches(const QVariant& examiner, const QVariant& applicant) const;

    // One text for every key that matches the same rows (up to case), for a
    // lock that keeps two desks from looking up and writing them at once.
    QString lockName() const;

private:
    QString examiner_;
    QString applicant_;
    std::optional<QDate> date_;
};

} // namespace formdesk
