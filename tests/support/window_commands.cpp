/*
 * Drives a main window in tests through its named parts. It triggers actions, clicks buttons,
 * waits for background work and reads or writes detail boxes, each step followed by event
 * processing so that its effects show before the test checks them.
 */
#include "support/window_commands.h"

#include "core/import/certificate_list.h"
#include "core/shell/record_workflow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace formdesk::test {

void runCommand(const QObject& window, const char* name)
{
    partOf<QAction>(window, name).trigger();
    QApplication::processEvents();
}

void waitForTheList(const QObject& window)
{
    const CertificateList& list = partOf<CertificateList>(window, "CertificateList");
    // qWaitFor keeps processing events while waiting; throwing stops the calling test with a
    // message.
    if (!QTest::qWaitFor([&list] { return !list.reading(); }, 30'000))
        throw std::runtime_error("the certificate list was not read within half a minute");
    QApplication::processEvents();
}

void waitForTheWholeFileCheck(const QObject& window)
{
    const RecordWorkflow& workflow = partOf<RecordWorkflow>(window, "RecordWorkflow");
    if (!QTest::qWaitFor([&workflow] { return !workflow.checkingWholeFile(); }, 30'000))
        throw std::runtime_error("the forms file was not checked within half a minute");
    QApplication::processEvents();
}

void clickButton(const QObject& window, const char* name)
{
    QTest::mouseClick(&partOf<QWidget>(window, name), Qt::LeftButton);
    QApplication::processEvents();
}

void saveForm(const QObject& window)
{
    // The Save command, then the button named Command3D1_3, in this order.
    runCommand(window, "Save");
    clickButton(window, "Command3D1_3");
}

namespace {

QWidget& detailsBox(const QObject& window, int box)
{
    // Box 3 is the part named "Text3_3".
    return partOf<QWidget>(window, qPrintable(QStringLiteral("Text3_%1").arg(box)));
}

} // namespace

QString detailsText(const QObject& window, int box)
{
    QWidget& widget = detailsBox(window, box);
    // A box is either a QLineEdit or a QPlainTextEdit; anything that is not a line edit is treated
    // as a plain text edit.
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        return line->text();
    return static_cast<QPlainTextEdit&>(widget).toPlainText();
}

void setDetailsText(const QObject& window, int box, const QString& text)
{
    QWidget& widget = detailsBox(window, box);
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        line->setText(text);
    else
        static_cast<QPlainTextEdit&>(widget).setPlainText(text);
}

} // namespace formdesk::test
