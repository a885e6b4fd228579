/*
 * Builds and runs the set-up window. The constructor lays out every control in twips, and load
 * reads the set-up row and opens the dialog's own connection through a fresh LoadSteps. open and
 * activate show the dialog over a disabled main window, and exitSetup hands the boxes' values to
 * ExitSteps and acts on its outcome. Two flags stand between the controls and the host: filling_
 * is set while the code itself fills the offset boxes and the caps tick, and ready_ once activate
 * has run, so that only the user's edits reach the host.
 */
#include "core/setup/setup_dialog.h"

#include "core/db/command_guard.h"
#include "core/db/db_error.h"
#include "core/definition/form_definition.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/platform/numbers.h"
#include "core/platform/placed_widgets.h"
#include "core/setup/config_store.h"
#include "core/setup/drive_list.h"
#include "core/setup/exit_steps.h"
#include "core/setup/folder_list.h"
#include "core/setup/folder_lister.h"
#include "core/setup/load_steps.h"
#include "core/setup/setup_host.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

namespace formdesk {

namespace {

// Text colours: black for enabled controls, light grey for the disabled lists, grey for the
// disabled folder label and examiner tick, blue for the help text; light grey also fills the help
// well.
const QColor kBlack(0, 0, 0);
const QColor kLightGrey(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kHelpBlue(0, 0, 255);

// Returns the widget it names, so that creation and naming fit in one expression.
template <typename Widget> Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A 3D frame with its caption and the borderless box inside it.
QLineEdit* framedBox(QWidget* client, const QString& frameName, const QString& caption,
                     const QString& boxName, const TwipsRect& frame, const TwipsRect& box)
{
    auto* group = named(new QGroupBox(caption, client), frameName);
    placeWidget(*group, frame);
    auto* edit = named(new QLineEdit(group), boxName);
    // The box has no label of its own, so screen readers get the frame's caption.
    edit->setAccessibleName(caption);
    // The group box draws the frame, and the box's coordinates are relative to it.
    edit->setFrame(false);
    placeWidget(*edit, box);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption,
                    const TwipsRect& at)
{
    auto* check = named(new QCheckBox(caption, parent), name);
    check->setAccessibleName(caption);
    placeWidget(*check, at);
    return check;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top)
{
    return named(placedLabel(parent, caption, left, top), name);
}

// Every colour group is set, Disabled included, so the chosen grey shows on a disabled control
// instead of the style's own disabled colour.
void paintText(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(group, role, color);
    widget.setPalette(palette);
}

int twipsOfText(const QString& text)
{
    return roundHalfEven(numericValue(text));
}

} // namespace

SetupDialog::SetupDialog(const FormDefinition& form, ConfigStore& config, SetupHost& host,
                         MessageBoxes& messages, const FileChoosers& files)
    : form_(form), config_(config), host_(host), messages_(messages), office_(form)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Set-up"));
    setAccessibleName(QStringLiteral("Set-up"));
    // No minimise, maximise or close button: Exit is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(formFont(7.8));
    // The lister must exist before buildControls, which hands it to the drive and folder lists; as
    // a child of the dialog it goes with it.
    lister_ = new FolderLister(files, this);
    buildControls();
    connectControls();
}

SetupDialog::~SetupDialog() = default;

void SetupDialog::buildControls()
{
    auto* exit = menuBar()->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("ExitSetup"));
    CommandGuard(messages_, form_.caption).connect(exit, &QAction::triggered, this, [this] {
        exitSetup();
    });

    auto* client = new QWidget(this);
    setCentralWidget(client);
    name_ = framedBox(client, QStringLiteral("Frame3D1"), QStringLiteral("Company Name"),
                      QStringLiteral("Text1"), {195, 0, 6870, 540}, {75, 240, 6750, 255});
    phone_ = framedBox(client, QStringLiteral("Frame3D2"),
                       QStringLiteral("Phone Number (Do not precede with 1)"),
                       QStringLiteral("Text2"), {180, 540, 3630, 540}, {60, 240, 3525, 255});
    dataPath_ = framedBox(client, QStringLiteral("Frame3D3"), QStringLiteral("Path to Data"),
                          QStringLiteral("Text4"), {165, 1080, 6915, 540}, {60, 240, 6810, 255});

