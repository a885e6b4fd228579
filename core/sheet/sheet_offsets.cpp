/*
 * Reads and writes the position-table entries that the set-up dialog edits. Each check box's entry
 * comes from the form's check box list, and the margin and CAPS flag share the table's last entry:
 * left holds the margin, top holds the flag. The check box setters move the widgets at once
 * through placeCheckBoxes, while the margin and flag setters only change the table.
 */
#include "core/sheet/sheet_offsets.h"

#include "core/definition/form_definition.h"
#include "core/sheet/entry_box.h"
#include "core/sheet/position_table.h"
#include "core/sheet/sheet.h"

namespace formdesk {

SheetOffsets::SheetOffsets(const FormDefinition& form, Sheet& sheet, PositionTable& positions)
    : form_(form), sheet_(sheet), positions_(positions)
{
}

void SheetOffsets::showAdjustmentLabels(bool shown)
{
    // Starts at 1, so box 0 keeps its text.
    for (int index = 1; index <= form_.lastBox; ++index) {
        const EntryBoxDef* def = form_.box(index);
        // Skips indices that have no definition or no created box.
        if (def && sheet_.hasBox(index))
            sheet_.box(index).setText(shown ? def->adjustmentLabel : QString());
    }
}

int SheetOffsets::checkBoxEntry(int which) const
{
    return form_.checkBoxes.at(static_cast<size_t>(which)).entry;
}

int SheetOffsets::marginEntry() const
{
    // With 23 entries the margin and flag row is entry 22.
    return form_.positionEntries - 1;
}

int SheetOffsets::checkBoxTop() const
{
    // Only the first check box's top is read; setCheckBoxTop writes one value to both.
    return positions_.top(checkBoxEntry(0));
}

int SheetOffsets::checkBoxLeft(int which) const
{
    return positions_.left(checkBoxEntry(which));
}

int SheetOffsets::rightMargin() const
{
    return positions_.left(marginEntry());
}

int SheetOffsets::capsFlag() const
{
    return positions_.top(marginEntry());
}

void SheetOffsets::setCheckBoxTop(int twips)
{
    // Exactly two entries are written; at() throws if the form lists fewer check boxes.
    for (int which = 0; which < 2; ++which)
        positions_.setTop(checkBoxEntry(which), twips);
    placeCheckBoxes();
}

void SheetOffsets::setCheckBoxLefts(int first, int second)
{
    positions_.setLeft(checkBoxEntry(0), first);
    positions_.setLeft(checkBoxEntry(1), second);
    placeCheckBoxes();
}

void SheetOffsets::setRightMargin(int twips)
{
    positions_.setLeft(marginEntry(), twips);
}

void SheetOffsets::setCapsFlag(int flag)
{
    positions_.setTop(marginEntry(), flag);
}

void SheetOffsets::placeCheckBoxes()
{
    // Also limited by the widgets that exist, so a form with fewer check boxes places fewer.
    for (int which = 0; which < 2 && which < sheet_.checkBoxCount(); ++which)
        sheet_.placeCheckBox(which, checkBoxLeft(which), positions_.top(checkBoxEntry(which)));
}

} // namespace formdesk
