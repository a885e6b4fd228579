// Measures the programs in a twenty-year office (100,000 applications in the
// Form 8710-1 database, 50,000 stored forms, 100,000 rows in the activity
// log, made by the generator in office.cpp) and prints one table. Each
// figure is timed in turns with its floor, the same work done by SQLite or
// Qt alone, so that a spell of load on a shared machine falls on both; the
// table gives the median ratio and its spread over the turns. Figures without
// a floor are held to an absolute goal. It reports the goals and always ends
// with exit status 0 when it could measure.
//
//   bench_office [--office <folder>] [part ...]
//                                    the whole run, or only the parts named
//                                    (start-up memory navigation saves
//                                    printing summaries commands), to profile
//                                    one; the office is made in <folder>, or
//                                    taken from it when an earlier run made
//                                    it there (else in a temporary folder)
//   bench_office --resident <folder> (used by the run) one start-up in this
//                                    process, then its resident memory
#include "bench_window.h"
#include "command_times.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/import/certificate_list.h"
#include "core/platform/clock.h"
#include "core/platform/file_choosers.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/printing/form_printing.h"
#include "core/printing/pdf_file.h"
#include "core/printing/print_layout.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/face_picture.h"
#include "core/sheet/sheet.h"
#include "core/shell/main_window.h"
#include "core/shell/record_workflow.h"
#include "figures.h"
#include "forms/forms.h"
#include "list_ready.h"
#include "office.h"
#include "resident_memory.h"
#include "sqlite_reader.h"
#include "support/first_button_answers.h"
#include "support/headless_environment.h"
#include "support/saveable_form.h"
#include "support/window_commands.h"
#include "timed_sync.h"
#include "timing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace formdesk;
using namespace formdesk::bench;
using test::partOf;

constexpr int kStartTurns = 21;
constexpr int kMoves = 1000;
constexpr int kSaveTurns = 25;
constexpr int kPrintTurns = 7;
constexpr int kSummaryTurns = 3;
constexpr int kCommandTurns = 15;
constexpr int kResidentRuns = 3;
// The summaries printed to see how the time grows with the pages: the
// examiner's first n tests.
constexpr int kSummarySizes[] = {1'000, 5'000, 10'000};

// ---------------------------------------------------------------------------
// The window

int pickerLines(const QWidget& window)
{
    return partOf<QComboBox>(window, "Combo1").count();
}

CertificateList& listOf(const QWidget& window)
{
    return partOf<CertificateList>(window, "CertificateList");
}

// The longest time the window's thread went without handling its events
// while it was watched: a timer on that thread ticks every millisecond and
// the largest gap between ticks is kept.
class StallWatch {
public:
    StallWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        longest_ = 0;
        since_.start();
        timer_.start();
    }
    // The longest gap, in milliseconds.
    double stop()
    {
        tick();
        timer_.stop();
        return longest_;
    }

private:
    void tick()
    {
        longest_ = std::max(longest_, msSince(since_));
        since_.restart();
    }

    QTimer timer_;
    QElapsedTimer since_;
    double longest_ = 0;
};

// ---------------------------------------------------------------------------
// Floors

// SQLite alone reading what start-up reads: every application's name and
// number, and the keys of the stored forms.
std::size_t readStartUpRows(const Office& office)
{
    std::vector<qint64> forms;
    const std::size_t applications =
        readApplicationsAlone(office.form8710Folder + QStringLiteral("/Kestmore.MDB"));
    readAllRows(office.programFolder + QStringLiteral("/Varnick.MDB"),
                "SELECT rowid FROM Certificates ORDER BY rowid",
                [&](sqlite3_stmt* row) { forms.push_back(sqlite3_column_int64(row, 0)); });
    return applications + forms.size();
}

// One transaction on each of the two files a save writes, on connections
// set up as the programs set theirs up: the form's row and its log row.
class TwoTransactions {
public:
    // As the programs' connections commit, as SQLite's FULL does (without
    // syncing the journal's removal), or without waiting for the disk.
    enum class Sync { AsThePrograms, Full, Off };

