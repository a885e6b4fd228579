// Times the filling of Varnick's certificate list from a Form 8710-1 database
// of 100,000 applications against a floor measured in the same run: SQLite
// alone reading the same two columns into strings. Then the same from the
// companion's own format, an Access file of the same applications, against
// libmdb alone reading the same two columns. Prints the figures, one a line,
// and the goals they are held to; it does not fail on a goal.
#include "core/db/database.h"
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
#include "list_ready.h"
#include "office.h"
#include "resident_memory.h"
#include "sqlite_reader.h"
#include "support/access_kestmore_file.h"
#include "support/first_button_answers.h"
#include "support/form8710_link.h"
#include "support/headless_environment.h"
#include "support/kestmore_file.h"
#include "timing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <malloc.h>
#include <sqlite3.h>

// libmdb's header needs glib's first.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace formdesk::bench;

// The same count is generated into both the SQLite and the Access Kestmore file, so the rows and
// lines printed for each format can be set side by side.
constexpr int kApplications = 100'000;
// Turns kept by bestOf for the drop-down and typing figures; only the lowest of these is printed.
constexpr int kRuns = 5;
// Turns of each paired measurement; the printed list times, floors and ratios are medians over
// these, with the ratio's lowest and highest printed beside.
constexpr int kPairedRuns = 9;
// Held against the median ratio of each format; a miss only adds "ABOVE GOAL" to the line, and
// main still returns 0.
constexpr double kRatioGoal = 3.0;
constexpr double kMemoryGoalMb = 120.0;

// Runs one statement with no row callback and reports success; on failure the file name and
// SQLite's message go to standard error.
bool exec(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    // The && keeps the statement from running when the file could not be opened.
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(db));
    // Reached on both paths, so a handle that sqlite3_open handed back on failure is released too.
    sqlite3_close(db);
    return ok;
}

// The floor of the Access case: libmdb alone, every row of AppText with both
// columns bound and read into strings, with the row's place as its key.
size_t readWithLibmdbAlone(const QString& file)
{
    // Rows are kept rather than counted, so the floor pays for holding every string as the list
    // does.
    std::vector<ReadRow> rows;
    // A file that cannot be opened gives 0 rows, which then shows as the printed access row count.
    MdbHandle* mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        return 0;
    if (mdb_read_catalog(mdb, MDB_TABLE)) {
        MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>("AppText"), MDB_TABLE);
        if (table && mdb_read_columns(table)) {
            // Each buffer is bind_size bytes; after a fetch the bound column's bytes are in it and
            // their count is in the matching length.
            std::vector<char> name(mdb->bind_size);
            std::vector<char> ssn(mdb->bind_size);
            int nameLength = 0;
            int ssnLength = 0;
            mdb_bind_column_by_name(table, const_cast<gchar*>("Txt(1)"), name.data(), &nameLength);
            mdb_bind_column_by_name(table, const_cast<gchar*>("Txt(2)"), ssn.data(), &ssnLength);
            // The table is rewound before the first fetch so every row of AppText is read from its
            // start.
            mdb_rewind_table(table);
            // Key: the physical page shifted left 16 bits, ORed with the row's place on that page,
            // e.g. page 3, row 5 gives 3 << 16 | 5 = 196613.
            while (mdb_fetch_row(table))
                rows.push_back({(qint64(table->cur_phys_pg) << 16) | table->cur_row,
                                QString::fromUtf8(name.data(), nameLength),
                                QString::fromUtf8(ssn.data(), ssnLength)});
        }
        // The definition is freed whenever the table was found, even when its columns could not be
        // read.
        if (table)
            mdb_free_tabledef(table);
    }
    mdb_close(mdb);
    return rows.size();
}

