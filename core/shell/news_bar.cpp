#include "core/shell/news_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace formdesk {

namespace {

const QString kNoticeName = QStringLiteral("NewsNotice");

// A notice is an alert to assistive technology, as a message box is.
QAccessibleInterface* noticeAccessible(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->objectName() != kNoticeName)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::AlertMessage);
}

void makeNoticesAlerts()
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    (void)installed;
}

QIcon iconFor(Icon icon, const QStyle& style)
{
    switch (icon) {
    case Icon::Critical: return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case Icon::Question: return style.standardIcon(QStyle::SP_MessageBoxQuestion);
    case Icon::Warning: return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case Icon::Information: return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case Icon::None: break;
    }
    return {};
}

// The colours of the notice, by its weight: pale, so that the text reads well.
QString noticeStyle(Icon icon)
{
    const char* background = "#e8f0fb";
    const char* border = "#7a9cc6";
    if (icon == Icon::Warning) {
        background = "#fff6d5";
        border = "#c9a227";
    } else if (icon == Icon::Critical) {
        background = "#fbe3e3";
        border = "#c24848";
    }
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
        .arg(kNoticeName, QLatin1String(background), QLatin1String(border));
}

// A button of the bar: reached by Tab, but a click leaves the focus where the
// user was typing.
void keepFocusOnClick(QAbstractButton* button)
{
    button->setFocusPolicy(Qt::TabFocus);
}

} // namespace

NewsBar::NewsBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("NewsBar"));
    setAccessibleName(QStringLiteral("Messages"));
    makeNoticesAlerts();
    auto* notices = new QVBoxLayout(this);
    notices->setContentsMargins(4, 2, 4, 2);
    notices->setSpacing(2);
    hide();
}

void NewsBar::tell(const QString& text, Icon icon)
{
    announce(addNotice(text, icon));
}

void NewsBar::offer(const QString& text, Icon icon, const QString& buttonCaption,
                    std::function<void()> action)
{
    QFrame* notice = addNotice(text, icon);
    auto* button = new QPushButton(buttonCaption, notice);
    button->setObjectName(QStringLiteral("NewsAction"));
    button->setAccessibleName(QString(buttonCaption).remove(QLatin1Char('&')));
    keepFocusOnClick(button);
    // The notice goes first: what the action finds is told anew.
    connect(button, &QPushButton::clicked, this, [this, notice, action = std::move(action)] {
        remove(notice);
        action();
    });
    auto* row = static_cast<QHBoxLayout*>(notice->layout());
    row->insertWidget(row->count() - 1, button);
    announce(notice);
}

QStringList NewsBar::texts() const
{
    QStringList shown;
    for (const QFrame* notice : findChildren<QFrame*>(kNoticeName, Qt::FindDirectChildrenOnly))
        shown.append(notice->accessibleDescription());
    return shown;
}

// A text already shown is shown once, as the latest notice.
QFrame* NewsBar::addNotice(const QString& text, Icon icon)
{
    for (QFrame* shown : findChildren<QFrame*>(kNoticeName, Qt::FindDirectChildrenOnly))
        if (shown->accessibleDescription() == text)
            remove(shown);
    // Named before it joins the bar: an accessible interface made for it
    // then is an alert's.
    auto* notice = new QFrame;
    notice->setObjectName(kNoticeName);
    notice->setParent(this);
    notice->setStyleSheet(noticeStyle(icon));
    notice->setAccessibleName(text);
    notice->setAccessibleDescription(text);
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(6, 4, 4, 4);
    const QIcon shownIcon = iconFor(icon, *style());
    if (!shownIcon.isNull()) {
        auto* picture = new QLabel(notice);
        picture->setObjectName(QStringLiteral("NewsIcon"));
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
        picture->setPixmap(shownIcon.pixmap(size, size));
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(text, notice);
    label->setObjectName(QStringLiteral("NewsText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    row->addWidget(label, 1);
    auto* close = new QToolButton(notice);
    close->setObjectName(QStringLiteral("NewsClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    keepFocusOnClick(close);
    connect(close, &QToolButton::clicked, this, [this, notice] { remove(notice); });
    row->addWidget(close, 0, Qt::AlignTop);
    layout()->addWidget(notice);
    notice->show(); // at once, not when the layout gets to it: the alert names it
    return notice;
}

void NewsBar::announce(QFrame* notice)
{
    show();
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// The notice leaves the window at once; it goes once the click that closed
// it is handled.
void NewsBar::remove(QFrame* notice)
{
    notice->hide();
    notice->setParent(nullptr);
    notice->deleteLater();
    if (texts().isEmpty())
        hide();
}

} // namespace formdesk
