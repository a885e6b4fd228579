#include "core/activity/log_columns.h"

#include "core/platform/dates.h"
#include "core/platform/numbers.h"
#include "core/platform/texts.h"

namespace formdesk {

namespace {

constexpr int kAircraftTypeWidth = 50;
constexpr int kAircraftNumberWidth = 10;
constexpr int kExaminationWidth = 60;
constexpr int kDesignationWidth = 50;
constexpr int kHoursWidth = 4; // the hours are read from the first four characters

// Line breaks as the forms table stores them, so that a key read back from a
// stored form finds the row its first save wrote.
QString storedText(const QString& box, int width)
{
    return firstCharsOfLines(withCrLfLineBreaks(box), width);
}

class RowWriter {
public:
    RowWriter(const LogRowRules& rules, const QDate& today) : rules_(rules), today_(today) {}

    void text(const char* column, const QString& box, int width)
    {
        textOr(column, box, width, rules_.emptyText);
    }

    void textOr(const char* column, const QString& box, int width, const QString& whenEmpty)
    {
        // An empty text, never Null: readers fill boxes until the first Null.
        QString value = box.isEmpty() ? whenEmpty : storedText(box, width);
        if (value.isNull())
            value = QStringLiteral("");
        add(column, value);
    }

    // The date the whole box reads as. A date box holds "MM-DD-YYYY", ten
    // characters; a longer date ("January 2, 2003") is not cut into another.
    void date(const char* column, const QString& box)
    {
        if (const std::optional<QDate> day = readDate(box, today_))
            add(column, *day);
        else if (!rules_.keepsUnreadableDates)
            add(column, QVariant());
    }

    void hours(const char* column, const QString& box)
    {
        const bool readable = !rules_.hoursNeedWholeNumber || readsAsNumber(box);
        add(column, readable ? numericValue(firstChars(box, kHoursWidth)) : 0.0);
    }

    // Written only when the box holds more than one blank.
    void textIfGiven(const char* column, const QString& box, int width)
    {
        if (sortsAfterOneBlank(box))
            add(column, storedText(box, width));
    }

    void add(const char* column, const QVariant& value)
    {
        values_.push_back({QString::fromLatin1(column), value});
    }

    std::vector<ColumnValue> values() && { return std::move(values_); }

private:
    const LogRowRules& rules_;
    QDate today_;
    std::vector<ColumnValue> values_;
};

} // namespace

std::vector<ColumnValue> columnsToWrite(const LogEntry& entry, const LogRowRules& rules,
                                        const QString& result, const QDate& today)
{
    const DetailsTexts& details = entry.details;
    RowWriter row(rules, today);
    row.text("AppName", entry.key.applicant, kApplicantWidth);
    row.text("AirType", details.aircraftType, kAircraftTypeWidth);
    row.textOr("AirNumber", details.aircraftNumber, kAircraftNumberWidth,
               rules.emptyAircraftNumber);
    row.text("ExamKind", details.examination, kExaminationWidth);
    row.date("ExamDate", details.examDate);
    row.add("Result", result);
    row.hours("OralHrs", details.oralHours);
    row.hours("SimHrs", details.simulatorHours);
    row.hours("FltHrs", details.flightHours);
    row.date("Forwarded", details.forwarded);
    row.textIfGiven("Examiner", entry.key.examiner, kExaminerWidth);
    row.textIfGiven("Designation", entry.designation, kDesignationWidth);
    return std::move(row).values();
}

} // namespace formdesk
