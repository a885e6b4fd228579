// Saves forms through the real window and its record commands, offscreen, in
// a loop, and prints "saved <name>" after each save has returned with the
// form and its log row stored. The reliability tests kill it at random
// moments, or run two of it on one data folder, and then read the files.
//
//   formdesk_save_loop <varnick|solbray> <program folder> <tag> <count, 0: without end>
//   formdesk_save_loop positions <program folder> <tag> <count>
//     moves box 1 one twip further each round and ends the window, which
//     saves the places; prints "placed <left>" when that has returned.
#include "core/platform/clock.h"
#include "core/platform/file_choosers.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/platform/program_folder.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "core/shell/main_window.h"
#include "core/shell/news_bar.h"
#include "core/shell/record_workflow.h"
#include "forms/forms.h"
#include "support/first_button_answers.h"
#include "support/saveable_form.h"
#include "support/window_commands.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace formdesk;

// The boxes a save needs; every one of its own carries the form's name, so
// that a test can tell a whole form from a half-written one.
test::SaveableForm namedForm(const FormDefinition& form, const QString& name)
{
    return {.name = name,
            .street = name + QStringLiteral(" street"),
            .town = name + QStringLiteral(" town"),
            .ratingsOrReasons = name + (form.hasCertificateBox ? QStringLiteral(" ratings")
                                                               : QStringLiteral(" reasons")),
            // The date of the test, which the log row takes.
            .examDate = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"))};
}

// Whether the save went through without a message. The check of a damaged
// file may finish at the first save, which repairs the file and then stores
// the form: the repair is told in the news bar, not by a message.
bool savedCleanly(const test::FirstButtonAnswers& messages, int askedBefore)
{
    return messages.texts().size() == askedBefore;
}

// Prints each notice of the window's news bar not printed before, one line
// each, on the error output as the messages are.
void printNews(const QWidget& window, QStringList& printed)
{
    const auto* bar = window.findChild<NewsBar*>(QStringLiteral("NewsBar"));
    if (!bar)
        return;
    for (const QString& text : bar->texts()) {
        if (printed.contains(text))
            continue;
        printed << text;
        const QString line = QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "));
        std::fprintf(stderr, "news: %s\n", qPrintable(line));
        std::fflush(stderr);
    }
}

int saveForms(const FormDefinition& form, const QString& folder, const QString& tag, int count)
{
    // A message during a save (but the notice of a repair, see savedCleanly)
    // means the save did not go through cleanly.
    test::FirstButtonAnswers messages(test::FirstButtonAnswers::Telling::OnStandardError);
    SystemClock clock;
    QtFileChoosers files;
    MainWindow window(form, Seams{messages, clock, ProgramFolder(folder), files});
    window.load();
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    auto* sheet = window.findChild<Sheet*>(QStringLiteral("Sheet"));
    auto* workflow = window.findChild<RecordWorkflow*>(QStringLiteral("RecordWorkflow"));
    if (!sheet || !workflow || !window.findChild<QWidget*>(QStringLiteral("Command3D1_3")))
        return 2;
    QStringList news;
    for (int i = 0; count == 0 || i < count; ++i) {
        const QString name = QStringLiteral("Loop, %1 %2").arg(tag).arg(i);
        test::runCommand(window, "New");
        test::fillSaveableForm(form, *sheet, namedForm(form, name));
        const int askedBefore = messages.asked();
        test::saveForm(window);
        printNews(window, news);
        if (savedCleanly(messages, askedBefore) && !workflow->newFormFlag()) {
            std::printf("saved %s\n", qPrintable(name));
            std::fflush(stdout);
        }
    }
    return 0;
}

int movePlaces(const QString& folder, int count)
{
    for (int i = 0; count == 0 || i < count; ++i) {
        test::FirstButtonAnswers messages(test::FirstButtonAnswers::Telling::OnStandardError);
        SystemClock clock;
        QtFileChoosers files;
        auto window = std::make_unique<MainWindow>(
            form8060_4(), Seams{messages, clock, ProgramFolder(folder), files});
        window->load();
        window->show();
        QApplication::processEvents();
        auto* sheet = window->findChild<Sheet*>(QStringLiteral("Sheet"));
        EntryBox& box = sheet->box(1);
        const int left = box.left() + 1;
        box.move(left, box.top());
        window->endProgram(MainWindow::Positions::Save);
        window.reset();
        std::printf("placed %d\n", left);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s <varnick|solbray|positions> <program folder> <tag> "
                     "<count>\n",
                     argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pinFontSubstitutions();
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const int count = std::atoi(argv[4]);
    if (std::strcmp(argv[1], "positions") == 0)
        return movePlaces(folder, count);
    const FormDefinition& form = std::strcmp(argv[1], "solbray") == 0 ? form8060_5() : form8060_4();
    return saveForms(form, folder, tag, count);
}