    auto* linkFrame = named(new QFrame(client), QStringLiteral("Frame3D4"));
    linkFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    placeWidget(*linkFrame, {135, 1875, 6945, 2760});
    link_ =
        checkBox(linkFrame, QStringLiteral("Check3D1"),
                 QStringLiteral("Integrate with Form 8710-1 for Windows"), {105, -45, 3945, 360});
    folderLabel_ = named(
        new QLabel(QStringLiteral("Select Drive and Subdirectory of Form 8710 data"), linkFrame),
        QStringLiteral("Label1"));
    placeWidget(*folderLabel_, {135, 390, 4230, 225});
    drives_ = new DriveList(*lister_, linkFrame);
    placeWidget(*drives_, {120, 675, 3450, 315});
    // Both lists share the one lister; connectControls makes a chosen drive open in the folder
    // list.
    folders_ = new FolderList(*lister_, linkFrame);
    placeWidget(*folders_, {3750, 675, 3120, 1605});
    examiner_ = checkBox(linkFrame, QStringLiteral("Check3D2"),
                         QStringLiteral("Fill in Examiner section with data from the 8710"),
                         {120, 2385, 4605, 285});

    QFrame* helpFrame = sunkenWell(client, QStringLiteral("Frame3D5"), {135, 4515, 6945, 825});
    helpFrame->setAutoFillBackground(true);
    QPalette grey = helpFrame->palette();
    grey.setColor(QPalette::Window, kLightGrey);
    helpFrame->setPalette(grey);
    auto* help = named(
        new QLabel(QStringLiteral("Integration with Form 8710-1 allows the Form 8060-4 to be "
                                  "semi-completed by selecting a certificate number from the "
                                  "pull-down list in box III.  The last entered Form 8710s are "
                                  "shown at the top of the list."),
                   helpFrame),
        QStringLiteral("Label2"));
    placeWidget(*help, {120, 150, 6765, 660});
    help->setAlignment(Qt::AlignCenter);
    help->setWordWrap(true);
    paintText(*help, kHelpBlue);

    adjustments_ = checkBox(
        client, QStringLiteral("Check1"),
        QStringLiteral("Allow Text position adjustments (uncheck to save current position)"),
        {150, 5460, 6075, 315});

    // The offset row adds 900 twips to the client's height: 5880 without it and 6780 with it.
    int clientHeight = 5880;
    if (form_.hasSetupOffsets) {
        buildOffsetControls(client);
        clientHeight = 6780;
    }
    if (form_.setupDialog == SetupDialogKind::ShowsOfficeSettings) {
        // The office values are the other program's to change.
        for (QLineEdit* box : {name_, phone_, dataPath_})
            box->setEnabled(false);
    }
    // The twips rectangle gives the client's fixed size and the window's place; adjustSize then
    // fits the window to the menu bar and the client.
    const QRect window = pixelRect({2028, 1776, 7200, clientHeight});
    client->setFixedSize(window.size());
    move(window.topLeft());
    adjustSize();
}

void SetupDialog::buildOffsetControls(QWidget* client)
{
    label(client, QStringLiteral("Label3"), QStringLiteral("Checkboxes"), 1185, 5880);
    auto* caps =
        label(client, QStringLiteral("Label4"), QStringLiteral("Save Entry in CAPS"), 4140, 5865);
    caps->setWordWrap(true);
    placeWidget(*caps, {4140, 5865, 1035, 390});
    const struct {
        const char* caption;
        int left;
    } headings[] = {{"Top", 405}, {"Left", 1545}, {"Right", 2715}, {"Form Rt Margin", 5730}};
    // Label3 and Label4 are taken above, so the four headings become Label5 to Label8.
    int number = 5;
    for (const auto& heading : headings)
        label(client, QStringLiteral("Label%1").arg(number++), QString::fromLatin1(heading.caption),
              heading.left, 6105);

    const auto offsetBox = [client](const QString& name, const QString& caption,
                                    const TwipsRect& at) {
        auto* box = named(new QLineEdit(client), name);
        box->setAccessibleName(caption);
        placeWidget(*box, at);
        return box;
    };
    // Only a form with set-up offsets has these boxes. A null top_ is how connectControls, load
    // and activate tell that they are absent.
    top_ = offsetBox(QStringLiteral("Text5_0"), QStringLiteral("Top"), {150, 6330, 810, 330});
    lefts_[0] =
        offsetBox(QStringLiteral("Text6_0"), QStringLiteral("Left"), {1305, 6330, 855, 345});
    lefts_[1] =
        offsetBox(QStringLiteral("Text6_1"), QStringLiteral("Right"), {2520, 6330, 855, 345});
    lefts_[2] = offsetBox(QStringLiteral("Text6_2"), QStringLiteral("Form Rt Margin"),
                          {5865, 6345, 1035, 345});
    // The caps box has no caption, its heading being Label4, so its accessible name is given
    // separately.
    capitals_ = checkBox(client, QStringLiteral("Check2"), QString(), {4395, 6345, 270, 270});
    capitals_->setAccessibleName(QStringLiteral("Save Entry in CAPS"));
}