void processEvents()
{
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // Set up before QApplication is constructed, so the platform choice takes effect when the
    // application starts.
    formdesk::test::prepareHeadlessEnvironment(QStringLiteral("formdesk-bench-runtime"));
    QApplication app(argc, argv);
    formdesk::pinFontSubstitutions();

    QTemporaryDir programDir;
    QTemporaryDir kestmoreDir;
    if (!programDir.isValid() || !kestmoreDir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // Canonical paths are used for every folder written into the link and into SETUPTAC below.
    const QString program = QDir(programDir.path()).canonicalPath();
    const QString kestmoreFolder = QDir(kestmoreDir.path()).canonicalPath();
    const QString kestmore = kestmoreFolder + QStringLiteral("/Kestmore.MDB");
    QTemporaryDir accessDir;
    const QString accessFolder = QDir(accessDir.path()).canonicalPath();
    const QString accessKestmore = accessFolder + QStringLiteral("/Kestmore.MDB");
    QString error;
    // Short-circuits: data files, then the SQLite Kestmore, then the Access Kestmore; the first
    // failure stops the rest and its error is printed.
    if (!formdesk::layOutDataFiles(QStringLiteral(FORMDESK_DATA_DIR), program,
                                   formdesk::deliveredPositions(), nullptr, &error) ||
        !formdesk::test::writeKestmore(kestmore, formdesk::bench::makeApplications(kApplications),
                                       &error) ||
        !formdesk::test::writeAccessKestmore(
            accessKestmore, formdesk::bench::makeApplications(kApplications), &error)) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    // The link points at the SQLite Kestmore's folder; the first paired turns read that file.
    formdesk::test::turnForm8710LinkOn(program, kestmoreFolder);

    // The generator's memory goes back to the system: the figure is the
    // program's with its list.
    malloc_trim(0);

    // Any message the window raises is answered with its first button and told on standard error;
    // the count asked is printed at the end.
    formdesk::test::FirstButtonAnswers messages(
        formdesk::test::FirstButtonAnswers::Telling::OnStandardError);
    formdesk::SystemClock clock;
    formdesk::QtFileChoosers files;
    formdesk::MainWindow window(
        formdesk::form8060_4(),
        formdesk::Seams{messages, clock, formdesk::ProgramFolder(program), files});
    // Read before load, so the before and after figures bracket the window and its filled list.
    const double emptyMb = residentMegabytes();
    window.load();
    window.resize(1024, 768);
    window.show();
    processEvents();

    // Both widgets are looked up by object name; without either the run stops with status 1.
    auto* list = window.findChild<formdesk::CertificateList*>(QStringLiteral("CertificateList"));
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    if (!list || !combo) {
        std::fprintf(stderr, "the window has no certificate list or no picker\n");
        return 1;
    }

    size_t rows = 0;
    // The list fill and SQLite alone reading the same columns are timed in paired turns, with a
    // ratio kept per turn; rows is set by the floor's reads.
    const PairedTurns sqliteTurns = inTurns(
        kPairedRuns, [list] { formdesk::bench::loadTheList(*list); },
        [&] { rows = formdesk::bench::readApplicationsAlone(kestmore); });
    // Read after the last turn, so memory and line count reflect the list as filled by the final
    // load.
    const double residentMb = residentMegabytes();
    const int lines = combo->count();
    const double listMs = median(sqliteTurns.measured);
    const double floorMs = median(sqliteTurns.floor);

    // Varnick starts with the picker off; the user's New turns it on.
    combo->setEnabled(true);
    // The first open and close is timed on its own, apart from the best of the later ones that
    // follow.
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

    // The key clicks below go to the picker once it has focus.
    combo->setFocus();
    processEvents();
    const QString typed = QStringLiteral("Smith");
    // Each turn selects the whole text first, so "Smith" replaces the earlier turn's text instead
    // of adding to it.
    const double typingMs = bestOf(kRuns, [combo, &typed] {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, typed);
        processEvents();
    });
    const QString shownAfterTyping = combo->currentText();

    // The same applications in the companion's own Access file, timed in
    // turns against libmdb alone reading the same columns.
    if (!exec(program + QStringLiteral("/SETUPTAC.MDB"),
              QStringLiteral("UPDATE Setup SET Path8710 = '%1/'").arg(accessFolder)))
        return 1;
    // With Path8710 now naming the Access folder, the same loadTheList call is paired with libmdb
    // reading the same two columns.
    size_t accessRows = 0;
    const PairedTurns accessTurns = inTurns(
        kPairedRuns, [list] { formdesk::bench::loadTheList(*list); },
        [&] { accessRows = readWithLibmdbAlone(accessKestmore); });
    // Read after the Access turns; comparing it with lines shows whether both formats list the
    // same applications.
    const int accessLines = combo->count();
    const double accessListMs = median(accessTurns.measured);
    const double libmdbFloorMs = median(accessTurns.floor);
    // The engine's share: opening the file and its four tables and reading
    // the two columns of every row, as the list does, without the list.
    size_t engineRows = 0;
    // Only AppText's two columns are read; the other three tables are opened without reading, to
    // match what the list opens.
    const double accessEngineMs = bestOf(kRuns, [&] {
        const auto db = formdesk::Database::open(accessKestmore);
        const auto appText = db->openTable(QStringLiteral("AppText"));
        for (const char* other : {"AppText2", "AppChks", "AppChks2"})
            db->openTable(QString::fromLatin1(other));
        engineRows = appText->readAll({QStringLiteral("Txt(1)"), QStringLiteral("Txt(2)")}).size();
    });

    const std::vector<double>& ratios = sqliteTurns.ratios;
    const std::vector<double>& accessRatios = accessTurns.ratios;
    const double ratio = median(ratios);
    const double accessRatio = median(accessRatios);
    // One figure a line on standard output, flushed before exit.
    std::printf("rows: %zu\n", rows);
    std::printf("lines listed: %d\n", lines);
    std::printf("list time: %.1f ms (median of %d)\n", listMs, kPairedRuns);
    std::printf("sqlite floor: %.1f ms (median of %d)\n", floorMs, kPairedRuns);
    std::printf("list/sqlite ratio: %.2f, from %.2f to %.2f in %d turns (goal <= %.0f)%s\n", ratio,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), kPairedRuns, kRatioGoal,
                ratio <= kRatioGoal ? "" : "  ABOVE GOAL");
    std::printf("access rows: %zu\n", accessRows);
    std::printf("access lines listed: %d\n", accessLines);
    std::printf("access list time: %.1f ms (median of %d)\n", accessListMs, kPairedRuns);
    std::printf("libmdb floor: %.1f ms (median of %d)\n", libmdbFloorMs, kPairedRuns);
    std::printf("access list/libmdb ratio: %.2f, from %.2f to %.2f in %d turns (goal <= %.0f)%s\n",
                accessRatio, *std::min_element(accessRatios.begin(), accessRatios.end()),
                *std::max_element(accessRatios.begin(), accessRatios.end()), kPairedRuns,
                kRatioGoal, accessRatio <= kRatioGoal ? "" : "  ABOVE GOAL");
    // The engine's best time is divided by the libmdb floor's median, giving its multiple of
    // libmdb alone.
    std::printf("access engine alone (open, four tables, %zu rows read): %.1f ms, %.2f x libmdb\n",
                engineRows, accessEngineMs, accessEngineMs / libmdbFloorMs);
    std::printf("drop-down open and close: %.1f ms first, %.1f ms best of %d\n", firstPopupMs,
                popupMs, kRuns);
    // When the picker's text after typing is not exactly "Smith", the shown text is appended after
    // NOT TYPED.
    std::printf("typing 5 characters: %.1f ms (best of %d)%s\n", typingMs, kRuns,
                shownAfterTyping == typed
                    ? ""
                    : qPrintable(QStringLiteral("  NOT TYPED: \"%1\"").arg(shownAfterTyping)));
    std::printf("resident memory before filling: %.1f MB\n", emptyMb);
    // Only the after-filling figure is held to the memory goal; the before figure is printed for
    // comparison.
    std::printf("resident memory after filling: %.1f MB (goal <= %.0f)%s\n", residentMb,
                kMemoryGoalMb, residentMb <= kMemoryGoalMb ? "" : "  ABOVE GOAL");
    // Printed only when some message was asked.
    if (messages.asked() > 0)
        std::printf("messages asked: %d\n", messages.asked());
    std::fflush(stdout);
    // Status 0 whether or not the goals were met.
    return 0;
}
