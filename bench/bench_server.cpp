// Measures Varnick on an office kept on a PostgreSQL server on this machine:
// 50,000 stored forms and 50,000 log rows, made by the office generator and
// brought onto the server as the office tool's import brings them. Each
// figure is timed in turns with its floor, the same work done by libpq alone,
// and the table gives the median ratio and its spread. Run it through
// bench/run_server.sh, which starts a throwaway cluster (pg_virtualenv) for
// the run; host, port and user come from the PG* variables.
#include "bench_window.h"
#include "core/activity/activity_log.h"
#include "core/db/sent_together.h"
#include "core/db/server_uri.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/import/certificate_list.h"
#include "core/platform/clock.h"
#include "core/platform/fonts.h"
#include "core/platform/program_folder.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "core/shell/main_window.h"
#include "figures.h"
#include "forms/forms.h"
#include "list_ready.h"
#include "office.h"
#include "support/headless_environment.h"
#include "support/server_office.h"
#include "support/window_commands.h"
#include "timing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace formdesk;
using namespace formdesk::bench;
using test::partOf;

constexpr int kListTurns = 9;
constexpr int kMoves = 1000;
constexpr int kSaveTurns = 100;
constexpr int kDesks = 50;
constexpr int kFormsPerDesk = 200;
// Every tenth form of a desk is on one of these log keys, which every desk
// saves to.
constexpr int kSharedKeys = 20;

// A libpq connection of its own: the floors' work, with nothing of ours.
class BareServer {
public:
    explicit BareServer(const QString& uri) : connection_(PQconnectdb(uri.toUtf8().constData()))
    {
        if (PQstatus(connection_) != CONNECTION_OK)
            std::fprintf(stderr, "libpq alone: %s\n", PQerrorMessage(connection_));
    }
    ~BareServer() { PQfinish(connection_); }
    BareServer(const BareServer&) = delete;
    BareServer& operator=(const BareServer&) = delete;

