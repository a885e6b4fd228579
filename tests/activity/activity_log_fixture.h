#pragma once

#include "core/activity/activity_log.h"
#include "forms/forms.h"
#include "support/fixed_clock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace formdesk::test {

// The forms whose rows the tests write, each by its own rules.
using LogForm = const FormDefinition& (*)();
inline constexpr LogForm kCertificate = &form8060_4;
inline constexpr LogForm kDisapproval = &form8060_5;

inline const LogRowRules& rulesOf(LogForm form)
{
    return form().logRow;
}

// The Result each form writes.
inline QString resultOf(LogForm form)
{
    return form().activityResult;
}

// Creates an empty activity log, as delivered, at `path`; returns the path.
QString createActivityLog(const QString& path);

// An empty activity log as delivered, in a folder of its own, opened on a
// fixed day (2024-06-15).
class LogFile {
public:
    LogFile();

    QString path() const;
    ActivityLog& log() { return *log_; }

    // Runs SQL on the file through a connection of its own.
    void exec(const QString& sql) const;
    // The first column of each row of a query, as text (see describe).
    QStringList column(const QString& sql) const;
    int rowCount() const;

private:
    QTemporaryDir folder_;
    QString path_;
    FixedClock clock_{QDate(2024, 6, 15)};
    std::unique_ptr<ActivityLog> log_;
};

// A stored value as text: "<null>" for Null, numbers without trailing zeros.
QString describe(const QVariant& stored);

// A complete entry of an ordinary test on 01-02-2003.
LogEntry ordinaryEntry();

} // namespace formdesk::test
