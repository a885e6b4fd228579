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

QAction* addItem(QHash<QString, QAction*>& actions, QMenu* menu, const QString& name,
                 const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    actions.insert(name, action);
    return action;
}

} // namespace

QString Menus::padded(const QString& caption, int length)
{
    return caption.leftJustified(length, QLatin1Char(' '));
}

QAction* Menus::add(QMenuBar* bar, const QString& name, const QString& caption)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    actions_.insert(name, action);
    return action;
}

Menus::Menus(const MenuDef& menu, QMenuBar* bar)
{
    QMenu* file = addMenu(bar, QStringLiteral("FileMenu"), padded(QStringLiteral("File"), 15));
    addItem(actions_, file, QStringLiteral("New"), QStringLiteral("New Form"));
    addItem(actions_, file, QStringLiteral("Save"), QStringLiteral("Save Form"));
    addItem(actions_, file, QStringLiteral("DeleteForm"), QStringLiteral("Delete Form"));
    // The printed pages as a file, to send or keep: an addition of this system.
    addItem(actions_, file, QStringLiteral("ExportPdf"), QStringLiteral("Export as PDF..."));
    // What may make the FAA return the paper, told before it goes out: an
    // addition of this system.
    addItem(actions_, file, QStringLiteral("CheckForm"), QStringLiteral("Check Form"));
    addItem(actions_, file, QStringLiteral("CheckBeforePrinting"),
            QStringLiteral("Check Before Printing"))
        ->setCheckable(true);
    addItem(actions_, file, QStringLiteral("ExitProg"), QStringLiteral("Exit"));

    const QString printCaption = padded(QStringLiteral("Print"), 16);
    if (menu.printIsMenu) {
        QMenu* print = addMenu(bar, QStringLiteral("PrintMenu"), printCaption);
        addItem(actions_, print, QStringLiteral("PrintForm"), menu.printFormCaption);
        if (menu.hasPrintSummary)
            addItem(actions_, print, QStringLiteral("PrintSummary"),
                    QStringLiteral("Print Summary"));
    } else {
        add(bar, QStringLiteral("PrintForm"), printCaption);
    }

    QMenu* show = addMenu(bar, QStringLiteral("ShowForms"), padded(QStringLiteral("Show"), 17));
    addItem(actions_, show, QStringLiteral("LastForm"), QStringLiteral("Last Form"));
    addItem(actions_, show, QStringLiteral("PreviousForm"), QStringLiteral("Previous"));
    addItem(actions_, show, QStringLiteral("NextForm"), QStringLiteral("Next"));
    addItem(actions_, show, QStringLiteral("FirstForm"), QStringLiteral("First Form"));
    if (menu.hasSearchByCertificate)
        addItem(actions_, show, QStringLiteral("SSN"), QStringLiteral("By Certificate #"));

    add(bar, QStringLiteral("Setup"), menu.setupCaption);
}

} // namespace formdesk