    // Runs a command with text values (a null QByteArray for Null); the rows
    // as PQexecParams gives them.
    PGresult* run(const char* sql, const std::vector<QByteArray>& values = {})
    {
        std::vector<const char*> texts;
        for (const QByteArray& value : values)
            texts.push_back(value.isNull() ? nullptr : value.constData());
        PGresult* result = PQexecParams(connection_, sql, static_cast<int>(texts.size()), nullptr,
                                        texts.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            std::fprintf(stderr, "libpq alone: %s", PQerrorMessage(connection_));
        return result;
    }
    void exec(const char* sql, const std::vector<QByteArray>& values = {})
    {
        PQclear(run(sql, values));
    }
    qint64 integer(const char* sql, const std::vector<QByteArray>& values = {})
    {
        PGresult* result = run(sql, values);
        const qint64 value =
            PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong() : -1;
        PQclear(result);
        return value;
    }

    // A stored row's columns but its key, by name, as text.
    std::vector<std::pair<QByteArray, QByteArray>> storedRow(const char* table,
                                                             const QByteArray& key)
    {
        PGresult* result =
            run(QByteArray("SELECT * FROM ") + table + " WHERE \"RowKey\" = $1", {key});
        std::vector<std::pair<QByteArray, QByteArray>> columns;
        for (int column = 0; PQntuples(result) > 0 && column < PQnfields(result); ++column)
            if (QByteArray(PQfname(result, column)) != "RowKey")
                columns.emplace_back(PQfname(result, column),
                                     PQgetisnull(result, 0, column)
                                         ? QByteArray()
                                         : QByteArray(PQgetvalue(result, 0, column),
                                                      PQgetlength(result, 0, column)));
        PQclear(result);
        return columns;
    }

    // Writes every column of `row` into the stored row of `key`, as a save
    // writes every column of its form.
    void writeRow(const char* table, const std::vector<std::pair<QByteArray, QByteArray>>& row,
                  const QByteArray& key)
    {
        QByteArray sql = QByteArray("UPDATE ") + table + " SET ";
        std::vector<QByteArray> values;
        for (const auto& [name, value] : row) {
            values.push_back(value);
            sql += (values.size() > 1 ? ", \"" : "\"") + name + "\" = $" +
                   QByteArray::number(values.size());
        }
        values.push_back(key);
        sql += " WHERE \"RowKey\" = $" + QByteArray::number(values.size());
        exec(sql.constData(), values);
    }

    // The rows the certificate list reads, each column made a QString, as
    // a reader that keeps them would.
    std::size_t readListRows()
    {
        PGresult* result = run("SELECT \"RowKey\", \"Txt(1)\", \"AppSSN\" FROM "
                               "varnick.\"Certificates\" ORDER BY \"RowKey\"");
        std::vector<std::pair<qint64, QStringList>> rows;
        const int count = PQntuples(result);
        rows.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            rows.emplace_back(QByteArray(PQgetvalue(result, row, 0)).toLongLong(),
                              QStringList{QString::fromUtf8(PQgetvalue(result, row, 1)),
                                          QString::fromUtf8(PQgetvalue(result, row, 2))});
        PQclear(result);
        return rows.size();
    }

private:
    PGconn* connection_;
};

// One desk of the office saving new forms through the engine's save path,
// without a window: the form's row and its log row in one transaction, as
// Save Form stores them, on a connection of its own.
class SavingDesk {
public:
    SavingDesk(const QString& uri, QString examiner)
        : forms_(Database::open(serverDataFolder(uri) + datafile::certificates)),
          log_(ActivityLog::attachedTo(*forms_, serverDataFolder(uri) + datafile::activityLog,
                                       clock_)),
          // a set of no rows: the desk only adds
          records_(forms_->openTable(
              QStringLiteral("Certificates"),
              {{QStringLiteral("Txt(1)"), Condition::Op::Equal, QStringLiteral("no such form")}})),
          examiner_(std::move(examiner))
    {
    }

    // Saves the form `certificate` with its log row for `applicant` on
    // `examDate` (MM-dd-yyyy); the milliseconds it took.
    double save(const QString& certificate, const QString& applicant, const QString& examDate)
    {
        LogEntry entry;
        entry.key = {examiner_, examDate, applicant};
        entry.details.examDate = examDate;
        entry.details.aircraftNumber = certificate;
        return timed([&] {
            Transaction unit(*forms_);
            sendEditsWithCommit(*forms_);
            log_->store(entry, form8060_4().logRow, form8060_4().activityResult);
            records_->addNew();
            records_->setValue(QStringLiteral("Txt(1)"), certificate);
            records_->setValue(QStringLiteral("AppName"), applicant);
            records_->update();
            records_->setBookmark(records_->lastModified());
            unit.commit();
        });
    }

private:
    SystemClock clock_;
    std::unique_ptr<Database> forms_;
    std::unique_ptr<ActivityLog> log_;
    std::unique_ptr<Recordset> records_;
    QString examiner_;
};

// The log key of a desk's form, its applicant and its date, a day a form,
// as an office's tests spread over its days: every tenth on a key the desks
// share.
std::pair<QString, QString> logKeyOf(int desk, int form)
{
    const QDate first(2025, 1, 1);
    const auto day = [&first](int days) {
        return first.addDays(days).toString(QStringLiteral("MM-dd-yyyy"));
    };
    if (form % 10 == 0) {
        const int shared = (form / 10) % kSharedKeys;
        return {QStringLiteral("Shared Applicant %1").arg(shared), day(shared)};
    }
    return {QStringLiteral("Desk %1 Applicant %2").arg(desk).arg(form), day(form)};
}

class ServerBench {
public:
    ServerBench(const QString& programFolder, const QString& uri)
        : uri_(uri), bare_(uri), window_(makeWindow(form8060_4(), programFolder, services_))
    {
        startUp(*window_);
        waitForTheList(partOf<CertificateList>(*window_, "CertificateList"));
        // Leaving the new form is asked: a message the run expects.
        services_.answers.setTelling(test::FirstButtonAnswers::Telling::Quietly);
        test::runCommand(*window_, "FirstForm");
        services_.answers.setTelling(test::FirstButtonAnswers::Telling::OnStandardError);
    }

