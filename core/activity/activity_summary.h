#pragma once

#include "core/activity/activity_report.h"
#include "core/db/database.h"
#include "core/db/whole_file_check.h"
#include "core/printing/print_output.h"
#include "core/printing/print_services.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace formdesk {

class ActivityLog;
class DetailsPanel;
class SummaryPanel;

// The activity summary: `PrintSummary` fills and shows the selection panel
// from the activity log; Continue prints the report for the chosen examiner
// and span of dates on the printer chosen for the program or the default
// printer, "Export as PDF..." writes it into a PDF file, "Print Preview" shows
// its pages first; Cancel closes the panel. A selection that matches no test
// prints nothing and leaves the panel open; so does a date that is not a
// date, which the user is told about.
class ActivitySummary : public QObject {
    Q_OBJECT
public:
    // `logFile` names the activity log when the panel is filled;
    // `details` wraps the examination kinds as its Examination box does.
    ActivitySummary(QWidget* window, const DetailsPanel& details, std::function<QString()> logFile,
                    PrintServices services);
    ~ActivitySummary() override;

    // `PrintSummary`: the panel filled anew and shown. When the log cannot be
    // opened the user is told and the panel stays hidden.
    void open();

private:
    void printSelection();
    void exportSelection();
    void previewSelection();
    ExaminationLines examinationLines() const;
    bool saveReport(const std::vector<LoggedExam>& tests, const ReportHeading& heading);
    std::optional<std::vector<LoggedExam>> selectedTests();
    bool datesAreDates();
    ReportHeading heading() const;
    void tell(const QString& text);
    std::unique_ptr<ActivityLog> openLog(Database::Check check);
    void checkLogBehindThePanel(const QString& file);
    ActivityLog& intactLog();

    SummaryPanel* panel_;
    const DetailsPanel& details_;
    std::function<QString()> logFile_;
    PrintServices services_;
    PrintOutput output_;
    std::unique_ptr<ActivityLog> log_; // open while the panel is in use
    WholeFileCheck logCheck_{*this};
    bool logDamaged_ = false; // found by logCheck_: repaired before the report reads it
};

} // namespace formdesk
