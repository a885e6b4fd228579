/*
 * Emits the area's new size on each resize so that listeners can lay the sheet out again.
 */
#include "core/shell/sheet_area.h"

#include <QResizeEvent>

namespace formdesk {

void SheetArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized(event->size());
}

} // namespace formdesk