    TwoTransactions(const Office& office, qint64 formRow, qint64 logRow, Sync sync)
        : forms_(SqliteConnection::open(office.programFolder + QStringLiteral("/Varnick.MDB"),
                                        SqliteConnection::Access::ReadWrite)),
          log_(SqliteConnection::open(office.programFolder + QStringLiteral("/8060Sum.MDB"),
                                      SqliteConnection::Access::ReadWrite)),
          formRow_(formRow), logRow_(logRow), tag_(static_cast<int>(sync))
    {
        if (sync != Sync::AsThePrograms) {
            const QString level =
                sync == Sync::Full ? QStringLiteral("FULL") : QStringLiteral("OFF");
            forms_->execute(QStringLiteral("PRAGMA synchronous = ") + level);
            log_->execute(QStringLiteral("PRAGMA synchronous = ") + level);
        }
    }

    // Each set writes values of its own: SQLite skips an update that
    // changes nothing, and the disk then has nothing to wait for.
    void run(int turn)
    {
        store(*forms_, QStringLiteral("UPDATE Certificates SET AppLimits = ?1 WHERE rowid = ?2"),
              QStringLiteral("FLOOR %1 %2").arg(tag_).arg(turn), formRow_);
        store(*log_, QStringLiteral("UPDATE Activity SET AirNumber = ?1 WHERE rowid = ?2"),
              QStringLiteral("N%1%2").arg(tag_).arg(turn), logRow_);
    }

private:
    static void store(const SqliteConnection& connection, const QString& sql, const QString& value,
                      qint64 row)
    {
        connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
        SqliteStatement update(connection, sql);
        update.bind(1, value);
        update.bind(2, row);
        update.run();
        connection.execute(QStringLiteral("COMMIT"));
    }

    std::shared_ptr<SqliteConnection> forms_;
    std::shared_ptr<SqliteConnection> log_;
    qint64 formRow_;
    qint64 logRow_;
    int tag_;
};

// The bare pictures of a form's pages, as printing renders them for a copy.
std::vector<QImage> barePictures(const FormDefinition& form, const QString& programFolder,
                                 const QString& scratch)
{
    PdfFile measuring(scratch, QStringLiteral("measure"));
    const PrinterGeometry printer = measurePrinter(measuring.surface());
    const QSize size = copyRect(printer, 0).size();
    std::vector<QImage> pictures{renderFaceAt(form.front, programFolder, size)};
    if (form.back)
        pictures.push_back(renderFaceAt(*form.back, programFolder, size));
    return pictures;
}

// Each bare picture twice on its page, into one PDF file.
void printBarePictures(const std::vector<QImage>& pictures, const QString& file)
{
    PdfFile pdf(file, QStringLiteral("floor"));
    for (const QImage& picture : pictures) {
        const PrinterGeometry printer = measurePrinter(pdf.surface());
        printPage(layOutBackPage(picture, printer), pdf.surface());
    }
    if (const auto failed = pdf.commit())
        std::fprintf(stderr, "floor PDF: %s\n", qPrintable(*failed));
}

// ---------------------------------------------------------------------------
// The benchmarks

class Bench {
public:
    Bench(const Office& office, QString scratch) : office_(office), scratch_(std::move(scratch)) {}

    // `only` names the parts to run (start-up, memory, navigation, saves,
    // printing, summaries), to profile one of them; empty runs all.
    void run(const QStringList& only)
    {
        const auto runs = [&only](const char* name) {
            return only.isEmpty() || only.contains(QLatin1String(name));
        };
        describeDurability();
        if (runs("start-up"))
            startUpTurns();
        if (runs("memory"))
            residentMemory();
        auto window = makeWindow(form8060_4(), office_.programFolder, services_);
        startUp(*window);
        waitForTheList(listOf(*window));
        // Leaving the new form is asked: a message the run expects.
        services_.answers.setTelling(test::FirstButtonAnswers::Telling::Quietly);
        test::runCommand(*window, "FirstForm");
        services_.answers.setTelling(test::FirstButtonAnswers::Telling::OnStandardError);
        if (runs("navigation"))
            navigation(*window);
        if (runs("saves"))
            saves(*window);
        if (runs("printing"))
            printing(*window, form8060_4(), services_, QStringLiteral("Varnick"));
        if (runs("summaries"))
            summaries(*window);
        if (runs("commands"))
            commands(*window);
        if (runs("printing"))
            printSolbray();
        if (services_.answers.told() > 0)
            table_.note(QStringLiteral("Messages the run did not expect: %1 (see above).")
                            .arg(services_.answers.told()));
        table_.print();
        if (runs("commands"))
            commandTimes_.table().print();
    }

private:
    QString file(const QString& name) const
    {
        return office_.programFolder + QLatin1Char('/') + name;
    }
    QString scratchFile(const QString& name) const { return scratch_ + QLatin1Char('/') + name; }