    void run()
    {
        certificateList();
        navigation();
        saves();
        fiftyDesks();
        table_.print();
    }

private:
    // The list of the stored forms (the link off), read from the server.
    void certificateList()
    {
        std::fprintf(stderr, "certificate list\n");
        auto& list = partOf<CertificateList>(*window_, "CertificateList");
        std::size_t floorRows = 0;
        const PairedTurns turns = inTurns(
            kListTurns, [&list] { loadTheList(list); },
            [this, &floorRows] { floorRows = bare_.readListRows(); });
        table_.add(rowOf(turns,
                         QStringLiteral("certificate list of the stored forms, read from the "
                                        "server / libpq alone reading the same rows"),
                         3, QStringLiteral("at most 3 times")));
        table_.note(QStringLiteral("The list holds %1 lines; libpq alone read %2 rows.")
                        .arg(partOf<QComboBox>(*window_, "Combo1").count())
                        .arg(floorRows));
        test::runCommand(*window_, "FirstForm");
    }

    void navigation()
    {
        std::fprintf(stderr, "navigation\n");
        QAction* next = &partOf<QAction>(*window_, "NextForm");
        std::vector<double> moves;
        for (int move = 0; move < kMoves; ++move) {
            moves.push_back(timed([&] { next->trigger(); }));
            processEvents();
        }
        table_.add(nextMoveRow(moves, QStringLiteral(" on the server")));
    }

    // The stored form shown, changed in one box each turn, saved with the
    // panel's Save button (its row and its log row in one server
    // transaction), against one bare durable transaction doing the same two
    // writes: every column of the form's row and of its log row.
    void saves()
    {
        std::fprintf(stderr, "saves\n");
        Sheet& sheet = partOf<Sheet>(*window_, "Sheet");
        const QByteArray formRow = QByteArray::number(
            bare_.integer("SELECT \"RowKey\" FROM varnick.\"Certificates\" WHERE \"Txt(1)\" = $1",
                          {sheet.box(0).text().toUtf8()}));
        const QByteArray examDate =
            QDate::fromString(sheet.box(16).text(), QStringLiteral("MM-dd-yyyy"))
                .toString(Qt::ISODate)
                .toUtf8();
        const QByteArray logRow = QByteArray::number(bare_.integer(
            "SELECT max(\"RowKey\") FROM \"8060sum\".\"Activity\" WHERE lower(\"Examiner\") = "
            "lower($1) AND \"ExamDate\" = $2::date AND lower(\"AppName\") = lower($3)",
            {sheet.box(17).text().toUtf8(), examDate, sheet.box(1).text().toUtf8()}));
        auto storedForm = bare_.storedRow("varnick.\"Certificates\"", formRow);
        const auto storedLogRow = bare_.storedRow("\"8060sum\".\"Activity\"", logRow);
        bare_.exec("SET synchronous_commit = on");
        auto& saveButton = partOf<QWidget>(*window_, "Command3D1_3");
        PairedTurns store;
        std::vector<double> repaints;
        for (int turn = 0; turn < kSaveTurns; ++turn) {
            sheet.box(14).setText(QStringLiteral("TURN %1").arg(turn));
            test::runCommand(*window_, "Save");
            const double floorMs = timed([&] {
                for (auto& [name, value] : storedForm)
                    if (name == "AppLimits")
                        value = "FLOOR " + QByteArray::number(turn);
                bare_.exec("BEGIN");
                bare_.writeRow("varnick.\"Certificates\"", storedForm, formRow);
                bare_.writeRow("\"8060sum\".\"Activity\"", storedLogRow, logRow);
                bare_.exec("COMMIT");
            });
            // The click stores the form as it returns; the repaint of the window
            // that follows is timed apart, as after Next, since the floor paints
            // nothing.
            store.add(timed([&] { QTest::mouseClick(&saveButton, Qt::LeftButton); }), floorMs);
            repaints.push_back(timed(processEvents));
        }
        table_.add(rowOf(store,
                         QStringLiteral("save of a stored form on the server (its row and its "
                                        "log row) / one durable libpq transaction of the same "
                                        "writes"),
                         2, QStringLiteral("at most 2 times")));
        table_.add({QStringLiteral("repaint of the window after the save"),
                    spreadText(spreadOf(repaints), ms), QString(), QString(), QString(),
                    QString()});
        table_.note(QStringLiteral("The form's row %1 and its log row %2 were written; the "
                                   "server commits with synchronous_commit on.")
                        .arg(QString::fromUtf8(formRow), QString::fromUtf8(logRow)));
    }

