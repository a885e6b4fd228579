/*
 * Runs the Find Form dialog. A FormsCopyReader fills a copy of the stored forms and hands it to
 * take, or hands an error to fail. FoundFormsList filters that copy on each change of the box's
 * text, and the table view shows the result. A timer asks the reader every two seconds whether the
 * table changed, only while the dialog is shown. Choosing a row asks Navigation to show that form;
 * the dialog closes if it was shown and reads the copy again if not.
 */
#include "core/shell/find_form.h"

#include "core/db/command_guard.h"
#include "core/definition/form_definition.h"
#include "core/platform/placed_widgets.h"
#include "core/shell/find_form_list.h"
#include "core/shell/navigation.h"
#include "core/shell/record_workflow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace formdesk {

namespace {

// How often the table is asked whether it changed while the dialog shows.
constexpr int kCheckMilliseconds = 2000;

QStringList headingsOf(const FormDefinition& form)
{
    // The number column appears only when the form has a number box; the list is told the same, so
    // headings and columns agree.
    QStringList headings{QStringLiteral("Name")};
    if (form.find.numberBox >= 0)
        headings << QStringLiteral("Certificate No.");
    return headings << form.find.dateHeading;
}

QString promptOf(const FormDefinition& form)
{
    // The ampersand marks the mnemonic, so Alt with N moves to the box through the label's buddy.
    return form.find.numberBox >= 0 ? QStringLiteral("&Name, certificate number or date:")
                                    : QStringLiteral("&Name or date:");
}

bool movesInTheList(int key)
{
    // These keys are forwarded from the search box to the list by eventFilter.
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

FindForm::FindForm(const FormDefinition& form, RecordWorkflow& workflow, Navigation& navigation,
                   MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), form_(form), workflow_(workflow), navigation_(navigation),
      messages_(messages),
      reader_(
          *this, FindColumns::of(form),
          [this](std::shared_ptr<const FormsCopy> copy) { take(std::move(copy)); },
          [this](const DbError& error) { fail(error); })
{
    setObjectName(QStringLiteral("FindFormDialog"));
    setWindowTitle(QStringLiteral("Find Form"));
    setAccessibleName(windowTitle());
    setModal(true);
    build();
    checks_.setInterval(kCheckMilliseconds);
    connect(&checks_, &QTimer::timeout, this, [this] {
        // With no forms database open there is nothing to check.
        if (!workflow_.databasePath().isEmpty())
            reader_.check(workflow_.databasePath());
    });
}

FindForm::~FindForm() = default;

void FindForm::build()
{
    auto* column = new QVBoxLayout(this);
    const QString prompt = promptOf(form_);
    auto* label = new QLabel(prompt, this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindFormText"));
    // The accessible name drops the ampersand and the trailing colon, so "&Name or date:" becomes
    // "Name or date".
    text_->setAccessibleName(QString(prompt).remove(QLatin1Char('&')).chopped(1));
    label->setBuddy(text_);
    // The filter lets the box pass list-moving keys on to the view.
    text_->installEventFilter(this);
    // Every edit refilters the list at once from the copy in memory.
    connect(text_, &QLineEdit::textChanged, this, &FindForm::find);

    list_ = new FoundFormsList(headingsOf(form_), form_.find.numberBox >= 0, this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("FindFormList"));
    view_->setAccessibleName(QStringLiteral("Forms found"));
    view_->setModel(list_);
    // Rows of one height and no row header: a refill of 50,000 rows lays
    // out nothing row by row.
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->horizontalHeader()->setHighlightSections(false);
    connect(view_, &QTableView::doubleClicked, this, &FindForm::choose);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindFormStatus"));
    auto* show = namedButton(this, QStringLiteral("FindFormShow"), QStringLiteral("&Show"));
    auto* close = namedButton(this, QStringLiteral("FindFormClose"), QStringLiteral("Close"));
    // With no auto-default button, Enter reaches keyPressEvent and chooses the row, instead of
    // pressing a button.
    for (QPushButton* button : {show, close})
        button->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, &FindForm::choose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(show);
    buttons->addWidget(close);
    column->addWidget(label);
    column->addWidget(text_);
    column->addWidget(view_, 1);
    column->addLayout(buttons);
    resize(640, 420);
}

void FindForm::start()
{
    text_->selectAll();
    text_->setFocus();
    // The dialog is shown before the copy is brought up to date, so the window never waits for the
    // reading.
    show();
    raise();
    activateWindow();
    bringUpToDate();
    checks_.start();
}

// The copy is read when there is none or the forms database was opened
// anew (a repaired file); else checked.
void FindForm::bringUpToDate()
{
    const QString path = workflow_.databasePath();
    if (path.isEmpty()) {
        list_->setCopy(nullptr);
        status_->setText(QStringLiteral("No forms database is open."));
        return;
    }
    // The workflow counts each opening of the forms database; a different count means the copy is
    // of a file since opened anew.
    const bool reopened = readOpening_ != workflow_.formsOpenings();
    if (list_->hasCopy() && !reopened) {
        reader_.check(path);
        return;
    }
    readOpening_ = workflow_.formsOpenings();
    reader_.read(path, reopened);
    // While an older copy exists it stays listed during the read, and the status text is left
    // alone.
    if (!list_->hasCopy())
        status_->setText(QStringLiteral("Reading the stored forms..."));
}

void FindForm::storedFormsChanged()
{
    // Without a copy nothing is read here; the next start reads one anyway.
    if (list_->hasCopy() && !workflow_.databasePath().isEmpty())
        reader_.read(workflow_.databasePath());
}

void FindForm::take(std::shared_ptr<const FormsCopy> copy)
{
    // The chosen form's key is kept before the copy changes, since its row number may differ in
    // the new copy.
    const qint64 chosen =
        view_->currentIndex().isValid() ? list_->keyAt(view_->currentIndex().row()) : -1;
    list_->setCopy(std::move(copy));
    // find selects the first row; the loop below then moves the selection back to the kept form if
    // the new copy still holds it.
    find();
    // The form the user stood on stays chosen where it is still found.
    for (int row = 0; chosen >= 0 && row < list_->rowCount(); ++row)
        if (list_->keyAt(row) == chosen)
            view_->setCurrentIndex(list_->index(row, 0));
}

void FindForm::fail(const DbError& error)
{
    // The old list, if any, stays shown; only the status tells of the failure.
    status_->setText(QStringLiteral("The stored forms could not be read: %1")
                         .arg(CommandGuard::toldText(error)));
}

void FindForm::find()
{
    list_->find(text_->text());
    // After each filtering, the first found form is current, so Enter shows it at once.
    if (list_->rowCount() > 0)
        view_->setCurrentIndex(list_->index(0, 0));
    tellCount();
}

void FindForm::tellCount()
{
    // With no copy yet, the status keeps its reading or error text instead of "0 forms found".
    if (!list_->hasCopy())
        return;
    const int found = list_->rowCount();
    status_->setText(found == 1 ? QStringLiteral("1 form found")
                                : QStringLiteral("%1 forms found").arg(found));
}

// The form is shown as a move shows it; the dialog closes then. A form
// that could not be shown (deleted meanwhile) leaves the dialog open, its
// copy read again.
void FindForm::choose()
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return;
    const qint64 key = list_->keyAt(current.row());
    bool shown = false;
    // A false return from the guard means the step failed and was told through the message boxes;
    // the dialog stays open.
    if (!CommandGuard(messages_, form_.caption).run([&] { shown = navigation_.showFound(key); }))
        return;
    if (shown) {
        accept();
        return;
    }
    // A form not shown was probably deleted meanwhile, so the copy is read again to drop it.
    if (!workflow_.databasePath().isEmpty())
        reader_.read(workflow_.databasePath());
}

void FindForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Up, Down and the page keys in the box move in the list, so that the hand
// stays on the keys.
bool FindForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        movesInTheList(static_cast<QKeyEvent*>(event)->key())) {
        // The key goes to the view as if pressed there; returning true keeps the box from handling
        // it too.
        QApplication::sendEvent(view_, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FindForm::hideEvent(QHideEvent* event)
{
    // Checks stop whenever the dialog hides, whether by Close, Escape or a chosen form; start
    // restarts them.
    checks_.stop();
    QDialog::hideEvent(event);
}

} // namespace formdesk
