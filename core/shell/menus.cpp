#include "core/shell/menus.h"

#include "core/definition/form_definition.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace formdesk {

namespace {

// The caption with `letter` (its first occurrence) as the mnemonic: Alt and
// the letter open the menu, the letter alone chooses the item in an open one.
QString withMnemonic(const QString& caption, QChar letter)
{
    QString marked = caption;
    const qsizetype at = marked.indexOf(letter);
    if (at >= 0)
        marked.insert(at, QLatin1Char('&'));
    return marked;
}

// What a screen reader says: the caption without its mnemonic's mark.
QString spoken(const QString& caption)
{
    QString text = caption;
    return text.remove(QLatin1Char('&')).trimmed();
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->setAccessibleName(spoken(caption));
    return menu;
}

template <typename MenuOrBar>
QAction* addItem(MenuOrBar* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// The desktop's usual keys for the commands. None is a key an entry box
// needs (a line and a block of lines take Ctrl+Home and Ctrl+End for
// themselves); F1 stays free for the help.
struct CommandKey {
    MenuCommand command;
    QKeyCombination keys;
};

constexpr CommandKey kCommandKeys[] = {
    {MenuCommand::NewForm, Qt::CTRL | Qt::Key_N},
    {MenuCommand::SaveForm, Qt::CTRL | Qt::Key_S},
    {MenuCommand::PrintForm, Qt::CTRL | Qt::Key_P},
    {MenuCommand::ExportPdf, Qt::CTRL | Qt::SHIFT | Qt::Key_E},
    {MenuCommand::ExitProgram, Qt::CTRL | Qt::Key_Q},
    {MenuCommand::FirstForm, Qt::ALT | Qt::Key_Home},
    {MenuCommand::LastForm, Qt::ALT | Qt::Key_End},
    {MenuCommand::PreviousForm, Qt::CTRL | Qt::Key_PageUp},
    {MenuCommand::NextForm, Qt::CTRL | Qt::Key_PageDown},
    {MenuCommand::FindForm, Qt::CTRL | Qt::Key_F},
};

} // namespace

QString Menus::padded(const QString& caption, int length)
{
    // A mnemonic's mark takes no place on screen.
    return caption.leftJustified(length + caption.count(QLatin1Char('&')), QLatin1Char(' '));
}

Menus::Menus(const MenuDef& menu, QMenuBar* bar, bool backsUpOffice)
{
    const auto item = [this](auto* menuOrBar, MenuCommand command, const QString& name,
                             const QString& caption) {
        actions_[static_cast<std::size_t>(command)] = addItem(menuOrBar, name, caption);
    };
    const auto marked = [](const char* caption, char letter) {
        return withMnemonic(QString::fromLatin1(caption), QLatin1Char(letter));
    };
    QMenu* file = addMenu(bar, QStringLiteral("FileMenu"), padded(marked("File", 'F'), 15));
    item(file, MenuCommand::NewForm, QStringLiteral("New"), marked("New Form", 'N'));
    item(file, MenuCommand::SaveForm, QStringLiteral("Save"), marked("Save Form", 'S'));
    item(file, MenuCommand::DeleteForm, QStringLiteral("DeleteForm"), marked("Delete Form", 'D'));
    // The printed pages as a file, to send or keep: an addition of this system.
    item(file, MenuCommand::ExportPdf, QStringLiteral("ExportPdf"),
         marked("Export as PDF...", 'E'));
    // The pages before the paper, and a printer of one's own: additions of
    // this system.
    item(file, MenuCommand::PrintPreview, QStringLiteral("PrintPreview"),
         marked("Print Preview", 'v'));
    item(file, MenuCommand::ChoosePrinter, QStringLiteral("ChoosePrinter"),
         marked("Choose Printer...", 'h'));
    // What may make the FAA return the paper, told before it goes out: an
    // addition of this system.
    item(file, MenuCommand::CheckForm, QStringLiteral("CheckForm"), marked("Check Form", 'C'));
    item(file, MenuCommand::CheckBeforePrinting, QStringLiteral("CheckBeforePrinting"),
         marked("Check Before Printing", 'B'));
    // The office's files as one moment of them, while the desks work: an
    // addition of this system.
    if (backsUpOffice)
        item(file, MenuCommand::BackUpOffice, QStringLiteral("BackUpOffice"),
             marked("Back Up Office...", 'U'));
    item(file, MenuCommand::ExitProgram, QStringLiteral("ExitProg"), marked("Exit", 'x'));

    const QString printCaption = padded(marked("Print", 'P'), 16);
    if (menu.printIsMenu) {
        QMenu* print = addMenu(bar, QStringLiteral("PrintMenu"), printCaption);
        item(print, MenuCommand::PrintForm, QStringLiteral("PrintForm"),
             withMnemonic(menu.printFormCaption, QLatin1Char('P')));
        if (menu.hasPrintSummary)
            item(print, MenuCommand::PrintSummary, QStringLiteral("PrintSummary"),
                 marked("Print Summary", 'S'));
    } else {
        item(bar, MenuCommand::PrintForm, QStringLiteral("PrintForm"), printCaption);
    }

    QMenu* show = addMenu(bar, QStringLiteral("ShowForms"), padded(marked("Show", 'S'), 17));
    item(show, MenuCommand::LastForm, QStringLiteral("LastForm"), marked("Last Form", 'L'));
    item(show, MenuCommand::PreviousForm, QStringLiteral("PreviousForm"), marked("Previous", 'P'));
    item(show, MenuCommand::NextForm, QStringLiteral("NextForm"), marked("Next", 'N'));
    item(show, MenuCommand::FirstForm, QStringLiteral("FirstForm"), marked("First Form", 'F'));
    if (menu.hasSearchByCertificate)
        item(show, MenuCommand::SearchByCertificate, QStringLiteral("SSN"),
             marked("By Certificate #", 'C'));
    // Any stored form by its applicant, number or date: an addition of this
    // system, last so that the items above keep their places.
    item(show, MenuCommand::FindForm, QStringLiteral("FindForm"), marked("Find Form...", 'i'));

    item(bar, MenuCommand::Setup, QStringLiteral("Setup"),
         withMnemonic(menu.setupCaption, QLatin1Char('u')));
    giveKeys();
}

void Menus::giveKeys()
{
    for (const CommandKey& key : kCommandKeys)
        if (QAction* command = action(key.command))
            command->setShortcut(QKeySequence(key.keys));
}

} // namespace formdesk
