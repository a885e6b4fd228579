/*
 * Builds the working window: a client area holding the sheet and a news bar, then one object per
 * part, each constructed after the parts it takes by reference, then the signal links and guarded
 * menu commands between them. The constructor must run buildParts before connectParts, because the
 * connections dereference the menus, printing and panel pointers. After construction, load opens
 * the data while background work is held until the first paint. Every way out (the Exit command, a
 * close request from outside, a failed load) ends in endProgram, whose ended_ flag makes a second
 * call do nothing and lets closeEvent accept without asking.
 */
#include "core/shell/main_window.h"

#include "core/activity/activity_summary.h"
#include "core/activity/details_panel.h"
#include "core/db/command_guard.h"
#include "core/definition/form_definition.h"
#include "core/import/application_import.h"
#include "core/import/certificate_list.h"
#include "core/import/certificate_number_panel.h"
#include "core/import/certificate_picker.h"
#include "core/platform/fonts.h"
#include "core/platform/units.h"
#include "core/platform/window_shown.h"
#include "core/setup/config_store.h"
#include "core/sheet/entry_rules.h"
#include "core/sheet/face_picture.h"
#include "core/sheet/position_table.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "core/shell/find_form.h"
#include "core/shell/form_advice.h"
#include "core/shell/help_menu.h"
#include "core/shell/menus.h"
#include "core/shell/navigation.h"
#include "core/shell/news_bar.h"
#include "core/shell/office_backup_item.h"
#include "core/shell/print_commands.h"
#include "core/shell/record_commands.h"
#include "core/shell/record_workflow.h"
#include "core/shell/setup_link.h"
#include "core/shell/sheet_area.h"
#include "core/shell/startup_load.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>
#include <type_traits>
#include <utility>

namespace formdesk {

MainWindow::MainWindow(const FormDefinition& form, Seams seams, QWidget* parent)
    : QMainWindow(parent), form_(form), seams_(std::move(seams))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form_.caption);
    // No control box: no close, minimize or restore button. Exit is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(formFont(form_.windowFontPoints));
    buildParts();
    connectParts();
}

MainWindow::~MainWindow() = default;

// The client area: the sheet, and below it the bar of news from work behind
// the window, which takes room from the sheet only while it tells something.
void MainWindow::buildClientArea()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    sheetArea_ = new SheetArea(client);
    // Stretch 1 gives the sheet area all spare height; the news bar, at stretch 0, keeps only its
    // own size.
    column->addWidget(sheetArea_, 1);
    news_ = new NewsBar(client);
    column->addWidget(news_);
    setCentralWidget(client);
}

void MainWindow::buildParts()
{
    buildClientArea();
    SheetArea* area = sheetArea_;
    config_ = new ConfigStore(form_, seams_.programFolder, this);
    sheet_ = new Sheet(form_, loadFacePicture(form_.front, seams_.programFolder.path()), area);
    picker_ = new CertificatePicker(form_, *sheet_);
    // The position table must exist before the layout, which keeps a reference to it.
    positions_ = std::make_unique<PositionTable>(seams_.programFolder, form_.positionTable,
                                                 form_.positionEntries);
    // Link state is read through the lambda at each call, so a later change in the configuration
    // is seen without rebuilding the layout.
    layout_ = new SheetLayout(form_, *sheet_, *positions_, seams_.clock, seams_.messages,
                              [this] { return config_->linkOn(); });
    workflow_ =
        new RecordWorkflow(form_, *config_, *sheet_, *picker_, *layout_, seams_.messages, this);
    list_ = new CertificateList(
        form_, *sheet_, *picker_, *workflow_, *layout_,
        Form8710Link{[this] { return config_->linkOn(); }, [this] { return config_->path8710(); }},
        *news_, font(), this);
    startup_ = std::make_unique<StartupLoad>(form_, seams_,
                                             StartupParts{*config_, *workflow_, *list_, *news_});
    navigation_ = new Navigation(*workflow_, *picker_, *list_, seams_.messages, this);
    // The details panel is built before the record commands and the printing, both of which take
    // it by reference.
    buildDetailsPanel();
    buildRecordCommands();
    find_ = new FindForm(form_, *workflow_, *navigation_, seams_.messages, this);
    // Without this menu item the panel stays nullptr, and connectParts wires the search only when
    // it exists.
    if (form_.menu.hasSearchByCertificate)
        numberPanel_ = new CertificateNumberPanel(this, seams_.messages,
                                                  [this] { return workflow_->records(); });
    entryRules_ = new EntryRules(form_, *sheet_, *workflow_, seams_.clock, seams_.messages);
    buildPrinting();
    // The Back Up Office item is built only for a form whose set-up dialog edits office settings.
    menus_ = std::make_unique<Menus>(form_.menu, menuBar(),
                                     form_.setupDialog == SetupDialogKind::EditsOfficeSettings);
    new HelpMenu(form_, *menuBar(), this);
    setup_ =
        new SetupLink(form_, *this, {*config_, *sheet_, *layout_, *positions_, *workflow_}, seams_);
}

