#include "support/window_fixture.h"

#include <QApplication>
#include <QTest>

namespace formdesk::test {

WindowFixture::WindowFixture(const FormDefinition& definition) : form(definition) {}

MainWindow& WindowFixture::create()
{
    window = std::make_unique<MainWindow>(
        form, Seams{messages, clock, ProgramFolder(folder.path()), files, &printers});
    return *window;
}

MainWindow& WindowFixture::start()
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
