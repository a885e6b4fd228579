/*
 * Builds the main window from the fixture's seams and starts it in stages, each start method
 * calling the next narrower one and then waiting for one more piece of background work.
 * startWhileTheFileIsChecked creates, loads, resizes, shows and handles events once;
 * startWhileTheListIsRead then waits for the whole-file check; start then also waits for the
 * certificate list.
 */
#include "support/window_fixture.h"

#include "core/import/certificate_list.h"
#include "core/shell/record_workflow.h"
#include "support/window_commands.h"

#include <QApplication>
#include <QTest>

namespace formdesk::test {

WindowFixture::WindowFixture(const FormDefinition& definition) : form(definition) {}

MainWindow& WindowFixture::create()
{
    window = std::make_unique<MainWindow>(
        form, Seams{messages, clock, ProgramFolder(folder.path()), files, &printers});
    // The hooks are set before load is called, so the list read and file check that load starts
    // already go through them.
    if (listSources)
        partOf<CertificateList>(*window, "CertificateList").openSourcesWith(listSources);
    if (wholeFileChecks)
        partOf<RecordWorkflow>(*window, "RecordWorkflow").checkWholeFileWith(wholeFileChecks);
    return *window;
}

MainWindow& WindowFixture::start()
{
    startWhileTheListIsRead();
    waitForTheList(*window);
    return *window;
}

MainWindow& WindowFixture::startWhileTheListIsRead()
{
    startWhileTheFileIsChecked();
    waitForTheWholeFileCheck(*window);
    return *window;
}

MainWindow& WindowFixture::startWhileTheFileIsChecked()
{
    create();
    window->load();
    // Narrower than 15000 twips, so the sheet scrolls both ways.
    window->resize(900, 700);
    window->show();
    QApplication::processEvents();
    return *window;
}

} // namespace formdesk::test
