#include "core/activity/activity_summary.h"

#include "core/activity/activity_log.h"
#include "core/activity/details_panel.h"
#include "core/activity/summary_panel.h"
#include "core/db/command_guard.h"
#include "core/db/db_error.h"
#include "core/db/error_texts.h"
#include "core/platform/clock.h"
#include "core/platform/dates.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/platform/texts.h"
#include "core/printing/print_jobs.h"
#include "core/printing/print_preview.h"

namespace formdesk {

namespace {

const QString kTitle = QStringLiteral("Print Summary");
const QString kReportTitle = QStringLiteral("EXAMINER TESTING ACTIVITY LOG");

// What the user is told about a date box whose text is not a date.
QString notADate(const QString& box, const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("The %1 date is missing.").arg(box);
    // Quoted in part when long: a message box as tall as the text would hide
    // its own button.
    constexpr int kQuoted = 40;
    const QString quoted =
        text.size() > kQuoted ? firstChars(text, kQuoted) + QStringLiteral("...") : text;
    return QStringLiteral("The %1 date \"%2\" is not a date.").arg(box, quoted);
}

} // namespace

ActivitySummary::ActivitySummary(QWidget* window, const DetailsPanel& details,
                                 std::function<QString()> logFile, PrintServices services)
    : QObject(window), panel_(new SummaryPanel(window)), details_(details),
      logFile_(std::move(logFile)), services_(services),
      output_(services.printers, services.messages, services.files, kTitle)
{
    setObjectName(QStringLiteral("ActivitySummary"));
    const CommandGuard guard(services_.messages, kTitle);
    guard.connect(panel_, &SummaryPanel::continueClicked, this, [this] { printSelection(); });
    guard.connect(panel_, &SummaryPanel::exportClicked, this, [this] { exportSelection(); });
    connect(panel_, &SummaryPanel::cancelClicked, panel_, &QWidget::hide);
    connect(panel_, &SummaryPanel::previewClicked, this, &ActivitySummary::previewSelection);
}

ActivitySummary::~ActivitySummary() = default;

void ActivitySummary::tell(const QString& text)
{
    services_.messages.ask(text, kTitle, Buttons::Ok, Icon::Warning);
}

// A damaged log is repaired as it opens; the user learns of it.
std::unique_ptr<ActivityLog> ActivitySummary::openLog(Database::Check check)
{
    QString kept;
    const QString file = logFile_();
    std::unique_ptr<ActivityLog> log = ActivityLog::open(file, services_.clock, check, &kept);
    if (!kept.isEmpty())
        tell(repairNotice(file, kept));
    return log;
}

// The panel lists the examiners from the log's index at once; the log is
// read whole behind the panel while the user chooses, and the report waits
// for that check (intactLog).
void ActivitySummary::open()
{
    QStringList names;
    try {
        log_ = openLog(Database::Check::WhereRead);
        names = log_->examinerNames();
    } catch (const DbError& error) {
        log_.reset();
        panel_->hide();
        tell(QStringLiteral("The activity log %1 could not be opened, so no summary can be "
                            "printed:\n%2")
                 .arg(datafile::activityLog, toldProblem(error)));
        return;
    }
    checkLogBehindThePanel(log_->file());
    panel_->setExaminers(names);
    panel_->open();
}

void ActivitySummary::checkLogBehindThePanel(const QString& file)
{
    logDamaged_ = false;
    logCheck_.start(file, [this](const std::optional<DbError>& damage) {
        logDamaged_ = logDamaged_ || damage.has_value();
    });
}

// The log the report reads, found intact: a log the check behind the panel
// found damaged is opened again, which repairs it and tells the user.
ActivityLog& ActivitySummary::intactLog()
{
    logCheck_.finish();
    if (!log_ || logDamaged_) {
        log_.reset();
        logDamaged_ = false;
        log_ = openLog(Database::Check::WholeFile);
    }
    return *log_;
}

// A span that is not one of dates prints nothing: the user is told which date
// is wrong, and the panel stays with the choices made, to be corrected.
bool ActivitySummary::datesAreDates()
{
    const QDate today = services_.clock.today();
    const bool fromIsDate = readsAsDate(panel_->fromText(), today);
    const bool toIsDate = readsAsDate(panel_->toText(), today);
    if (fromIsDate && toIsDate)
        return true;
    QStringList problems;
    if (!fromIsDate)
        problems << notADate(QStringLiteral("From"), panel_->fromText());
    if (!toIsDate)
        problems << notADate(QStringLiteral("To"), panel_->toText());
    tell(problems.join(QLatin1Char('\n')) +
         QStringLiteral("\n\nType each date as month, day and year, for example %1.")
             .arg(formatDate(today)));
    panel_->focusDate(fromIsDate ? SummaryPanel::DateBox::To : SummaryPanel::DateBox::From);
    return false;
}

// The tests of the chosen examiner and span; nothing, once told, when a
// date is not a date or the log cannot be read.
std::optional<std::vector<LoggedExam>> ActivitySummary::selectedTests()
{
    if (!datesAreDates())
        return std::nullopt;
    const QDate today = services_.clock.today();
    try {
        return intactLog().testsOf(panel_->examiner(), *readDate(panel_->fromText(), today),
                                   *readDate(panel_->toText(), today));
    } catch (const DbError& error) {
        panel_->hide();
        tell(QStringLiteral("The activity log %1 could not be read, so no summary is printed:\n%2")
                 .arg(datafile::activityLog, toldProblem(error)));
        return std::nullopt;
    }
}

ReportHeading ActivitySummary::heading() const
{
    return {panel_->fromText(), panel_->toText(), services_.clock.today()};
}

// Continue: each page a print job of its own. A page the printer does not
// take ends the report (the pages before it stay printed) and the panel stays
// open, so that the report can be printed again or saved as a PDF file.
void ActivitySummary::printSelection()
{
    const std::optional<std::vector<LoggedExam>> tests = selectedTests();
    if (!tests || tests->empty())
        return;
    const ReportHeading head = heading();
    const std::optional<TargetPrinter> printer = output_.printerOr([&] {
        if (saveReport(*tests, head))
            panel_->hide();
    });
    if (!printer)
        return;
    const ExaminationLines lines = examinationLines();
    const int pages = reportPageCount(tests->size());
    for (int page = 1; page <= pages; ++page) {
        const QString job =
            QStringLiteral("%1, page %2 of %3").arg(kReportTitle).arg(page).arg(pages);
        if (!output_.print(printer->name, job, [&](PrintSurface& surface) {
                printReportPage(surface, *tests, page, head, lines);
            }))
            return;
    }
    panel_->hide();
}

void ActivitySummary::exportSelection()
{
    const std::optional<std::vector<LoggedExam>> tests = selectedTests();
    if (!tests || tests->empty())
        return;
    if (saveReport(*tests, heading()))
        panel_->hide();
}

bool ActivitySummary::saveReport(const std::vector<LoggedExam>& tests, const ReportHeading& head)
{
    const QDate today = services_.clock.today();
    const QString name = QStringLiteral("Activity log %1 %2 to %3")
                             .arg(panel_->examiner(), formatDate(*readDate(head.from, today)),
                                  formatDate(*readDate(head.to, today)));
    return output_.savePdf(name, kReportTitle, [&](PrintSurface& surface) {
        printReport(surface, tests, head, examinationLines());
    });
}

// The pages Continue prints, before paper; the preview's Print is Continue.
void ActivitySummary::previewSelection()
{
    std::optional<std::vector<LoggedExam>> tests = selectedTests();
    if (!tests || tests->empty())
        return;
    openPrintPreview(
        panel_->window(), kReportTitle,
        [this, shown = std::move(*tests), head = heading()](PrintSurface& surface) {
            printReport(surface, shown, head, examinationLines());
        },
        [this] { printSelection(); });
}

ExaminationLines ActivitySummary::examinationLines() const
{
    return [this](const QString& text) { return details_.examinationLines(text); };
}

} // namespace formdesk
