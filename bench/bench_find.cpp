// Times Show > Find Form in Varnick on an office of 50,000 stored forms, kept
// in its files and (with a server, as bench/run_find.sh gives one) on a
// PostgreSQL server: each keystroke from the key to the list refilled and
// painted, against the bare in-memory filter of the same copy as the floor;
// and how long the copy takes to be read behind the window.
#include "bench_window.h"
#include "core/db/database.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/platform/fonts.h"
#include "core/shell/find_form_copy.h"
#include "core/shell/main_window.h"
#include "forms/forms.h"
#include "office.h"
#include "support/headless_environment.h"
#include "support/server_office.h"
#include "support/test_server.h"
#include "support/window_commands.h"
#include "timing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

namespace formdesk {
namespace {

// Typed a key at a time, after the box is emptied: names, a number, a date.
const QStringList kTyped = {QStringLiteral("smith"), QStringLiteral("4417"),
                            QStringLiteral("3-14-2019"), QStringLiteral("müll")};

constexpr double kGoalMs = 16;

void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 120000)
        QTest::qWait(1);
}

// A key as the keyboard sends it, any letter (QTest's key clicks take
// ASCII only).
void typeKey(QLineEdit& box, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&box, &release);
}

// Every prefix of every typed text, the empty box between them.
QStringList keystrokes()
{
    QStringList texts;
    for (const QString& typed : kTyped)
        for (int length = 1; length <= typed.size(); ++length)
            texts << typed.left(length);
    return texts;
}

void measure(const QString& engine, const QString& programFolder)
{
    bench::Services services;
    auto window = bench::makeWindow(form8060_4(), programFolder, services);
    bench::startUp(*window);
    auto& status = test::partOf<QLabel>(*window, "FindFormStatus");
    auto& box = test::partOf<QLineEdit>(*window, "FindFormText");
    auto& list = test::partOf<QAbstractItemView>(*window, "FindFormList");

    QElapsedTimer copyRead;
    copyRead.start();
    test::runCommand(*window, "FindForm");
    waitFor([&] { return status.text().endsWith(QStringLiteral("found")); });
    const double readMs = bench::msSince(copyRead);
    const QString listed = status.text();

    std::vector<double> keys;
    for (int turn = 0; turn < 5; ++turn)
        for (const QString& typed : kTyped) {
            box.clear();
            bench::processEvents();
            for (const QChar c : typed)
                keys.push_back(bench::timed([&] {
                    typeKey(box, c);
                    bench::processEvents();
                    list.viewport()->repaint();
                }));
        }

    std::printf("%s: copy of the stored forms read behind the window in %.0f ms (%s)\n",
                qPrintable(engine), readMs, qPrintable(listed));
    // The goal is on nine keystrokes in ten: the longest single one on a
    // shared machine is another program's time slice as often as ours (the
    // bare filter's longest shows the same).
    std::printf("%s: keystroke to the list refilled and painted: median %.2f ms, 90%% under "
                "%.2f ms, longest %.2f ms (goal: 90%% at most %.0f ms: %s)\n",
                qPrintable(engine), bench::median(keys), bench::quantile(keys, 0.9),
                bench::quantile(keys, 1.0), kGoalMs,
                bench::quantile(keys, 0.9) <= kGoalMs ? "met" : "NOT met");
}

void measureFloor(const QString& programFolder)
{
    const auto database = Database::openDataFile(programFolder + QStringLiteral("/Varnick.MDB"),
                                                 Database::Check::WhereRead);
    const std::optional<FormsCopy> copy = readFormsCopy(*database, FindColumns::of(form8060_4()));
    std::vector<double> filters;
    std::size_t found = 0;
    for (int turn = 0; turn < 5; ++turn)
        for (const QString& text : keystrokes())
            filters.push_back(bench::timed([&] { found += formsFound(*copy, text).size(); }));
    std::printf("floor: the bare in-memory filter of %zu forms: median %.2f ms, longest %.2f ms "
                "(%zu found in all)\n",
                copy->forms.size(), bench::median(filters), bench::quantile(filters, 1.0), found);
}

} // namespace
} // namespace formdesk

int main(int argc, char** argv)
{
    using namespace formdesk;
    test::prepareHeadlessEnvironment(QStringLiteral("formdesk-bench-runtime"));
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
    measureFloor(office.programFolder);
    measure(QStringLiteral("files"), office.programFolder);
    if (!test::testServerAvailable()) {
        std::printf("server: left out (%s)\n", qPrintable(test::testServerMissingReason()));
        return 0;
    }
    std::fprintf(stderr, "bringing it onto the server\n");
    const test::ServerOffice server(office.programFolder);
    server.becomeDataPathOf(office.programFolder);
    measure(QStringLiteral("server"), office.programFolder);
    return 0;
}
