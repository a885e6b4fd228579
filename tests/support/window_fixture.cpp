#include "support/window_fixture.h"

#include <QApplication>
#include <QTest>

namespace formdesk::test {

WindowFixture::WindowFixture(const FormDefinition& definition) : form(definition) {}

MainWindow& WindowFixture::create()
{
    window = std::make_unique<MainWindow>(form, Seams{messages, clock, folder.path()});
    return *window;
}

MainWindow& WindowFixture::start()
{
    create();
    window->load();
    window->resize(1280, 1024);
    window->showMaximized();
    QApplication::processEvents();
    return *window;
}

} // namespace formdesk::test