    // One desk saving alone, then fifty at once, each on its own connection.
    // One desk saving alone, then fifty at once, each on its own connection:
    // back to back, which fills the machine's cores (the saves then wait
    // their turn: the throughput), and with a pause of 100 to 300 ms between
    // a desk's saves, as desks with people at them save (the goal's figure).
    void fiftyDesks()
    {
        std::fprintf(stderr, "fifty desks\n");
        std::vector<double> alone;
        {
            SavingDesk desk(uri_, QStringLiteral("ONE DESK ALONE"));
            for (int form = 0; form < kFormsPerDesk; ++form)
                alone.push_back(desk.save(QStringLiteral("ALONE-%1").arg(form),
                                          QStringLiteral("Alone Applicant %1").arg(form),
                                          logKeyOf(0, form).second));
        }
        const double aloneMedian = median(alone);
        for (const bool paced : {false, true}) {
            const DesksRun run = runDesks(paced);
            const double p99 = quantile(run.saves, 0.99);
            const QString how = paced ? QStringLiteral("each pausing 100 to 300 ms between saves")
                                      : QStringLiteral("back to back");
            Row row{QStringLiteral("fifty desks saving at once, %1, %2 new forms each with their "
                                   "log rows: median save (99th percentile); %3 saves a second "
                                   "/ one desk alone: median save")
                        .arg(how)
                        .arg(kFormsPerDesk)
                        .arg(static_cast<double>(run.saves.size()) / run.seconds, 0, 'f', 0),
                    QStringLiteral("%1 (%2)").arg(ms(median(run.saves)), ms(p99)),
                    ms(aloneMedian),
                    ratioText(p99 / aloneMedian),
                    QString(),
                    QString()};
            if (paced) {
                row.goal = QStringLiteral("99th percentile at most 10 times");
                row.verdict =
                    p99 <= 10 * aloneMedian ? QStringLiteral("met") : QStringLiteral("MISSED");
            }
            table_.add(row);
        }
        table_.note(QStringLiteral("Fifty desks each saved %1 forms, every tenth on one of %2 log "
                                   "keys all of them save to; each form and log row is stored "
                                   "once.")
                        .arg(kFormsPerDesk)
                        .arg(kSharedKeys));
    }

    struct DesksRun {
        std::vector<double> saves;
        double seconds = 0;
    };

