#include "core/activity/activity_log.h"

#include "core/activity/log_columns.h"
#include "core/activity/log_key.h"
#include "core/db/database.h"
#include "core/platform/clock.h"
#include "core/platform/dates.h"
#include "core/platform/texts.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>
#include <chrono>

namespace formdesk {

namespace {

const QString kTable = QStringLiteral("Activity");
const QString kExaminer = QStringLiteral("Examiner");
const QString kApplicant = QStringLiteral("AppName");
const QString kExamDate = QStringLiteral("ExamDate");

// The engine itself waits while the other program holds the file. Where
// SQLite refuses at once instead (a wait that could deadlock), the whole
// change is tried again, for as long as this after the first try.
constexpr std::chrono::milliseconds kRetryWindow{2000};
constexpr int kRetryPauseMs = 10;
constexpr int kRetryJitterMs = 40; // two programs retrying do not meet again

template <typename Action> auto retryWhileLocked(const Action& action) -> decltype(action())
{
    const QDeadlineTimer window(kRetryWindow);
    for (;;) {
        try {
            return action();
        } catch (const DbError& error) {
            if (error.number() != dberr::Locked || window.hasExpired())
                throw;
        }
        QThread::msleep(kRetryPauseMs + QRandomGenerator::system()->bounded(kRetryJitterMs));
    }
}

// The log's work, whose errors name the log: attached to another file's
// connection, SQLite's errors would name that file.
template <typename Action>
auto naming(const Database& log, const Action& action) -> decltype(action())
{
    try {
        return retryWhileLocked(action);
    } catch (const DbError& error) {
        if (error.path().isEmpty() || error.path() == log.path())
            throw;
        throw error.aboutFile(log.path());
    }
}

enum class ShownAs { Text, Date, Number };

struct PanelColumn {
    int box;
    const char* column;
    ShownAs shownAs;
};

constexpr PanelColumn kPanelColumns[] = {
    {0, "AirType", ShownAs::Text},  {2, "AirNumber", ShownAs::Text}, {3, "ExamKind", ShownAs::Text},
    {4, "ExamDate", ShownAs::Date}, {5, "OralHrs", ShownAs::Number}, {6, "SimHrs", ShownAs::Number},
    {7, "FltHrs", ShownAs::Number}, {8, "Forwarded", ShownAs::Date},
};

// The hours columns hold single-precision numbers: shown with the seven
// digits such a number carries, so 12.7 reads "12.7". A text box shows no
// sign place and no trailing zeros: 1.5 -> "1.5", 0 -> "0", 1E+07.
QString singleAsText(double value)
{
    const auto single = static_cast<float>(value);
    if (single == 0.0F)
        return QStringLiteral("0");
    return QString::number(static_cast<double>(single), 'g', 7).toUpper();
}

QString shownText(const QVariant& value, ShownAs shownAs)
{
    switch (shownAs) {
    case ShownAs::Date: return formatDate(value.toDate());
    case ShownAs::Number: return singleAsText(value.toDouble());
    case ShownAs::Text: break;
    }
    return value.toString();
}

// The columns a lookup reads: the key texts, then `more`.
QStringList lookupColumns(const QStringList& more = {})
{
    return QStringList{kExaminer, kApplicant} + more;
}

QStringList panelColumnNames()
{
    QStringList names;
    for (const PanelColumn& column : kPanelColumns)
        names << QString::fromLatin1(column.column);
    return names;
}

// The rows of the set that belong to the key, in the set's order; their
// values are those of lookupColumns().
std::vector<RowValues> rowsOfKey(const Recordset& rows, const KeyMatch& key,
                                 const QStringList& more = {})
{
    std::vector<RowValues> found;
    for (RowValues& row : rows.readAll(lookupColumns(more)))
        if (key.matches(row.values[0], row.values[1]))
            found.push_back(std::move(row));
    return found;
}

Criteria rowsOfDate(const std::optional<QDate>& date)
{
    if (!date)
        return {};
    return {Condition{kExamDate, Condition::Op::Equal, *date}};
}

std::vector<PanelText> panelTextsOf(const RowValues& row)
{
    std::vector<PanelText> texts;
    const std::size_t first = lookupColumns().size();
    for (std::size_t i = 0; i < std::size(kPanelColumns); ++i) {
        const QVariant& value = row.values[first + i];
        if (value.isNull())
            break;
        texts.push_back({kPanelColumns[i].box, shownText(value, kPanelColumns[i].shownAs)});
    }
    return texts;
}

// The columns of a logged test, in the order of LoggedExam.
const QStringList& testColumns()
{
    static const QStringList columns = {kExaminer,
                                        QStringLiteral("Designation"),
                                        kApplicant,
                                        QStringLiteral("AirType"),
                                        QStringLiteral("AirNumber"),
                                        QStringLiteral("ExamKind"),
                                        QStringLiteral("ExamDate"),
                                        QStringLiteral("Result"),
                                        QStringLiteral("OralHrs"),
                                        QStringLiteral("SimHrs"),
                                        QStringLiteral("FltHrs"),
                                        QStringLiteral("Forwarded")};
    return columns;
}

LoggedExam loggedTestOf(const RowValues& row)
{
    const std::vector<QVariant>& v = row.values;
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

} // namespace

ActivityLog::ActivityLog(std::unique_ptr<Database> database, const Clock& clock)
    : database_(std::move(database)), clock_(clock)
{
}

ActivityLog::~ActivityLog() = default;

// Every save looks up its row by the date of examination, and the summary
// lists the examiners: with the indexes a log of many years is not read
// whole for either. A log converted by an older build may hold dates with a
// time of day: they are made days once, and the log marked so.
std::unique_ptr<ActivityLog> ActivityLog::open(const QString& file, const Clock& clock,
                                               Database::Check check, QString* keptCopy)
{
    static const FileUpkeep kUpkeep{
        kTable, {{kExamDate}, {kExaminer}}, {kExamDate, QStringLiteral("Forwarded")}, 0};
    std::unique_ptr<Database> database = Database::openRepairing(file, keptCopy, check);
    database->keepOnce(kUpkeep);
    return std::unique_ptr<ActivityLog>(new ActivityLog(std::move(database), clock));
}

std::unique_ptr<ActivityLog> ActivityLog::attachedTo(Database& host, const QString& file,
                                                     const Clock& clock)
{
    return std::unique_ptr<ActivityLog>(
        new ActivityLog(host.attach(file, QStringLiteral("activity")), clock));
}

std::optional<std::vector<PanelText>> ActivityLog::panelTexts(const LogKey& key)
{
    const KeyMatch match(key, clock_.today());
    if (!match.date())
        return std::nullopt;
    return retryWhileLocked([&]() -> std::optional<std::vector<PanelText>> {
        const auto rows = database_->openTable(kTable, rowsOfDate(match.date()));
        const std::vector<RowValues> found = rowsOfKey(*rows, match, panelColumnNames());
        if (found.empty())
            return std::nullopt;
        return panelTextsOf(found.back());
    });
}

void ActivityLog::store(const LogEntry& entry, const LogRowRules& rules, const QString& result)
{
    const QDate today = clock_.today();
    const KeyMatch match(entry.key, today);
    const std::vector<ColumnValue> columns = columnsToWrite(entry, rules, result, today);
    naming(*database_, [&] {
        Transaction transaction(*database_);
        database_->holdKeyUntilCommit(match.lockName());
        const auto rows = database_->openTable(kTable, rowsOfDate(match.date()));
        const std::vector<RowValues> found =
            match.date() ? rowsOfKey(*rows, match) : std::vector<RowValues>{};
        if (found.empty()) {
            rows->addNew();
        } else {
            rows->setBookmark(found.back().mark);
            rows->edit();
        }
        for (const ColumnValue& column : columns)
            rows->setValue(column.column, column.value);
        rows->update();
        transaction.commit();
    });
}

bool ActivityLog::deleteRow(const LogKey& key, const QString& result)
{
    const KeyMatch match(key, clock_.today());
    if (!match.date())
        return false;
    return naming(*database_, [&] {
        Transaction transaction(*database_);
        database_->holdKeyUntilCommit(match.lockName());
        Criteria criteria = rowsOfDate(match.date());
        criteria.push_back({QStringLiteral("Result"), Condition::Op::Equal, result});
        const auto rows = database_->openTable(kTable, criteria);
        const std::vector<RowValues> found = rowsOfKey(*rows, match);
        if (found.empty())
            return false;
        rows->setBookmark(found.front().mark);
        rows->deleteCurrent();
        transaction.commit();
        return true;
    });
}

QStringList ActivityLog::examinerNames()
{
    return retryWhileLocked([&] {
        QStringList names;
        for (const QVariant& name : database_->distinctValues(kTable, kExaminer))
            if (sortsAfterOneBlank(name.toString()))
                names.append(name.toString());
        return names;
    });
}

std::vector<LoggedExam> ActivityLog::testsOf(const QString& examiner, const QDate& from,
                                             const QDate& to)
{
    const Criteria criteria = {
        {kExaminer, Condition::Op::Equal, examiner},
        {kExamDate, Condition::Op::AtLeast, from},
        {kExamDate, Condition::Op::AtMost, to},
    };
    return retryWhileLocked([&] {
        std::vector<LoggedExam> tests;
        const auto rows = database_->openTable(kTable, criteria);
        for (const RowValues& row : rows->readAll(testColumns()))
            tests.push_back(loggedTestOf(row));
        return tests;
    });
}

} // namespace formdesk
