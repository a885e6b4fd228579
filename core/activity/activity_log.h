#pragma once

#include "core/activity/log_entry.h"
#include "core/activity/logged_exam.h"
#include "core/db/database.h"
#include "core/definition/form_definition.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace formdesk {

class Clock;

// The examiner activity log (8060Sum.MDB, table Activity) that both programs
// write: one row per form, found by examiner, date of examination and
// applicant. Every change is one transaction. While the other program writes
// the file, a change waits for it a few seconds at most and is then made;
// nothing is lost to the other program's write.
class ActivityLog {
public:
    // Opens the existing log file. Throws DbError: FileNotFound when the file does
    // not exist, InvalidPath when its folder does not, Damaged when it is damaged (with
    // Check::WhereRead: when what it reads is damaged), UnrecognizedFormat for an Access
    // file. `clock` (which must outlive the log) completes dates typed
    // without their year.
    // A file found damaged is repaired first and then opened: its damaged
    // bytes are kept beside it, and `keptCopy` (when given) receives their
    // name.
    static std::unique_ptr<ActivityLog> open(const QString& file, const Clock& clock,
                                             Database::Check check = Database::Check::WholeFile,
                                             QString* keptCopy = nullptr);
    // The log file attached to `host`'s connection (Database::attach), so
    // that a store or delete of the log and the host's own stores go in one
    // transaction of the host. The log stays attached while this lives: end
    // it before `host`, and outside a transaction. Throws what attach
    // throws; a damaged log is not repaired here (open repairs it).
    static std::unique_ptr<ActivityLog> attachedTo(Database& host, const QString& file,
                                                   const Clock& clock);
    ~ActivityLog();
    ActivityLog(const ActivityLog&) = delete;
    // The log file, as its errors name it.
    QString file() const { return database_->path(); }
    ActivityLog& operator=(const ActivityLog&) = delete;

    // The texts the details panel takes from the form's row (the last row
    // of the key): boxes 0, 2, 3, 4, 5, 6, 7, 8 from AirType, AirNumber,
    // ExamKind, ExamDate, OralHrs, SimHrs, FltHrs, Forwarded, ending before
    // the first column without a value. Dates read "MM-DD-YYYY", hours as a
    // single-precision number ("12.7", "0"). Nothing when no row belongs to
    // the key. Throws DbError.
    std::optional<std::vector<PanelText>> panelTexts(const LogKey& key);

    // Updates the form's row (the last row of the entry's key), or adds one
    // when there is none, with the columns as `rules` write them and
    // `result` ("Y" or "N"). Throws DbError when it cannot be stored; the
    // log is then as it was.
    void store(const LogEntry& entry, const LogRowRules& rules, const QString& result);

    // Deletes the first row of the key whose Result is `result`. Returns
    // whether one was deleted. Throws DbError; the log is then as it was.
    bool deleteRow(const LogKey& key, const QString& result);

    // The examiners named in the log, in table order, each name once: names
    // that differ only in capitals count apart. Null, empty and one-blank
    // names are left out. Throws DbError.
    QStringList examinerNames();

    // The tests the examiner gave from `from` to `to`, both days included,
    // in table order. The name is compared without regard to capitals, as
    // every lookup of the log compares texts. Throws DbError.
    std::vector<LoggedExam> testsOf(const QString& examiner, const QDate& from, const QDate& to);

private:
    ActivityLog(std::unique_ptr<Database> database, const Clock& clock);

    std::unique_ptr<Database> database_;
    const Clock& clock_;
};

} // namespace formdesk
