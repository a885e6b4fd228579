#pragma once

namespace formdesk {

class PositionTable;
class Sheet;
struct FormDefinition;

// What the set-up dialog changes on the sheet while it is open: the
// adjustment labels in the entry boxes, and on the certificate form the places
// of the two check boxes, the right margin and the CAPS flag. The values live
// in the position table and reach FORMPOS.MDB when the positions are saved.
class SheetOffsets {
public:
    SheetOffsets(const FormDefinition& form, Sheet& sheet, PositionTable& positions);

    // Writes each box's adjustment label into entry boxes 1 to the last one,
    // or empties them.
    void showAdjustmentLabels(bool shown);

    int checkBoxTop() const;
    int checkBoxLeft(int which) const;
    int rightMargin() const;
    int capsFlag() const;

    // Both check boxes move to this top at once.
    void setCheckBoxTop(int twips);
    // Each check box moves to its left at once; the margin counts from the
    // next layout pass.
    void setCheckBoxLefts(int first, int second);
    void setRightMargin(int twips);
    void setCapsFlag(int flag);

private:
    int checkBoxEntry(int which) const;
    int marginEntry() const;
    void placeCheckBoxes();

    const FormDefinition& form_;
    Sheet& sheet_;
    PositionTable& positions_;
};

} // namespace formdesk
