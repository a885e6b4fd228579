#pragma once

#include "core/platform/background_news.h"

#include <QFrame>
#include <QStringList>

namespace formdesk {

// The bar at the foot of the main window that shows what work behind the
// window found (`NewsBar`). Each notice (`NewsNotice`) has its icon, its text
// (`NewsText`), maybe a button that acts on it (`NewsAction`) and a button
// that closes it (`NewsClose`); screen readers meet it as an alert. The bar
// takes no room while it has nothing to tell, and its buttons never take the
// focus from an entry box by a click.
class NewsBar final : public QFrame, public BackgroundNews {
    Q_OBJECT
public:
    explicit NewsBar(QWidget* parent);

    void tell(const QString& text, Icon icon) override;
    void offer(const QString& text, Icon icon, const QString& buttonCaption,
               std::function<void()> action) override;

    // The texts of the notices shown, first to last.
    QStringList texts() const;

private:
    QFrame* addNotice(const QString& text, Icon icon);
    void announce(QFrame* notice);
    void remove(QFrame* notice);
};

} // namespace formdesk
