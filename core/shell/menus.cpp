#include "core/shell/menus.h"

#include "core/definition/form_definition.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace formdesk {

namespace {

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->setAccessibleName(caption.trimmed());
    return menu;
}

template <typename MenuOrBar>
QAction* addItem(MenuOrBar* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

QString Menus::padded(const QString& caption, int length)
{
    return caption.leftJustified(length, QLatin1Char(' '));
}

Menus::Menus(const MenuDef& menu, QMenuBar* bar)
{
    const auto item = [this](auto* menuOrBar, MenuCommand command, const QString& name,
                             const QString& caption) {
        actions_[static_cast<std::size_t>(command)] = addItem(menuOrBar, name, caption);
    };
    QMenu* file = addMenu(bar, QStringLiteral("FileMenu"), padded(QStringLiteral("File"), 15));
    item(file, MenuCommand::NewForm, QStringLiteral("New"), QStringLiteral("New Form"));
    item(file, MenuCommand::SaveForm, QStringLiteral("Save"), QStringLiteral("Save Form"));
    item(file, MenuCommand::DeleteForm, QStringLiteral("DeleteForm"),
         QStringLiteral("Delete Form"));
    // The printed pages as a file, to send or keep: an addition of this system.
    item(file, MenuCommand::ExportPdf, QStringLiteral("ExportPdf"),
         QStringLiteral("Export as PDF..."));
    // The pages before the paper, and a printer of one's own: additions of
    // this system.
    item(file, MenuCommand::PrintPreview, QStringLiteral("PrintPreview"),
         QStringLiteral("Print Preview"));
    item(file, MenuCommand::ChoosePrinter, QStringLiteral("ChoosePrinter"),
         QStringLiteral("Choose Printer..."));
    // What may make the FAA return the paper, told before it goes out: an
    // addition of this system.
    item(file, MenuCommand::CheckForm, QStringLiteral("CheckForm"), QStringLiteral("Check Form"));
    item(file, MenuCommand::CheckBeforePrinting, QStringLiteral("CheckBeforePrinting"),
         QStringLiteral("Check Before Printing"));
    item(file, MenuCommand::ExitProgram, QStringLiteral("ExitProg"), QStringLiteral("Exit"));

    const QString printCaption = padded(QStringLiteral("Print"), 16);
    if (menu.printIsMenu) {
        QMenu* print = addMenu(bar, QStringLiteral("PrintMenu"), printCaption);
        item(print, MenuCommand::PrintForm, QStringLiteral("PrintForm"), menu.printFormCaption);
        if (menu.hasPrintSummary)
            item(print, MenuCommand::PrintSummary, QStringLiteral("PrintSummary"),
                 QStringLiteral("Print Summary"));
    } else {
        item(bar, MenuCommand::PrintForm, QStringLiteral("PrintForm"), printCaption);
    }

    QMenu* show = addMenu(bar, QStringLiteral("ShowForms"), padded(QStringLiteral("Show"), 17));
    item(show, MenuCommand::LastForm, QStringLiteral("LastForm"), QStringLiteral("Last Form"));
    item(show, MenuCommand::PreviousForm, QStringLiteral("PreviousForm"),
         QStringLiteral("Previous"));
    item(show, MenuCommand::NextForm, QStringLiteral("NextForm"), QStringLiteral("Next"));
    item(show, MenuCommand::FirstForm, QStringLiteral("FirstForm"), QStringLiteral("First Form"));
    if (menu.hasSearchByCertificate)
        item(show, MenuCommand::SearchByCertificate, QStringLiteral("SSN"),
             QStringLiteral("By Certificate #"));

    item(bar, MenuCommand::Setup, QStringLiteral("Setup"), menu.setupCaption);
}

} // namespace formdesk