    // An office to compare with, made in the scratch folder ("<name>-office");
    // nothing, once told, when it cannot be made.
    std::optional<Office> scratchOffice(const QString& name, const OfficeSize& size) const
    {
        Office office;
        QString error;
        const QString root = scratchFile(name + QStringLiteral("-office"));
        QDir().mkpath(root);
        if (makeOffice(root, size, &office, &error))
            return office;
        std::fprintf(stderr, "the %s office could not be made: %s\n", qPrintable(name),
                     qPrintable(error));
        return std::nullopt;
    }

    // How the programs' connections commit, as SQLite reports it.
    void describeDurability()
    {
        const auto connection = SqliteConnection::open(file(QStringLiteral("8060Sum.MDB")),
                                                       SqliteConnection::Access::ReadWrite);
        const auto pragma = [&connection](const char* name) {
            SqliteStatement read(*connection, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
            return read.next() ? read.text(0) : QString();
        };
        table_.note(QStringLiteral("Data files in %1; the programs' connections: journal mode "
                                   "%2, synchronous %3 (2 FULL, 3 EXTRA).")
                        .arg(office_.programFolder, pragma("journal_mode"), pragma("synchronous")));
    }

    // Start-up with the office against start-up with an empty office; the
    // list, read behind the usable window, against SQLite alone reading the
    // same rows; and the longest stall of the window's thread while the list
    // is read, after start-up and at New Form.
    void startUpTurns()
    {
        std::fprintf(stderr, "start-up\n");
        const std::optional<Office> emptyOffice =
            scratchOffice(QStringLiteral("empty"), OfficeSize{0, 0, 0, 0});
        if (!emptyOffice)
            return;
        const Office& empty = *emptyOffice;
        PairedTurns usable;
        PairedTurns ready;
        PairedTurns unchecked;
        std::vector<double> startStalls;
        std::vector<double> newFormStalls;
        StallWatch watch;
        int lines = 0;
        std::size_t rows = 0;
        for (int turn = 0; turn < kStartTurns; ++turn) {
            std::unique_ptr<MainWindow> window;
            QElapsedTimer started;
            started.start();
            window = makeWindow(form8060_4(), office_.programFolder, services_);
            startUp(*window);
            const double usableMs = msSince(started);
            watch.start();
            waitForTheList(listOf(*window));
            startStalls.push_back(watch.stop());
            const double readyMs = msSince(started);
            lines = pickerLines(*window);

            watch.start();
            partOf<QAction>(*window, "New").trigger();
            waitForTheList(listOf(*window));
            newFormStalls.push_back(watch.stop());
            window.reset();

            const double emptyMs = timed([&] {
                auto emptyWindow = makeWindow(form8060_4(), empty.programFolder, services_);
                startUp(*emptyWindow);
            });
            usable.add(usableMs, emptyMs);
            unchecked.add(startWithoutTheWholeFileCheck(), emptyMs);
            ready.add(readyMs, timed([&] { rows = readStartUpRows(office_); }));
        }
        table_.add(rowOf(usable,
                         QStringLiteral("start-up to a usable window (its list of %1 lines read "
                                        "behind it) / the same with an empty office")
                             .arg(lines),
                         1.2, QStringLiteral("at most 1.2 times")));
        // A diagnosis, not a goal: what the check costs start-up.
        Row withoutCheck = rowOf(unchecked,
                                 QStringLiteral("the same start-up without the check of the forms "
                                                "file behind the window / the same with an "
                                                "empty office"),
                                 1.2, QString());
        withoutCheck.verdict.clear();
        table_.add(withoutCheck);
        table_.add(rowOf(ready,
                         QStringLiteral("start-up to the list of %1 lines ready / SQLite reading "
                                        "the same %2 rows")
                             .arg(lines)
                             .arg(rows),
                         2, QStringLiteral("at most 2 times")));
        const auto stallRow = [](const QString& figure, const std::vector<double>& stalls) {
            const Spread spread = spreadOf(stalls);
            return Row{figure,
                       spreadText(spread, ms),
                       QString(),
                       QString(),
                       QStringLiteral("at most 16 ms"),
                       spread.median <= 16 ? QStringLiteral("met") : QStringLiteral("MISSED")};
        };
        table_.add(stallRow(QStringLiteral("longest stall of the window's thread while the list "
                                           "is read, from the usable window on"),
                            startStalls));
        table_.add(stallRow(QStringLiteral("longest stall of the window's thread at New Form until "
                                           "its list is read (the command's own time included)"),
                            newFormStalls));
    }

    // Start-up with the office, its forms file not checked behind the
    // window: the check's share of start-up, on a machine of few cores.
    double startWithoutTheWholeFileCheck()
    {
        std::unique_ptr<MainWindow> window;
        const double usableMs = timed([&] {
            window = makeWindow(form8060_4(), office_.programFolder, services_);
            partOf<RecordWorkflow>(*window, "RecordWorkflow")
                .checkWholeFileWith(
                    [](const QString&, std::stop_token) { return std::optional<DbError>(); });
            startUp(*window);
        });
        waitForTheList(listOf(*window));
        return usableMs;
    }

    // In a process of its own, so that no earlier turn's memory counts.
    void residentMemory()
    {
        std::fprintf(stderr, "resident memory\n");
        std::vector<double> resident;
        std::vector<double> peak;
        for (int run = 0; run < kResidentRuns; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--resident"), office_.programFolder});
            child.waitForFinished(120'000);
            const QStringList numbers =
                QString::fromLocal8Bit(child.readAllStandardOutput()).simplified().split(u' ');
            if (numbers.size() != 2) {
                std::fprintf(stderr, "the memory run failed: %s\n",
                             child.readAllStandardError().constData());
                return;
            }
            resident.push_back(numbers[0].toDouble());
            peak.push_back(numbers[1].toDouble());
        }
        const auto mb = [](double v) { return QString::number(v, 'f', 1) + QStringLiteral(" MB"); };
        const Spread spread = spreadOf(resident);
        table_.add({QStringLiteral("resident memory with the list (peak %1)")
                        .arg(mb(spreadOf(peak).median)),
                    spreadText(spread, mb), QString(), QString(), QStringLiteral("at most 80 MB"),
                    spread.median <= 80 ? QStringLiteral("met") : QStringLiteral("MISSED")});
    }

    // Next as the menu runs it (the move and ShowRecord), and the repaint of
    // the boxes that follows, timed apart.
    void navigation(MainWindow& window)
    {
        std::fprintf(stderr, "navigation\n");
        QAction* next = &partOf<QAction>(window, "NextForm");
        std::vector<double> moves;
        std::vector<double> repaints;
        for (int move = 0; move < kMoves; ++move) {
            moves.push_back(timed([&] { next->trigger(); }));
            repaints.push_back(timed(processEvents));
        }
        const auto tenToNinety = [](const std::vector<double>& values) {
            return Spread{quantile(values, 0.5), quantile(values, 0.1), quantile(values, 0.9)};
        };
        table_.add(nextMoveRow(moves, QString()));
        table_.add({QStringLiteral("repaint of the window after Next"),
                    spreadText(tenToNinety(repaints), ms), QString(), QString(), QString(),
                    QString()});
    }

    qint64 scalar(const QString& fileName, const QString& sql, const QVariantList& values)
    {
        const auto connection =
            SqliteConnection::open(file(fileName), SqliteConnection::Access::ReadOnly);
        SqliteStatement select(*connection, sql);
        for (int i = 0; i < values.size(); ++i)
            select.bind(i + 1, values[i]);
        return select.next() ? select.integer(0) : -1;
    }

    // The stored form shown, changed in one box each turn, saved: the Save
    // command (its checks, the details panel read from the log) and the
    // panel's Save button (the form's row and its log row stored).
    void saves(MainWindow& window)
    {
        std::fprintf(stderr, "saves\n");
        Sheet& sheet = partOf<Sheet>(window, "Sheet");
        const qint64 formRow = scalar(QStringLiteral("Varnick.MDB"),
                                      QStringLiteral("SELECT rowid FROM Certificates WHERE "
                                                     "\"Txt(1)\" = ?1"),
                                      {sheet.box(0).text()});
        const QString isoDate =
            QDate::fromString(sheet.box(16).text(), QStringLiteral("MM-dd-yyyy"))
                .toString(Qt::ISODate);
        const QVariantList key{sheet.box(17).text(), isoDate, sheet.box(1).text()};
        const QString keySql = QStringLiteral("FROM Activity WHERE Examiner = ?1 AND ExamDate = ?2 "
                                              "AND AppName = ?3");
        const qint64 logRow = scalar(QStringLiteral("8060Sum.MDB"),
                                     QStringLiteral("SELECT max(rowid) ") + keySql, key);
        const auto logRows = [this] {
            return scalar(QStringLiteral("8060Sum.MDB"),
                          QStringLiteral("SELECT count(*) FROM Activity"), {});
        };
        const qint64 rowsBefore = logRows();
        TwoTransactions durable(office_, formRow, logRow, TwoTransactions::Sync::AsThePrograms);
        TwoTransactions full(office_, formRow, logRow, TwoTransactions::Sync::Full);
        TwoTransactions unsynced(office_, formRow, logRow, TwoTransactions::Sync::Off);
        PairedTurns store;
        std::vector<double> fullMs;
        std::vector<double> unsyncedMs;
        for (int turn = 0; turn < kSaveTurns; ++turn) {
            sheet.box(14).setText(QStringLiteral("TURN %1").arg(turn));
            test::runCommand(window, "Save");
            const double floorMs = timed([&] { durable.run(turn); });
            fullMs.push_back(timed([&] { full.run(turn); }));
            unsyncedMs.push_back(timed([&] { unsynced.run(turn); }));
            store.add(timed([&] { test::clickButton(window, "Command3D1_3"); }), floorMs);
        }
        const qint64 rowsAfter = logRows();
        const QString saved = scalarText(QStringLiteral("Varnick.MDB"),
                                         QStringLiteral("SELECT AppLimits FROM Certificates WHERE "
                                                        "rowid = ?1"),
                                         {formRow});
        table_.add(rowOf(store,
                         QStringLiteral("save of a stored form (the panel's Save: its row and "
                                        "its log row) / one durable transaction on each file"),
                         3, QStringLiteral("at most 3 times")));
        const auto line = [this](const QString& what, const std::vector<double>& times) {
            table_.add({what, spreadText(spreadOf(times), ms), QString(), QString(), QString(),
                        QString()});
        };
        line(QStringLiteral("the two transactions with SQLite's FULL synchronisation"), fullMs);
        line(QStringLiteral("the two transactions without synchronisation"), unsyncedMs);
        table_.note(QStringLiteral("Durability: %1 of a save's %2 go to waiting for the disk "
                                   "(the two transactions take %3 without synchronisation). "
                                   "Log rows: %4 before the saves, %5 after; the form holds "
                                   "\"%6\".")
                        .arg(ms(spreadOf(store.floor).median - spreadOf(unsyncedMs).median),
                             ms(spreadOf(store.measured).median), ms(spreadOf(unsyncedMs).median))
                        .arg(rowsBefore)
                        .arg(rowsAfter)
                        .arg(saved));
    }

    QString scalarText(const QString& fileName, const QString& sql, const QVariantList& values)
    {
        const auto connection =
            SqliteConnection::open(file(fileName), SqliteConnection::Access::ReadOnly);
        SqliteStatement select(*connection, sql);
        for (int i = 0; i < values.size(); ++i)
            select.bind(i + 1, values[i]);
        return select.next() ? select.text(0) : QString();
    }

    // Export as PDF of the form shown, against its bare pictures painted
    // twice on each page into a PDF file.
    void printing(MainWindow& window, const FormDefinition& form, Services& services,
                  const QString& program)
    {
        std::fprintf(stderr, "printing (%s)\n", qPrintable(program));
        const QString printed = scratchFile(program + QStringLiteral("-form.pdf"));
        const QString bare = scratchFile(program + QStringLiteral("-bare.pdf"));
        const std::vector<QImage> pictures =
            barePictures(form, office_.programFolder, scratchFile(QStringLiteral("measure.pdf")));
        services.files.setFile(printed);
        PairedTurns paired;
        for (int turn = 0; turn < kPrintTurns; ++turn) {
            QFile::remove(printed);
            const double printMs = timed([&] { test::runCommand(window, "ExportPdf"); });
            paired.add(printMs, timed([&] { printBarePictures(pictures, bare); }));
        }
        table_.add(rowOf(paired,
                         QStringLiteral("%1: one form to a PDF file, %2 page(s) / its bare "
                                        "pictures twice a page (%3 KB / %4 KB)")
                             .arg(program)
                             .arg(pictures.size())
                             .arg(QFileInfo(printed).size() / 1024)
                             .arg(QFileInfo(bare).size() / 1024),
                         2, QStringLiteral("at most 2 times")));
    }

    // A Solbray form with every box filled as far as its column holds.
    void printSolbray()
    {
        Services services;
        const FormDefinition& form = form8060_5();
        auto window = makeWindow(form, office_.programFolder, services);
        startUp(*window, form);
        Sheet& sheet = partOf<Sheet>(*window, "Sheet");
        for (const EntryBoxDef& box : form.boxes)
            if (sheet.hasBox(box.index) && box.storedLength > 0)
                sheet.box(box.index).setText(QStringLiteral("SOLBRAY BOX %1 TEXT OF THE FORM")
                                                 .arg(box.index)
                                                 .left(box.storedLength));
        printing(*window, form, services, QStringLiteral("Solbray"));
    }

    // The examiner's tests in date order: the span from the first to the
    // n-th takes the first n (and any more on the n-th's day).
    std::vector<QDate> examinerDates()
    {
        const auto connection = SqliteConnection::open(file(QStringLiteral("8060Sum.MDB")),
                                                       SqliteConnection::Access::ReadOnly);
        SqliteStatement select(*connection,
                               QStringLiteral("SELECT ExamDate FROM Activity WHERE Examiner = ?1 "
                                              "ORDER BY ExamDate"));
        select.bind(1, office_.summaryExaminer);
        std::vector<QDate> dates;
        while (select.next())
            dates.push_back(QDate::fromString(select.text(0), Qt::ISODate));
        return dates;
    }

    void summaries(MainWindow& window)
    {
        std::fprintf(stderr, "activity summaries\n");
        const std::vector<QDate> dates = examinerDates();
        if (dates.empty())
            return;
        const QString pdf = scratchFile(QStringLiteral("summary.pdf"));
        services_.files.setFile(pdf);
        std::vector<std::pair<int, Spread>> perPage; // pages, ms a page
        for (const int tests : kSummarySizes) {
            const QDate to = dates[static_cast<std::size_t>(
                std::min<int>(tests, static_cast<int>(dates.size())) - 1)];
            const auto taken =
                static_cast<int>(std::upper_bound(dates.begin(), dates.end(), to) - dates.begin());
            const int pages = (taken + 14) / 15;
            std::vector<double> times;
            for (int turn = 0; turn < kSummaryTurns; ++turn) {
                test::runCommand(window, "PrintSummary");
                auto& examiner = partOf<QComboBox>(window, "Combo2");
                examiner.setCurrentIndex(examiner.findText(office_.summaryExaminer));
                partOf<QLineEdit>(window, "Text4_0").setText(dates.front().toString(u"MM-dd-yyyy"));
                partOf<QLineEdit>(window, "Text4_1").setText(to.toString(u"MM-dd-yyyy"));
                QFile::remove(pdf);
                times.push_back(timed([&] { test::clickButton(window, "Command3D2_2"); }) / pages);
            }
            const Spread spread = spreadOf(times);
            perPage.emplace_back(pages, spread);
            table_.add({QStringLiteral("activity summary of %1 tests, %2 pages, to PDF: a page")
                            .arg(taken)
                            .arg(pages),
                        spreadText(spread, ms), QString(), QString(),
                        QStringLiteral("at most 5 ms a page"),
                        spread.median <= 5 ? QStringLiteral("met") : QStringLiteral("MISSED")});
        }
        const double growth = perPage.back().second.median / perPage.front().second.median;
        table_.note(QStringLiteral("A summary page of %1 pages takes %2 times one of %3 pages "
                                   "(1.00 would be exactly linear in pages). The PDF of %1 pages "
                                   "has %4 KB.")
                        .arg(perPage.back().first)
                        .arg(ratioText(growth))
                        .arg(perPage.front().first)
                        .arg(QFileInfo(pdf).size() / 1024));
    }

    // Every command of the menus and the panels' buttons, each from the
    // click until the window's thread is idle again (see command_times.h),
    // in turns; then Save Form against the same in an office of 100 forms.
    void commands(MainWindow& window)
    {
        std::fprintf(stderr, "commands\n");
        const QStringList numbers = certificateNumbers(kCommandTurns);
        Sheet& sheet = partOf<Sheet>(window, "Sheet");
        for (int turn = 0; turn < kCommandTurns; ++turn) {
            moves(window);
            sheet.box(14).setText(QStringLiteral("COMMAND %1").arg(turn));
            clickCommand("Save Form (a stored form: its details read from the log)", window,
                         "Save");
            clickButton("the details panel's Save (a stored form)", window, "Command3D1_3");
            quietly([&] { clickCommand("Check Form", window, "CheckForm"); });
            searchByCertificate(window, numbers.value(turn));
            clickCommand("Print Summary (until its panel lists the examiners)", window,
                         "PrintSummary");
            test::clickButton(window, "Command3D2_1");
            setUpDialog(window);
            newFormSavedAndDeleted(window, turn);
        }
        saveFormAgainstASmallOffice(window);
    }

    void clickCommand(const char* command, const MainWindow& window, const char* action)
    {
        commandTimes_.time(QString::fromLatin1(command),
                           [&] { partOf<QAction>(window, action).trigger(); });
    }
    void clickButton(const char* command, const MainWindow& window, const char* button)
    {
        commandTimes_.time(QString::fromLatin1(command), [&] {
            QTest::mouseClick(&partOf<QWidget>(window, button), Qt::LeftButton);
        });
    }
    // Messages the run asks for (Check Form's report, Delete's question).
    void quietly(const std::function<void()>& work)
    {
        services_.answers.setTelling(test::FirstButtonAnswers::Telling::Quietly);
        work();
        services_.answers.setTelling(test::FirstButtonAnswers::Telling::OnStandardError);
    }

    void moves(const MainWindow& window)
    {
        clickCommand("Last Form", window, "LastForm");
        clickCommand("Previous", window, "PreviousForm");
        clickCommand("First Form", window, "FirstForm");
        clickCommand("Next", window, "NextForm");
    }

    // Certificate numbers of stored forms spread over the whole file.
    QStringList certificateNumbers(int count)
    {
        const auto connection = SqliteConnection::open(file(QStringLiteral("Varnick.MDB")),
                                                       SqliteConnection::Access::ReadOnly);
        SqliteStatement select(
            *connection, QStringLiteral("SELECT \"Txt(1)\" FROM Certificates WHERE rowid % "
                                        "max(1, (SELECT count(*) FROM Certificates) / ?1) = 0 "
                                        "AND \"Txt(1)\" <> '' LIMIT ?1"));
        select.bind(1, static_cast<qint64>(count));
        QStringList numbers;
        while (select.next())
            numbers << select.text(0);
        return numbers;
    }

    void searchByCertificate(const MainWindow& window, const QString& number)
    {
        clickCommand("By Certificate # (its panel opened)", window, "SSN");
        partOf<QLineEdit>(window, "Text2").setText(number);
        clickButton("By Certificate #'s Search (the form found and shown)", window, "Command3D1_0");
    }

    // The set-up dialog is a window of its own, hidden again here: its Exit
    // would weigh the office's settings and may end the program.
    void setUpDialog(MainWindow& window)
    {
        clickCommand("the set-up dialog's opening", window, "Setup");
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Form2") && top->isVisible())
                top->hide();
        window.setEnabled(true);
        untilIdle();
    }

    // New Form; a form saved from it (Save Form and the panel's Save of a new
    // form), and deleted again, so that the office stays as it was made.
    void newFormSavedAndDeleted(MainWindow& window, int turn)
    {
        clickCommand("New Form (its list read behind the window)", window, "New");
        waitForTheList(listOf(window));
        test::SaveableForm values;
        values.name = QStringLiteral("Deleted, Turn %1").arg(turn);
        values.examDate = QStringLiteral("01-02-2020");
        test::fillSaveableForm(form8060_4(), partOf<Sheet>(window, "Sheet"), values);
        clickCommand("Save Form (a new form)", window, "Save");
        clickButton("the details panel's Save (a new form)", window, "Command3D1_3");
        quietly([&] {
            clickCommand("Delete Form (and its log row; then Next)", window, "DeleteForm");
        });
    }

    // Save Form with the details read from the log of the twenty-year office
    // against the same in an office of 100 forms and 100 log rows, in turns;
    // the panel is left with Cancel.
    void saveFormAgainstASmallOffice(MainWindow& window)
    {
        const std::optional<Office> smallOffice =
            scratchOffice(QStringLiteral("small"), OfficeSize{100, 100, 100, 10});
        if (!smallOffice)
            return;
        const Office& small = *smallOffice;
        Services services;
        auto smallWindow = makeWindow(form8060_4(), small.programFolder, services);
        startUp(*smallWindow);
        waitForTheList(listOf(*smallWindow));
        services.answers.setTelling(test::FirstButtonAnswers::Telling::Quietly);
        test::runCommand(*smallWindow, "FirstForm");
        services.answers.setTelling(test::FirstButtonAnswers::Telling::OnStandardError);
        const auto saveForm = [](MainWindow& shown) {
            return timed([&] {
                partOf<QAction>(shown, "Save").trigger();
                untilIdle();
            });
        };
        PairedTurns turns;
        for (int turn = 0; turn < kSaveTurns; ++turn) {
            const double bigMs = saveForm(window);
            test::clickButton(window, "Command3D1_2");
            turns.add(bigMs, saveForm(*smallWindow));
            test::clickButton(*smallWindow, "Command3D1_2");
        }
        table_.add(rowOf(turns,
                         QStringLiteral("Save Form (a stored form) / the same in an office of "
                                        "100 forms and 100 log rows"),
                         1.2, QStringLiteral("at most 1.2 times")));
        if (services.answers.told() > 0)
            table_.note(QStringLiteral("Messages of the small office the run did not expect: "
                                       "%1 (see above).")
                            .arg(services.answers.told()));
    }

    const Office& office_;
    QString scratch_;
    Services services_;
    Table table_;
    CommandTimes commandTimes_;
};

int residentRun(const QString& folder)
{
    Services services;
    const double before = residentMegabytes();
    auto window = makeWindow(form8060_4(), folder, services);
    startUp(*window);
    waitForTheList(listOf(*window));
    if (pickerLines(*window) == 0) {
        std::fprintf(stderr, "no lines listed (%.1f MB before)\n", before);
        return 1;
    }
    std::printf("%.1f %.1f\n", residentMegabytes(), residentMegabytes("VmHWM:"));
    return 0;
}

// The office kept in `folder` by an earlier run, or one made there. A run
// leaves the office as it found it: the forms it adds it deletes again.
bool officeToMeasure(const QString& folder, bench::Office* office)
{
    const QString description = folder + QStringLiteral("/office.txt");
    QFile kept(description);
    if (kept.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(kept.readAll()).split(u'\n');
        if (lines.size() >= 3) {
            *office = {lines[0], lines[1], lines[2]};
            std::fprintf(stderr, "the office made earlier in %s\n", qPrintable(folder));
            return true;
        }
    }
    std::fprintf(stderr, "making the office in %s\n", qPrintable(folder));
    QString error;
    QElapsedTimer made;
    made.start();
    if (!QDir().mkpath(folder) || !bench::makeOffice(folder, bench::OfficeSize{}, office, &error)) {
        std::fprintf(stderr, "the office could not be made: %s\n", qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "made in %.1f s\n", static_cast<double>(made.elapsed()) / 1000.0);
    QFile written(description);
    if (written.open(QIODevice::WriteOnly))
        written.write(
            QStringList{office->programFolder, office->form8710Folder, office->summaryExaminer}
                .join(u'\n')
                .toUtf8());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    formdesk::test::prepareHeadlessEnvironment(QStringLiteral("formdesk-bench-runtime"));
    QApplication app(argc, argv);
    pinFontSubstitutions();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--resident"))
        return residentRun(arguments[2]);

    // Before the first connection of the run, so that every one goes through
    // it.
    bench::TimedSync::install();
    QStringList parts = arguments.mid(1);
    QString kept;
    if (const qsizetype at = parts.indexOf(QStringLiteral("--office")); at >= 0) {
        kept = parts.value(at + 1);
        parts.remove(at, 2);
    }
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    bench::Office office;
    if (!officeToMeasure(kept.isEmpty() ? root.path() : kept, &office))
        return 1;
    QDir(root.path()).mkpath(QStringLiteral("out"));
    Bench(office, root.filePath(QStringLiteral("out"))).run(parts);
    return 0;
}
