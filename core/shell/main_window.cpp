#include "core/shell/main_window.h"

#include "core/import/certificate_picker.h"
#include "core/platform/fonts.h"
#include "core/platform/units.h"
#include "core/sheet/entry_rules.h"
#include "core/sheet/face_picture.h"
#include "core/sheet/position_table.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_layout.h"
#include "core/shell/load_steps.h"
#include "core/shell/menus.h"
#include "core/shell/record_display.h"
#include "core/definition/form_definition.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QScreen>

namespace formdesk {

MainWindow::MainWindow(const FormDefinition& form, Seams seams, QWidget* parent)
    : QMainWindow(parent), form_(form), seams_(std::move(seams)),
      config_(form, seams_.programFolder)
{
    buildWindow();
    wireMenus();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form_.caption);
    // No control box: no close, minimize or restore button. Exit is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(formFont(form_.windowFontPoints));

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("SheetArea"));
    setCentralWidget(area);
    sheet_ = new Sheet(form_, loadFacePicture(form_.front, seams_.programFolder.path()), area);
    picker_ = new CertificatePicker(form_, *sheet_);
    positions_ = std::make_unique<PositionTable>(seams_.programFolder, form_.positionTable,
                                                 form_.positionEntries);
    layout_ = new SheetLayout(form_, *sheet_, *positions_, seams_.clock, seams_.messages,
                              [this] { return config_.linkOn(); });
    entryRules_ =
        new EntryRules(form_, *sheet_, *picker_->combo(), store_, seams_.clock, seams_.messages);
    connect(entryRules_, &EntryRules::edited, this, [this] { editedFlag_ = 1; });
    area->installEventFilter(this);
    menus_ = std::make_unique<Menus>(form_.menu, menuBar());
}

void MainWindow::wireMenus()
{
    connect(menus_->action(QStringLiteral("ExitProg")), &QAction::triggered, this,
            &MainWindow::exitProgram);
}

void MainWindow::load()
{
    LoadSteps steps(config_);
    steps.run([this] { config_.openSetupTable(); });
    steps.run([this] { config_.moveToSetupRow(); });
    openDatabases(steps);
    steps.run([this] { picker_->loadCertificateList(store_); });
    if (!form_.sharesOfficeConfiguration) {
        move(0, 0);
        picker_->combo()->setEnabled(false);
        newFormFlag_ = 1;
    }
    tellProblems(steps.problems());
}

// The forms database and the office configuration; a form that shares the
// office configuration opens it from the Form 8060-4 database of the data
// folder and also opens that folder's set-up table.
void MainWindow::openDatabases(LoadSteps& steps)
{
    steps.run([this] {
        store_.formsDatabase = Database::open(config_.inDataFolder(form_.formsDatabase));
    });
    if (!form_.sharesOfficeConfiguration) {
        steps.run([this] {
            if (store_.formsDatabase)
                config_.openCompany(*store_.formsDatabase);
        });
        return;
    }
    steps.run(
        [this] { officeDatabase_ = Database::open(config_.inDataFolder(form_.officeDatabase)); });
    steps.run([this] {
        dataFolderSetup_ = Database::open(config_.inDataFolder(datafile::setup));
    });
    steps.run([this] {
        if (officeDatabase_)
            config_.openCompany(*officeDatabase_);
    });
    steps.run([this] {
        if (dataFolderSetup_)
            config_.openDataFolderSetup(*dataFolderSetup_);
    });
    newFormFlag_ = 1;
}

void MainWindow::tellProblems(const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    QString text = QStringLiteral("Some of the program's data could not be opened:\n\n");
    text += problems.join(QLatin1Char('\n'));
    if (!store_.formsDatabase)
        text += QStringLiteral("\n\nWithout the forms database %1 no form can be shown or saved.")
                    .arg(form_.formsDatabase);
    seams_.messages.ask(text, form_.caption, Buttons::Ok, Icon::Warning);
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
    if (event->type() == QEvent::WindowActivate && !(windowState() & Qt::WindowMaximized))
        maximize();
    return QMainWindow::event(event);
}

// The window's size as the layout pass reckons it: the client area plus the
// frame, title and menu around it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        const QSize client = centralWidget()->size();
        layout_->layOut(pixelsToTwips(client.width()) + 100, pixelsToTwips(client.height()) + 690);
    }
    return QMainWindow::eventFilter(watched, event);
}

// A request to close from outside (the desktop, a logout) is answered as the
// Exit command: asked when work would be lost.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ended_) {
        if (!confirmExit()) {
            event->ignore();
            return;
        }
        end();
    }
    event->accept();
}

void MainWindow::showRecord()
{
    if (store_.forms)
        formdesk::showRecord(form_, *sheet_, *picker_->combo(), *store_.forms, layout_->capsFlag());
}

bool MainWindow::confirmExit()
{
    if (newFormFlag_ != 1 && editedFlag_ != 1)
        return true;
    return seams_.messages.ask(QStringLiteral("OK to exit program?         "),
                               QStringLiteral("Unsaved data will be lost      "), Buttons::YesNo,
                               Icon::None) == Answer::Yes;
}

void MainWindow::exitProgram()
{
    if (confirmExit())
        unload();
}

void MainWindow::unload()
{
    end();
    close();
}

// The positions are saved, then the program ends; nothing of the form is kept.
void MainWindow::end()
{
    layout_->savePositionsAtEnd();
    ended_ = true;
    emit programEnded();
}

} // namespace formdesk