void MainWindow::buildPrinting()
{
    printing_ = std::make_unique<PrintCommands>(
        form_, seams_,
        PrintCommands::Parts{*sheet_, *details_, [this] { return workflow_->hasUnsavedWork(); },
                             [this] { return config_->inDataFolder(datafile::activityLog); }},
        *this);
}

// The details panel lies on the sheet and scrolls with it, or on the window,
// as the form has it, at the same place.
void MainWindow::buildDetailsPanel()
{
    const QPoint place(2025, 915);
    // Both branches are cast to QWidget* so the conditional has one type; the panel's parent
    // decides whether it scrolls with the sheet picture.
    QWidget* holder = form_.detailsPanel.onSheet ? static_cast<QWidget*>(sheet_->picture())
                                                 : static_cast<QWidget*>(this);
    details_ = new DetailsPanel(holder, form_.detailsPanel, place);
}

void MainWindow::buildRecordCommands()
{
    commands_ =
        new RecordCommands(form_, {*workflow_, *sheet_, *picker_, *list_, *navigation_, *details_},
                           {[this] { return config_->inDataFolder(datafile::activityLog); },
                            [this] { return config_->linkOn(); }},
                           seams_.clock, seams_.messages, this);
}

void MainWindow::connectParts()
{
    // The typing rules see a key before the layout does: a key they use up
    // (Enter, a mark) moves nothing in adjustment mode.
    sheet_->listen(*entryRules_);
    sheet_->listen(*layout_);
    connect(list_, &CertificateList::storedFormChosen, workflow_, &RecordWorkflow::showStoredForm);
    connect(list_, &CertificateList::refilled, workflow_, &RecordWorkflow::startNewForm);
    // Parented to the window and kept in no member; it reaches the details panel, the print
    // setting and a new form only through these callbacks.
    new ApplicationImport(form_, *list_, *sheet_, *picker_,
                          {[this](int box, const QString& text) { details_->setText(box, text); },
                           [this] { return config_->examinePrint(); },
                           [this] { workflow_->startNewForm(); }},
                          seams_.clock, seams_.messages, this);
    // Any edit the typing rules report marks the shown form as edited.
    connect(entryRules_, &EntryRules::edited, workflow_,
            [this] { workflow_->setEditedFlag(true); });
    // Each resize of the sheet area reruns the layout pass.
    connect(sheetArea_, &SheetArea::resized, this, &MainWindow::layOutSheet);
    // Every command runs guarded: a failure of the office server or a data
    // file is told, and the window goes on.
    const CommandGuard guard(seams_.messages, form_.caption);
    // The wrapper picks its call at compile time: a lambda taking no arguments is called as it is,
    // while a member pointer is invoked on the receiver. For example, &Navigation::firstForm is
    // not invocable alone, so std::invoke(handler, navigation_) calls navigation_->firstForm().
    const auto command = [this, guard](MenuCommand which, auto* receiver, auto handler) {
        guard.connect(menus_->action(which), &QAction::triggered, receiver, [receiver, handler] {
            if constexpr (std::is_invocable_v<decltype(handler)>)
                handler();
            else
                std::invoke(handler, receiver);
        });
    };
    command(MenuCommand::ExitProgram, this, &MainWindow::exitProgram);
    command(MenuCommand::FirstForm, navigation_, &Navigation::firstForm);
    command(MenuCommand::LastForm, navigation_, &Navigation::lastForm);
    command(MenuCommand::NextForm, navigation_, &Navigation::nextForm);
    command(MenuCommand::PreviousForm, navigation_, &Navigation::previousForm);
    command(MenuCommand::NewForm, commands_, &RecordCommands::newForm);
    command(MenuCommand::SaveForm, commands_, &RecordCommands::saveCommand);
    command(MenuCommand::DeleteForm, commands_, &RecordCommands::deleteForm);
    command(MenuCommand::PrintForm, this, [this] { printing_->print(); });
    command(MenuCommand::ExportPdf, this, [this] { printing_->exportPdf(); });
    command(MenuCommand::PrintPreview, this, [this] {
        // A print chosen from the preview triggers the PrintForm action, so it runs through the
        // same guarded command as the menu item.
        printing_->preview([this] { menus_->action(MenuCommand::PrintForm)->trigger(); });
    });
    command(MenuCommand::ChoosePrinter, this, [this] { printing_->choosePrinter(); });
    command(MenuCommand::CheckForm, &printing_->advice(), &FormAdvice::checkForm);
    // The action exists only when Menus was built with backsUpOffice, so the backup item is
    // created only then.
    if (QAction* backUp = menus_->action(MenuCommand::BackUpOffice))
        command(MenuCommand::BackUpOffice, new OfficeBackupItem(*this, *config_, seams_, *backUp),
                &OfficeBackupItem::start);
    printing_->advice().followSetting(*menus_->action(MenuCommand::CheckBeforePrinting));
    // With no summary the PrintSummary action, if any, is left unconnected.
    if (ActivitySummary* summary = printing_->summary())
        command(MenuCommand::PrintSummary, summary, &ActivitySummary::open);
    command(MenuCommand::Setup, setup_, &SetupLink::open);
    command(MenuCommand::FindForm, find_, &FindForm::start);
    // Saving or deleting a form tells Find Form that the stored forms changed.
    connect(commands_, &RecordCommands::storedFormsChanged, find_, &FindForm::storedFormsChanged);
    if (numberPanel_) {
        command(MenuCommand::SearchByCertificate, this, [this] {
            // The panel opens only when the table has rows and any new form has been given up
            // after the question.
            if (navigation_->maySearchByCertificate())
                numberPanel_->open();
        });
        // Showing the found form runs through the guard, so a database failure is told and the
        // window goes on.
        guard.connect(numberPanel_, &CertificateNumberPanel::found, workflow_,
                      [this] { workflow_->showStoredForm(); });
    }
}