void SetupDialog::connectControls()
{
    connect(adjustments_, &QCheckBox::toggled, this,
            [this](bool ticked) { host_.showAdjustmentLabels(ticked); });
    connect(link_, &QCheckBox::clicked, this,
            [this](bool ticked) { enableForm8710Controls(ticked, true); });
    connect(drives_, &DriveList::driveChosen, folders_, &FolderList::openDrive);
    // Without offset controls there is nothing more to connect.
    if (!top_)
        return;
    connect(capitals_, &QCheckBox::toggled, this, [this](bool ticked) {
        // Ticks made by load, or before activate has run, are not written to the host.
        if (ready_ && !filling_)
            host_.setCapsFlag(ticked ? 1 : 0);
    });
    connect(top_, &QLineEdit::textChanged, this, &SetupDialog::offsetTopChanged);
    for (QLineEdit* box : lefts_)
        connect(box, &QLineEdit::textChanged, this, &SetupDialog::offsetLeftsChanged);
}

void SetupDialog::load()
{
    try {
        // Kept so that, at exit, endIfChangesNeedIt can compare with the data folder this load
        // started on; a folder that cannot be read counts as empty.
        dataFolderInEffect_ = config_.dataFolder();
    } catch (const DbError&) {
        dataFolderInEffect_.clear();
    }
    // A new LoadSteps for each load starts with no told files, no declines and no quit choice.
    steps_ = std::make_unique<LoadSteps>(config_, messages_);
    // The dialog only reports damaged files; it never repairs them.
    steps_->leaveDamagedFiles();
    steps_->openSetupRow();
    // When the user chose to quit, openConnection has already hidden the dialog and asked the host
    // to quit.
    if (!openConnection())
        return;
    fillBoxes();
    tellLoadProblems();
    if (top_) {
        // filling_ keeps the toggled handler from writing the caps flag back to the host.
        filling_ = true;
        capitals_->setChecked(host_.capsFlag() == 1);
        filling_ = false;
        fillOffsets();
    }
    showFolders();
    // A form that starts through this dialog opens it right away while no 8710 path is stored.
    if (form_.start == StartVariant::ThroughSetupDialog && config_.path8710().isEmpty())
        open();
}

// A data folder that cannot be reached, or lacks its forms database, is not
// swapped for the program folder in silence: the user chooses, and the
// program folder, when chosen, serves the dialog's connection only. False
// when the user chose to quit.
bool SetupDialog::openConnection()
{
    QString folder;
    steps_->run([this, &folder] { folder = config_.dataFolder(); });
    // An empty folder means reading it failed and was reported; the dialog then has no connection
    // but still counts as opened. runConnecting may replace folder with the program's data folder
    // for this connection only.
    if (!folder.isEmpty())
        steps_->runConnecting(folder, [this, &folder] { office_.open(folder); });
    if (!steps_->quitChosen())
        return true;
    hide();
    host_.quitProgram();
    return false;
}

void SetupDialog::fillBoxes()
{
    OfficeValues values;
    // A failed read leaves the values empty and false.
    steps_->run([this, &values] { values = office_.values(); });
    name_->setText(values.name);
    phone_->setText(values.phone);
    const QString dataPath = config_.storedDataPath();
    // An empty stored path is shown as the program folder's data folder.
    dataPath_->setText(dataPath.isEmpty() ? config_.programFolder().asDataFolder() : dataPath);
    link_->setChecked(values.kestmore);
    examiner_->setChecked(values.examinePrint);
    // Without the office configuration there is no link to set.
    if (form_.sharesOfficeConfiguration && !office_.hasCompany())
        link_->setEnabled(false);
}

void SetupDialog::fillOffsets()
{
    filling_ = true;
    top_->setText(QString::number(host_.checkBoxTop()));
    lefts_[0]->setText(QString::number(host_.checkBoxLeft(0)));
    lefts_[1]->setText(QString::number(host_.checkBoxLeft(1)));
    lefts_[2]->setText(QString::number(host_.rightMargin()));
    filling_ = false;
}

