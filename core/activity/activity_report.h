#pragma once

#include "core/activity/logged_exam.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace formdesk {

class PrintSurface;

// The "EXAMINER TESTING ACTIVITY LOG": the tests of one examiner over a span
// of dates, 15 to a landscape page, each page a document of its own. Places
// are twips from the top left corner of the printable area.

inline constexpr int kTestsPerPage = 15;

struct ReportHeading {
    QString from; // the span as the user typed it
    QString to;
    QDate today;
};

// The lines the details panel's Examination box shows for a text.
using ExaminationLines = std::function<QStringList(const QString&)>;

// Pages for n tests: 15 a page, a page begun for the rest.
int reportPageCount(std::size_t tests);

// Page `page` (from 1): heading, grid, rows, foot, and on the last page the
// examiner's affirmation; then the end of the document.
void printReportPage(PrintSurface& surface, const std::vector<LoggedExam>& tests, int page,
                     const ReportHeading& heading, const ExaminationLines& examinationLines);

// Every page, one document after the other.
void printReport(PrintSurface& surface, const std::vector<LoggedExam>& tests,
                 const ReportHeading& heading, const ExaminationLines& examinationLines);

} // namespace formdesk