// The layout pass reckons with the window's outer size: the client area plus
// the frame, title and menu around it.
void MainWindow::layOutSheet()
{
    const QSize client = sheetArea_->size();
    // Client pixels are converted to twips and the fixed frame allowances are added to give the
    // outer size.
    layout_->layOut(pixelsToTwips(client.width()) + kWindowFrameWidth,
                    pixelsToTwips(client.height()) + kWindowFrameHeight);
}

void MainWindow::load()
{
    // Background work waits until event() sees the window paint.
    windowShown::holdBackgroundWork();
    if (!startup_->openData()) {
        // A failed open ends the program without saving positions.
        endProgram(Positions::Discard);
        return;
    }
    if (form_.startsAtTopLeft) {
        move(0, 0);
        // The picker is disabled when the form starts at the top left.
        picker_->setEnabled(false);
    }
    startup_->tellWhatItMet();
}

bool MainWindow::loadSetupDialog()
{
    return setup_->loadAtStart();
}

void MainWindow::maximize()
{
    // Without a window manager the maximized state alone does not size the
    // window: give it the screen's available area as well.
    if (QScreen* shown = screen())
        setGeometry(shown->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool MainWindow::event(QEvent* event)
{
    // Paint events release background work held back by load.
    if (event->type() == QEvent::Paint)
        windowShown::releaseBackgroundWork();
    // Any activation while not maximized maximizes again, so the window never stays at another
    // size.
    if (event->type() == QEvent::WindowActivate && !(windowState() & Qt::WindowMaximized))
        maximize();
    return QMainWindow::event(event);
}

// A request to close from outside (the desktop, a logout) is answered as the
// Exit command: asked when work would be lost.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // ended_ is set when endProgram's own close() lands here; that close is accepted without a
    // question.
    if (!ended_) {
        // The exit question comes first; a no, or a showing set-up dialog that unload waits for,
        // keeps the window open.
        if (!confirmExit() || setupDialogHoldsUnload()) {
            event->ignore();
            return;
        }
        endProgram(Positions::Save);
    }
    event->accept();
}

bool MainWindow::confirmExit()
{
    // With no unsaved work the exit goes ahead without a question.
    if (!workflow_->hasUnsavedWork())
        return true;
    return seams_.messages.ask(QStringLiteral("OK to exit program?         "),
                               QStringLiteral("Unsaved data will be lost      "), Buttons::YesNo,
                               Icon::None) == Answer::Yes;
}

void MainWindow::exitProgram()
{
    // A no leaves everything as it was; unload can still refuse while the set-up dialog shows.
    if (confirmExit())
        unload();
}

bool MainWindow::setupDialogHoldsUnload() const
{
    // setupDialog_ stays null until setSetupDialog is called, and then nothing is held.
    return form_.unloadWaitsForSetupDialog && setupDialog_ && setupDialog_->isVisible();
}

void MainWindow::unload()
{
    if (setupDialogHoldsUnload())
        return;
    endProgram(Positions::Save);
}

// The positions are saved as the layout decides (or not at all), then the
// program ends; nothing of the form is kept.
void MainWindow::endProgram(Positions positions)
{
    // A second call is ignored, so positions are saved and programEnded emitted at most once.
    if (ended_)
        return;
    if (positions == Positions::Save)
        layout_->savePositionsAtEnd();
    // The flag is set before close() so that closeEvent accepts at once instead of asking again.
    ended_ = true;
    emit programEnded();
    close();
}

} // namespace formdesk
