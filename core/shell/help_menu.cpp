/*
 * Builds the Help menu on the window's menu bar and opens what its two items show. The guide
 * window is created once with window_ as its parent and is shown again on later triggers. Each
 * About trigger opens a new box that deletes itself when closed. HelpMenu itself belongs to the
 * window through its QObject parent.
 */
#include "core/shell/help_menu.h"

#include "core/definition/form_definition.h"
#include "core/shell/about_box.h"
#include "core/shell/guide_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace formdesk {

namespace {

// A caption's accessible name is the caption without its mnemonic mark.
QString withoutMnemonic(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

QAction* addItem(QMenu& menu, const char* name, const QString& caption)
{
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

HelpMenu::HelpMenu(const FormDefinition& form, QMenuBar& bar, QWidget* window)
    : QObject(window), form_(form), window_(window)
{
    setObjectName(QStringLiteral("HelpMenuPart"));
    const QString caption = QStringLiteral("&Help");
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(QStringLiteral("HelpMenu"));
    // The menu and its menu-bar action both carry the name HelpMenu, so either can be found by it.
    menu->menuAction()->setObjectName(QStringLiteral("HelpMenu"));
    menu->setAccessibleName(withoutMnemonic(caption));
    QAction* guide = addItem(*menu, "Guide", QStringLiteral("&Examiner's Guide"));
    guide->setShortcut(QKeySequence::HelpContents);
    // F1 works wherever the focus is in the window, an entry box included.
    guide->setShortcutContext(Qt::WindowShortcut);
    // openGuide is private but can still be connected here, because connect is called from inside
    // the class.
    connect(guide, &QAction::triggered, this, &HelpMenu::openGuide);
    QAction* about = addItem(*menu, "About", QStringLiteral("&About ") + form_.programName);
    connect(about, &QAction::triggered, this, &HelpMenu::openAbout);
}

void HelpMenu::openGuide()
{
    // The window is made on first use. It has no delete-on-close attribute, so closing it only
    // hides it, and later opens show the same window.
    if (!guide_)
        guide_ = new GuideWindow(form_.programName, window_);
    guide_->showAndRaise();
}

void HelpMenu::openAbout()
{
    auto* box = new AboutBox(form_.programName, window_);
    // Each trigger makes a new box, and WA_DeleteOnClose frees it when it closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace formdesk