// Without a stored folder the lists start at the program folder.
void SetupDialog::showFolders()
{
    const QString stored = config_.path8710();
    const QString folder = stored.isEmpty() ? config_.programFolder().path() : stored;
    drives_->showDriveOf(folder);
    // The folder list opens on the drive that the drive list settled on for that folder.
    folders_->open(folder, drives_->drive());
}

// What this load has met since it last told, as start-up tells it: each file
// once, what later steps meet in a file already told follows from the first
// problem.
void SetupDialog::tellLoadProblems()
{
    // takeProblems empties the list, so a later call tells only what came up since.
    const QStringList problems = steps_->takeProblems();
    if (problems.isEmpty())
        return;
    messages_.ask(QStringLiteral("The settings could not all be read:\n%1")
                      .arg(problems.join(QStringLiteral("\n\n"))),
                  QStringLiteral("Set-up"), Buttons::Ok, Icon::Warning);
}

void SetupDialog::open()
{
    // The main window stays disabled until exitSetup enables it or returns to it.
    host_.enableMainWindow(false);
    show();
    activate();
}

void SetupDialog::activate()
{
    raise();
    activateWindow();
    // Only a change of state writes or empties the labels: opening the dialog
    // again leaves the boxes of the form on the screen as they are.
    adjustments_->setChecked(host_.adjustmentMode());
    if (top_)
        fillOffsets();
    // Each showing adds a missing office row or a blank telephone number, and tells any problem it
    // met.
    steps_->run([this] { office_.addMissingRow(); });
    tellLoadProblems();
    // Passing false keeps the examiner tick when the dialog is shown again; only the user
    // unticking the link clears it.
    enableForm8710Controls(link_->isChecked(), false);
    // Set last, so the fills above do not reach the host.
    ready_ = true;
    name_->setFocus();
}

void SetupDialog::enableForm8710Controls(bool on, bool clearExaminer)
{
    // The casts give the initializer list one element type.
    for (QWidget* list : {static_cast<QWidget*>(drives_), static_cast<QWidget*>(folders_)}) {
        list->setEnabled(on);
        paintText(*list, on ? kBlack : kLightGrey);
    }
    paintText(*folderLabel_, on ? kBlack : kGrey);
    if (!on && clearExaminer)
        examiner_->setChecked(false);
    examiner_->setEnabled(on);
    paintText(*examiner_, on ? kBlack : kGrey);
}

void SetupDialog::offsetTopChanged()
{
    if (ready_ && !filling_)
        host_.setCheckBoxTop(twipsOfText(top_->text()));
}

void SetupDialog::offsetLeftsChanged()
{
    if (!ready_ || filling_)
        return;
    // Any of the three boxes changing writes both left positions and the right margin.
    host_.setCheckBoxLefts(twipsOfText(lefts_[0]->text()), twipsOfText(lefts_[1]->text()));
    host_.setRightMargin(twipsOfText(lefts_[2]->text()));
}

void SetupDialog::closeEvent(QCloseEvent* event)
{
    // Exit is the way out.
    event->ignore();
}

void SetupDialog::exitSetup()
{
    ExitSteps steps(form_, {config_, host_, messages_, office_}, valuesOfBoxes());
    // StayOpen and PathReset keep the dialog open, the latter putting the program's data folder
    // back in the path box; Damaged ends the program.
    switch (steps.run()) {
    case ExitSteps::Outcome::StayOpen: return;
    case ExitSteps::Outcome::PathReset:
        dataPath_->setText(config_.programFolder().asDataFolder());
        return;
    case ExitSteps::Outcome::Damaged:
        hide();
        host_.endProgram();
        return;
    case ExitSteps::Outcome::Stored:
    case ExitSteps::Outcome::Left: break;
    }
    hide();
    // A dialog showing another program's office settings only gives the main window back and
    // signals unloaded. Otherwise the host returns to its main window, and endIfChangesNeedIt
    // decides from the data folder this load began with whether the program must end.
    if (form_.setupDialog == SetupDialogKind::ShowsOfficeSettings) {
        host_.enableMainWindow(true);
        emit unloaded();
        return;
    }
    host_.returnToMainWindow();
    steps.endIfChangesNeedIt(dataFolderInEffect_);
}

SetupValues SetupDialog::valuesOfBoxes() const
{
    // The order follows SetupValues' members: office values, the data path text, the folder list's
    // path and the adjustments tick.
    return {{name_->text(), phone_->text(), link_->isChecked(), examiner_->isChecked()},
            dataPath_->text(),
            folders_->path(),
            adjustments_->isChecked()};
}

} // namespace formdesk
