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
#include "core/shell/record_workflow.h"
#include "forms/forms.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

using namespace formdesk;

// Answers every message as its first button and says so on stderr: a
// message during a save means the save did not go through cleanly.
class AnswerAndTell final : public MessageBoxes {
public:
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon) override
    {
        ++asked_;
        std::fprintf(stderr, "message: %s | %s\n", qPrintable(title), qPrintable(text));
        std::fflush(stderr);
        switch (buttons) {
        case Buttons::YesNo:
        case Buttons::RepairNowNotNow: return Answer::Yes;
        case Buttons::OkCancel:
        case Buttons::Ok: return Answer::Ok;
        }
        return Answer::Ok;
    }
    int asked() const { return asked_; }

private:
    int asked_ = 0;
};

void trigger(QWidget& window, const char* action)
{
    window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QApplication::processEvents();
}

// The boxes a save needs; every one carries the form's name, so that a test
// can tell a whole form from a half-written one.
void fill(const FormDefinition& form, Sheet& sheet, const QString& name)
{
    sheet.box(1).setText(name);
    sheet.box(2).setText(name + QStringLiteral(" street"));
    sheet.box(3).setText(name + QStringLiteral(" town"));
    if (form.hasCertificateBox) {
        sheet.box(0).setText(QStringLiteral("2468013"));
        for (int box = 6; box <= 11; ++box)
            sheet.box(box).setText(QStringLiteral("v%1").arg(box));
        sheet.box(5).setText(QStringLiteral("03-04-1998"));
        sheet.box(12).setText(QStringLiteral("Private Pilot Airplane"));
        sheet.box(13).setText(name + QStringLiteral(" ratings"));
        sheet.box(17).setText(QStringLiteral("J. Doe"));
        sheet.box(18).setText(QStringLiteral("ABCD123"));
    } else {
        for (int box = 9; box <= 11; ++box)
            sheet.box(box).setText(QStringLiteral("v%1").arg(box));
        sheet.box(8).setText(QStringLiteral("Cessna 172"));
        sheet.box(12).setText(QStringLiteral("Private Pilot"));
        sheet.box(13).setText(name + QStringLiteral(" reasons"));
        sheet.box(15).setText(QStringLiteral("J. Doe"));
        sheet.box(16).setText(QStringLiteral("ABCD123"));
    }
    // The date of the test, which the log row takes.
    sheet.box(form.activityKey.examDateBox)
        .setText(QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
}

int saveForms(const FormDefinition& form, const QString& folder, const QString& tag, int count)
{
    AnswerAndTell messages;
    SystemClock clock;
    QtFileChoosers files;
    MainWindow window(form, Seams{messages, clock, ProgramFolder(folder), files});
    window.load();
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    auto* sheet = window.findChild<Sheet*>(QStringLiteral("Sheet"));
    auto* workflow = window.findChild<RecordWorkflow*>(QStringLiteral("RecordWorkflow"));
    auto* panelSave = window.findChild<QWidget*>(QStringLiteral("Command3D1_3"));
    if (!sheet || !workflow || !panelSave)
        return 2;
    for (int i = 0; count == 0 || i < count; ++i) {
        const QString name = QStringLiteral("Loop, %1 %2").arg(tag).arg(i);
        trigger(window, "New");
        fill(form, *sheet, name);
        const int askedBefore = messages.asked();
        trigger(window, "Save");
        QTest::mouseClick(panelSave, Qt::LeftButton);
        QApplication::processEvents();
        if (messages.asked() == askedBefore && workflow->newFormFlag() == 0) {
            std::printf("saved %s\n", qPrintable(name));
            std::fflush(stdout);
        }
    }
    return 0;
}

int movePlaces(const QString& folder, int count)
{
    for (int i = 0; count == 0 || i < count; ++i) {
        AnswerAndTell messages;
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
