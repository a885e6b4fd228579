// Times the filling of Varnick's certificate list from a Form 8710-1 database
// of 100,000 applications against a floor measured in the same run: SQLite
// alone reading the same two columns into strings. Prints the figures, one a
// line, and the goals they are held to; it does not fail on a goal.
#include "core/import/certificate_list.h"
#include "core/platform/clock.h"
#include "core/platform/file_choosers.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/shell/main_window.h"
#include "data/datafiles.h"
#include "data/delivered_positions.h"
#include "forms/forms.h"
#include "office.h"
#include "support/kestmore_file.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kApplications = 100'000;
constexpr int kRuns = 5;
constexpr int kPairedRuns = 9;
constexpr double kRatioGoal = 3.0;
constexpr double kMemoryGoalMb = 120.0;

// Answers every message with OK and keeps a count, so that an unexpected
// message shows in the output instead of stopping the run.
class AnswerOk final : public formdesk::MessageBoxes {
public:
    formdesk::Answer ask(const QString& text, const QString&, formdesk::Buttons,
                         formdesk::Icon) override
    {
        ++asked_;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return formdesk::Answer::Ok;
    }
    int asked() const { return asked_; }

private:
    int asked_ = 0;
};

bool exec(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double bestOf(int runs, const std::function<void()>& run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, msSince(timer));
    }
    return best;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct ReadRow {
    qint64 rowid = 0;
    QString name;
    QString ssn;
};

QString textColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// The floor: SQLite alone, every row of AppText with both columns read as
// text into strings.
size_t readWithSqliteAlone(const QString& file)
{
    sqlite3* db = nullptr;
    std::vector<ReadRow> rows;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        const char* sql = "SELECT rowid, \"Txt(1)\", \"Txt(2)\" FROM AppText";
        if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(select, 0), textColumn(select, 1),
                                textColumn(select, 2)});
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows.size();
}

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return 0;
}

void processEvents()
{
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::temp().filePath(QStringLiteral("formdesk-bench-runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QApplication app(argc, argv);
    formdesk::pinFontSubstitutions();

    QTemporaryDir programDir;
    QTemporaryDir kestmoreDir;
    if (!programDir.isValid() || !kestmoreDir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString program = QDir(programDir.path()).canonicalPath();
    const QString kestmoreFolder = QDir(kestmoreDir.path()).canonicalPath();
    const QString kestmore = kestmoreFolder + QStringLiteral("/Kestmore.MDB");
    QString error;
    if (!formdesk::layOutDataFiles(QStringLiteral(FORMDESK_DATA_DIR), program,
                                   formdesk::deliveredPositions(), nullptr, &error) ||
        !formdesk::test::writeKestmore(kestmore, formdesk::bench::makeApplications(kApplications),
                                       &error)) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    if (!exec(program + QStringLiteral("/Varnick.MDB"),
              QStringLiteral("UPDATE CompanyInfo SET Kestmore = 1")) ||
        !exec(program + QStringLiteral("/SETUPTAC.MDB"),
              QStringLiteral("INSERT INTO Setup (DataPath, Path8710) VALUES ('%1/', '%2/')")
                  .arg(program, kestmoreFolder)))
        return 1;

    AnswerOk messages;
    formdesk::SystemClock clock;
    formdesk::QtFileChoosers files;
    formdesk::MainWindow window(
        formdesk::form8060_4(),
        formdesk::Seams{messages, clock, formdesk::ProgramFolder(program), files});
    const double emptyMb = residentMegabytes();
    window.load();
    window.resize(1024, 768);
    window.show();
    processEvents();

    auto* list = window.findChild<formdesk::CertificateList*>(QStringLiteral("CertificateList"));
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    if (!list || !combo) {
        std::fprintf(stderr, "the window has no certificate list or no picker\n");
        return 1;
    }

    // The list and its floor are timed in turns, so that a spell of load on
    // a shared machine falls on both; each turn gives one ratio.
    size_t rows = 0;
    std::vector<double> listTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
    for (int i = 0; i < kPairedRuns; ++i) {
        listTimes.push_back(bestOf(1, [list] { list->load(); }));
        floorTimes.push_back(bestOf(1, [&] { rows = readWithSqliteAlone(kestmore); }));
        ratios.push_back(listTimes.back() / floorTimes.back());
    }
    const double residentMb = residentMegabytes();
    const int lines = combo->count();
    const double listMs = median(listTimes);
    const double floorMs = median(floorTimes);

    // Varnick starts with the picker off; the user's New turns it on.
    combo->setEnabled(true);
    QElapsedTimer timer;
    timer.start();
    combo->showPopup();
    processEvents();
    combo->hidePopup();
    processEvents();
    const double firstPopupMs = msSince(timer);
    const double popupMs = bestOf(kRuns, [combo] {
        combo->showPopup();
        processEvents();
        combo->hidePopup();
        processEvents();
    });

    combo->setFocus();
    processEvents();
    const QString typed = QStringLiteral("Smith");
    const double typingMs = bestOf(kRuns, [combo, &typed] {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, typed);
        processEvents();
    });

    const double ratio = median(ratios);
    std::printf("rows: %zu\n", rows);
    std::printf("lines listed: %d\n", lines);
    std::printf("list time: %.1f ms (median of %d)\n", listMs, kPairedRuns);
    std::printf("sqlite floor: %.1f ms (median of %d)\n", floorMs, kPairedRuns);
    std::printf("list/sqlite ratio: %.2f, from %.2f to %.2f in %d turns (goal <= %.0f)%s\n", ratio,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), kPairedRuns, kRatioGoal,
                ratio <= kRatioGoal ? "" : "  ABOVE GOAL");
    std::printf("drop-down open and close: %.1f ms first, %.1f ms best of %d\n", firstPopupMs,
                popupMs, kRuns);
    std::printf("typing 5 characters: %.1f ms (best of %d)%s\n", typingMs, kRuns,
                combo->currentText() == typed ? "" : "  NOT TYPED");
    std::printf("resident memory before filling: %.1f MB\n", emptyMb);
    std::printf("resident memory after filling: %.1f MB (goal <= %.0f)%s\n", residentMb,
                kMemoryGoalMb, residentMb <= kMemoryGoalMb ? "" : "  ABOVE GOAL");
    if (messages.asked() > 0)
        std::printf("messages asked: %d\n", messages.asked());
    std::fflush(stdout);
    return 0;
}
