/*
 * Shows a hidden raised panel where the user types a certificate number, then looks up the first
 * stored form whose `Txt(1)` equals it. `open` shows the panel, and Enter or leaving the box
 * strips the dashes from the number. `search` asks the `forms_` callback for the record set, hides
 * the panel, and then either emits `found` or reports "Not found". A database error hides the
 * panel and goes to `CommandGuard` instead.
 */
#include "core/import/certificate_number_panel.h"

#include "core/db/command_guard.h"
#include "core/db/database.h"
#include "core/platform/fonts.h"
#include "core/platform/message_box.h"
#include "core/platform/placed_widgets.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace formdesk {

namespace {

// Both buttons share the same top, width and height; only `left` differs: 315 for Search and 2415
// for Cancel.
QPushButton* button(QWidget* panel, const QString& objectName, const QString& caption, int left)
{
    return placedButton(panel, objectName, caption, {left, 1110, 1215, 495});
}

} // namespace

CertificateNumberPanel::CertificateNumberPanel(QWidget* parent, MessageBoxes& messages,
                                               FormsRecordset forms)
    : QFrame(parent), messages_(messages), forms_(std::move(forms))
{
    makeRaisedPanel(*this, QStringLiteral("Panel3D1"), {5805, 1755, 3900, 1770});
    setAccessibleName(QStringLiteral("Certificate number search"));
    setAutoFillBackground(true);

    const QString prompt = QStringLiteral("Enter Certificate #");
    QLabel* label = placedLabel(this, prompt, 165, 165);
    QFrame* well = sunkenWell(this, QStringLiteral("Text2Frame"), {300, 540, 3315, 495});

    number_ = new QLineEdit(well);
    number_->setObjectName(QStringLiteral("Text2"));
    number_->setAccessibleName(prompt);
    number_->setFrame(false);
    number_->setFont(formFont(13.8));
    const QSize box(twipsToPixels(3240), twipsToPixels(420));
    // Half the spare room on each side centres the box in the well; a well smaller than the box
    // gives negative offsets.
    number_->setGeometry(
        QRect(QPoint((well->width() - box.width()) / 2, (well->height() - box.height()) / 2), box));
    label->setBuddy(number_);
    number_->installEventFilter(this);
    // Dashes go before the click so that `search` reads the number without them.
    connect(number_, &QLineEdit::returnPressed, this, [this] {
        removeDashes();
        search_->click();
    });

    search_ = button(this, QStringLiteral("Command3D1_0"), QStringLiteral("Search"), 315);
    cancel_ = button(this, QStringLiteral("Command3D1_1"), QStringLiteral("Cancel"), 2415);
    connect(search_, &QPushButton::clicked, this, &CertificateNumberPanel::search);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);

    hide();
}

void CertificateNumberPanel::open()
{
    show();
    raise();
    number_->setFocus();
}

bool CertificateNumberPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == number_ && event->type() == QEvent::FocusOut)
        removeDashes();
    // The filter only watches; every event still reaches the box.
    return QFrame::eventFilter(watched, event);
}

void CertificateNumberPanel::removeDashes()
{
    QString text = number_->text();
    // The text is reset only when a dash exists; for example, "12-345" becomes "12345".
    if (text.contains(QLatin1Char('-')))
        number_->setText(text.remove(QLatin1Char('-')));
}

// A database that fails during the search is answered as nothing at all: the
// panel goes and the current record stays.
void CertificateNumberPanel::search()
{
    const QString number = number_->text();
    // With an empty box nothing happens, and the panel stays open.
    if (number.isEmpty())
        return;
    bool matched = false;
    // With no callback or no record set there is no search; the panel just hides without a
    // message.
    Recordset* forms = forms_ ? forms_() : nullptr;
    if (forms) {
        try {
            matched = forms->findFirst({{kCertificateNumberColumn, Condition::Op::Equal, number}});
        } catch (const DbError& error) {
            // The set has not moved: the boxes still show its form.
            hide();
            CommandGuard(messages_, window()->windowTitle()).tell(error);
            return;
        }
    }
    hide();
    if (!forms)
        return;
    if (matched)
        emit found();
    else
        messages_.ask(QStringLiteral("Press OK"), QStringLiteral("Not found"), Buttons::Ok,
                      Icon::Critical);
}

} // namespace formdesk