    DesksRun runDesks(bool paced)
    {
        const QString examiner =
            paced ? QStringLiteral("PACED DESKS") : QStringLiteral("FIFTY DESKS");
        const QString prefix = paced ? QStringLiteral("PACED-") : QStringLiteral("DESK-");
        std::vector<std::vector<double>> times(kDesks);
        std::atomic<int> failures{0};
        std::vector<std::thread> desks;
        QElapsedTimer wall;
        wall.start();
        for (int desk = 0; desk < kDesks; ++desk)
            desks.emplace_back([&, desk] {
                std::mt19937 pauses(static_cast<unsigned>(desk));
                std::uniform_int_distribution<int> pauseMs(100, 300);
                try {
                    SavingDesk saving(uri_, examiner);
                    for (int form = 0; form < kFormsPerDesk; ++form) {
                        if (paced)
                            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(pauses)));
                        const auto [applicant, examDate] = logKeyOf(desk, form);
                        times[static_cast<std::size_t>(desk)].push_back(
                            saving.save(prefix + QStringLiteral("%1-%2").arg(desk).arg(form),
                                        applicant, examDate));
                    }
                } catch (const DbError& error) {
                    std::fprintf(stderr, "desk %d: %s\n", desk, qPrintable(error.description()));
                    ++failures;
                }
            });
        for (std::thread& desk : desks)
            desk.join();
        DesksRun run;
        run.seconds = msSince(wall) / 1000;
        for (const std::vector<double>& desk : times)
            run.saves.insert(run.saves.end(), desk.begin(), desk.end());
        requireEachStoredOnce(failures, prefix, examiner);
        return run;
    }

    // Every form of the fifty desks stored once, and every log key once:
    // anything else ends the run.
    void requireEachStoredOnce(int failures, const QString& prefix, const QString& examiner)
    {
        const QByteArray like = (prefix + QLatin1Char('%')).toUtf8();
        const QByteArray who = examiner.toUtf8();
        const qint64 forms = bare_.integer("SELECT count(DISTINCT \"Txt(1)\") FROM "
                                           "varnick.\"Certificates\" WHERE \"Txt(1)\" LIKE $1",
                                           {like});
        const qint64 formRows = bare_.integer("SELECT count(*) FROM varnick.\"Certificates\" "
                                              "WHERE \"Txt(1)\" LIKE $1",
                                              {like});
        const qint64 logKeys = bare_.integer("SELECT count(DISTINCT (lower(\"AppName\"), "
                                             "\"ExamDate\")) FROM \"8060sum\".\"Activity\" WHERE "
                                             "\"Examiner\" = $1",
                                             {who});
        const qint64 logRows = bare_.integer(
            "SELECT count(*) FROM \"8060sum\".\"Activity\" WHERE \"Examiner\" = $1", {who});
        const qint64 expectedForms = qint64(kDesks) * kFormsPerDesk;
        const qint64 expectedKeys =
            qint64(kDesks) * (kFormsPerDesk - kFormsPerDesk / 10) + kSharedKeys;
        if (failures == 0 && forms == expectedForms && formRows == expectedForms &&
            logKeys == expectedKeys && logRows == expectedKeys)
            return;
        std::fprintf(stderr,
                     "FIFTY DESKS FAILED (%s): %d desks failed; %lld forms in %lld rows (expected "
                     "%lld), %lld log keys in %lld rows (expected %lld)\n",
                     qPrintable(examiner), failures, static_cast<long long>(forms),
                     static_cast<long long>(formRows), static_cast<long long>(expectedForms),
                     static_cast<long long>(logKeys), static_cast<long long>(logRows),
                     static_cast<long long>(expectedKeys));
        std::exit(1);
    }

    QString uri_;
    BareServer bare_;
    Services services_;
    std::unique_ptr<MainWindow> window_;
    Table table_;
};

} // namespace

int main(int argc, char** argv)
{
    formdesk::test::prepareHeadlessEnvironment(QStringLiteral("formdesk-bench-runtime"));
    QApplication app(argc, argv);
    pinFontSubstitutions();
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    bench::Office office;
    if (!bench::makeStoredFormsOffice(root.path(), &office))
        return 1;
    std::fprintf(stderr, "bringing it onto the server\n");
    const test::ServerOffice server(office.programFolder);
    server.becomeDataPathOf(office.programFolder);
    ServerBench(office.programFolder, server.uri()).run();
    return 0;
}
