/*
 * Builds a portrait US Letter layout with zero margins; full-page mode has Qt paint over the whole
 * paper, not inside its margins.
 */
#include "core/printing/letter_sheet.h"

#include <QMarginsF>
#include <QPageSize>

namespace formdesk {

QPageLayout wholeLetterSheet()
{
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace formdesk
