#pragma once

#include <QWidget>

namespace formdesk {

// The window's client area that holds the sheet and its scroll bars. It says
// when its size changes, so that the sheet can be laid out anew.
class SheetArea : public QWidget {
    Q_OBJECT
public:
    explicit SheetArea(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SheetArea"));
    }

signals:
    void resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace formdesk
