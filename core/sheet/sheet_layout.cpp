#include "core/sheet/sheet_layout.h"

#include "core/db/error_texts.h"
#include "core/definition/form_definition.h"
#include "core/platform/clock.h"
#include "core/platform/colors.h"
#include "core/platform/dates.h"
#include "core/platform/message_box.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_picker.h"

#include <QCheckBox>
#include <QKeyEvent>

namespace formdesk {

namespace {

constexpr int kDefaultRightMargin = 5000;
constexpr int kAdjustStep = 5;

int rightMarginEntry(const FormDefinition& form)
{
    return form.positionEntries - 1;
}

} // namespace

SheetLayout::SheetLayout(const FormDefinition& form, Sheet& sheet, PositionTable& positions,
                         const Clock& clock, MessageBoxes& messages, std::function<bool()> linkOn)
    : QObject(&sheet), form_(form), sheet_(sheet), positions_(positions), clock_(clock),
      messages_(messages), linkOn_(std::move(linkOn))
{
    setObjectName(QStringLiteral("SheetLayout"));
    // Until FORMPOS.MDB is read the delivered places stand.
    for (int entry = 0; entry < positions_.entries(); ++entry) {
        const QPoint place = form_.firstPositions.at(static_cast<size_t>(entry));
        positions_.setLeft(entry, place.x());
        positions_.setTop(entry, place.y());
    }
}

int SheetLayout::rightMargin() const
{
    return form_.hasCapsFlag ? positions_.left(rightMarginEntry(form_)) : 0;
}

int SheetLayout::capsFlag() const
{
    return form_.hasCapsFlag ? positions_.top(rightMarginEntry(form_)) : 0;
}

void SheetLayout::layOut(int windowWidth, int windowHeight)
{
    switch (form_.layoutPass) {
    case LayoutPass::WhenHeightChanges: layOutOnNewHeight(windowWidth, windowHeight); return;
    case LayoutPass::WhenTallEnough: layOutTallWindow(windowWidth, windowHeight); return;
    }
}

bool SheetLayout::layOutOnNewHeight(int windowWidth, int windowHeight)
{
    if (SheetPicker* picker = sheet_.picker()) {
        picker->selectText();
        picker->setEnabled(true);
    }
    sheet_.box(0).setVisible(false);
    // Laid out for this height already: nothing to do.
    if (windowHeight - sheet_.horizontal().height() - kWindowFrameHeight ==
        sheet_.vertical().height())
        return false;
    placeScrollBars(windowWidth, windowHeight);
    setScrollRanges(windowWidth, windowHeight, true);
    loadPositions();
    if (positions_.left(rightMarginEntry(form_)) == 0)
        positions_.setLeft(rightMarginEntry(form_), kDefaultRightMargin);
    const std::vector<int> widths = computeWidths();
    putToday();
    placeBoxes(widths, false);
    for (int which = 0; which < sheet_.checkBoxCount(); ++which) {
        const int entry = form_.checkBoxes.at(static_cast<size_t>(which)).entry;
        sheet_.placeCheckBox(which, positions_.left(entry), positions_.top(entry));
    }
    sheet_.placePicker(positions_.left(form_.pickerEntry), positions_.top(form_.pickerEntry),
                       widths.at(static_cast<size_t>(form_.pickerEntry)));
    if (SheetPicker* picker = sheet_.picker()) {
        picker->widget()->raise();
        picker->setShown(true);
    }
    sheet_.horizontal().setValue(sheet_.horizontal().maximum());
    return true;
}

bool SheetLayout::layOutTallWindow(int windowWidth, int windowHeight)
{
    if (windowHeight < 700)
        return false;
    placeScrollBars(windowWidth, windowHeight);
    setScrollRanges(windowWidth, windowHeight, false);
    loadPositions();
    const std::vector<int> widths = computeWidths();
    if (SheetPicker* picker = sheet_.picker()) {
        if (linkOn_ && linkOn_()) {
            sheet_.placePicker(positions_.left(form_.pickerEntry),
                               positions_.top(form_.pickerEntry), form_.pickerWidth);
            picker->setShown(true);
            picker->widget()->raise();
        } else {
            picker->setShown(false);
        }
    }
    placeBoxes(widths, true);
    putToday();
    return true;
}

void SheetLayout::placeScrollBars(int windowWidth, int windowHeight)
{
    ScrollBar& h = sheet_.horizontal();
    ScrollBar& v = sheet_.vertical();
    h.setRect({h.left(), windowHeight - h.height() - kWindowFrameHeight,
               windowWidth - kWindowFrameWidth, h.height()});
    v.setRect({windowWidth - v.width() - kWindowFrameWidth, v.top(), v.width(),
               windowHeight - h.height() - kWindowFrameHeight});
}

// A window wider than 15000 twips gets no horizontal play on the certificate
// form: minimum and maximum are the same, with the sheet's right part in view.
void SheetLayout::setScrollRanges(int windowWidth, int windowHeight, bool wideWindowRule)
{
    ScrollBar& h = sheet_.horizontal();
    ScrollBar& v = sheet_.vertical();
    const int horizontalPlay = sheet_.widthTwips() - windowWidth;
    if (wideWindowRule && windowWidth > 15000)
        h.setMinimum(horizontalPlay);
    h.setMaximum(horizontalPlay);
    v.setMaximum(sheet_.heightTwips() - windowHeight);
    if (h.maximum() > 0) {
        // One click on an arrow or the track goes from one end to the other.
        for (ScrollBar* bar : {&h, &v}) {
            bar->setSmallChange(bar->maximum());
            bar->setLargeChange(bar->maximum());
        }
    }
}

void SheetLayout::loadPositions()
{
    try {
        try {
            positions_.load();
        } catch (const DbError& error) {
            if (error.number() != dberr::Damaged || !repairPositions(error.path()))
                throw;
            positions_.load();
        }
        positionsLoaded_ = true;
    } catch (const DbError& error) {
        // The places already in use stay; they cannot be saved back.
        positionsLoaded_ = false;
        if (toldAboutPositions_)
            return;
        toldAboutPositions_ = true;
        messages_.ask(QStringLiteral("The places of the entry boxes could not be read from "
                                     "FORMPOS.MDB:\n%1\n\nThe boxes stand at their delivered "
                                     "places, and moved places cannot be saved.")
                          .arg(toldProblem(error)),
                      form_.caption, Buttons::Ok, Icon::Warning);
    }
}

// A damaged position file is repaired once, as start-up repairs the other
// data files, and the user is told.
bool SheetLayout::repairPositions(const QString& file)
{
    if (repairedPositions_)
        return false;
    repairedPositions_ = true;
    QString kept;
    if (!Database::repair(file, &kept))
        return false;
    // Another program repaired it first: nothing to tell.
    if (!kept.isEmpty())
        messages_.ask(repairNotice(file, kept), form_.caption, Buttons::Ok, Icon::Warning);
    return true;
}

std::vector<int> SheetLayout::computeWidths() const
{
    std::vector<int> widths(static_cast<size_t>(form_.lastBox + 1), 0);
    const int sheetWidth = sheet_.widthTwips();
    auto width = [&widths](int entry) { return widths.at(static_cast<size_t>(entry)); };
    for (int entry = 0; entry <= form_.lastBox; ++entry) {
        const EntryBoxDef* def = form_.box(entry);
        if (!def) {
            if (entry == form_.pickerEntry)
                widths[static_cast<size_t>(entry)] = form_.pickerWidth;
            continue;
        }
        const WidthRule& rule = def->width;
        const int left = positions_.left(entry);
        int computed = 0;
        switch (rule.kind) {
        case WidthRule::Kind::Fixed: computed = rule.amount; break;
        case WidthRule::Kind::SheetMinusLeft: computed = sheetWidth - left - rule.amount; break;
        case WidthRule::Kind::SheetMinusLeftMargin:
            computed = sheetWidth - left - rightMargin();
            break;
        case WidthRule::Kind::LeftOfOtherMinusLeft:
            computed = positions_.left(rule.other) - left - rule.amount;
            break;
        case WidthRule::Kind::WidthOfOtherMinus: computed = width(rule.other) - rule.amount; break;
        case WidthRule::Kind::WidthOfOtherDividedBy:
            computed = width(rule.other) / rule.amount;
            break;
        }
        widths[static_cast<size_t>(entry)] = computed;
    }
    return widths;
}

void SheetLayout::placeBoxes(const std::vector<int>& widths, bool cyanBackground)
{
    for (EntryBox* box : sheet_.boxes()) {
        const int entry = box->index();
        const EntryBoxDef* def = form_.box(entry);
        box->setMaxLength(def->maxLength);
        box->move(positions_.left(entry), positions_.top(entry));
        box->setWidth(widths.at(static_cast<size_t>(entry)));
        if (cyanBackground)
            box->setColors(QColor(0, 0, 255), kLightCyan);
    }
}

void SheetLayout::putToday()
{
    if (form_.todayBox >= 0)
        sheet_.box(form_.todayBox).setText(formatDate(clock_.today()));
}

void SheetLayout::bringIntoView(const ViewCorner& corner, bool always)
{
    ScrollBar& h = sheet_.horizontal();
    ScrollBar& v = sheet_.vertical();
    if (!always && h.maximum() <= 0)
        return;
    if (corner.horizontal != HorizontalEnd::Unchanged)
        h.setValue(corner.horizontal == HorizontalEnd::Left ? h.minimum() : h.maximum());
    if (corner.vertical != VerticalEnd::Unchanged)
        v.setValue(corner.vertical == VerticalEnd::Top ? v.minimum() : v.maximum());
}

bool SheetLayout::keyPressed(const Control& control, const QKeyEvent& key)
{
    // The picker hands its keys to its text box itself: they are seen on the
    // picker, and moving it once is enough.
    if (adjustmentMode_ && control.kind != Control::Kind::PickerText)
        adjust(control, key);
    return false; // the control still handles the key as usual
}

void SheetLayout::focusIn(const Control& control, const QFocusEvent& focus)
{
    if (!isNewFocus(control, focus))
        return;
    switch (control.kind) {
    case Control::Kind::Picker:
    case Control::Kind::PickerText:
        bringIntoView(form_.pickerViewCorner, form_.pickerCornerAlways);
        return;
    case Control::Kind::CheckBox: bringIntoView(form_.checkBoxViewCorner, true); return;
    case Control::Kind::EntryBox:
        bringIntoView(form_.box(control.index)->viewCorner, false);
        return;
    }
}

// Coming back to the window, or out of a menu, returns the focus to where it
// was: that is no new focus, and the user's scrolling stays. A focus given
// while a message box was open arrives only then, and is new.
bool SheetLayout::isNewFocus(const Control& control, const QFocusEvent& focus)
{
    const Qt::FocusReason reason = focus.reason();
    const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    const bool same = control.widget == lastFocused_;
    lastFocused_ = control.widget;
    return !(returning && same);
}

void SheetLayout::adjust(const Control& control, const QKeyEvent& key)
{
    int dx = 0;
    int dy = 0;
    switch (key.key()) {
    case Qt::Key_Up: dy = -kAdjustStep; break;
    case Qt::Key_Down: dy = kAdjustStep; break;
    case Qt::Key_Left: dx = -kAdjustStep; break;
    case Qt::Key_Right: dx = kAdjustStep; break;
    default: return;
    }
    if (control.kind == Control::Kind::Picker) {
        sheet_.movePicker(sheet_.pickerLeft() + dx, sheet_.pickerTop() + dy);
        // The certificate-number box always holds the picker's place.
        if (form_.hasCertificateBox)
            sheet_.box(form_.pickerEntry).move(sheet_.pickerLeft(), sheet_.pickerTop());
        return;
    }
    if (control.kind == Control::Kind::EntryBox) {
        EntryBox& box = sheet_.box(control.index);
        box.move(box.left() + dx, box.top() + dy);
    }
}

bool SheetLayout::askToSave()
{
    return messages_.ask(QStringLiteral("Do you want to save Text position?"),
                         QStringLiteral("Text Position"), Buttons::YesNo,
                         Icon::None) == Answer::Yes;
}

bool SheetLayout::savePositionsAtEnd()
{
    // One form saves without asking unless places were being adjusted; the
    // other saves only adjusted places.
    // Places that were never read from the file are not the office's: writing
    // them would put the delivered places over its adjusted ones.
    if (!positionsLoaded_)
        return false;
    if (adjustmentMode_ ? !askToSave() : !form_.savesPositionsUnasked)
        return false;
    try {
        positions_.save(rowsToSave());
        return true;
    } catch (const DbError& error) {
        messages_.ask(QStringLiteral("The places of the entry boxes could not be saved in "
                                     "FORMPOS.MDB:\n%1")
                          .arg(toldProblem(error)),
                      form_.caption, Buttons::Ok, Icon::Warning);
        return false;
    }
}

// Row by row: the boxes' current places; the certificate form adds its check
// boxes (the second at the first one's height) and its margin and CAPS flag;
// the picker's row is kept unless the picker is shown.
std::vector<std::optional<QPoint>> SheetLayout::rowsToSave() const
{
    std::vector<std::optional<QPoint>> rows(static_cast<size_t>(form_.positionEntries));
    for (EntryBox* box : sheet_.boxes())
        rows.at(static_cast<size_t>(box->index())) = QPoint(box->left(), box->top());
    if (!form_.hasCertificateBox) {
        const SheetPicker* picker = sheet_.picker();
        rows.at(static_cast<size_t>(form_.pickerEntry)) =
            picker && picker->isShown()
                ? std::optional<QPoint>(QPoint(sheet_.pickerLeft(), sheet_.pickerTop()))
                : std::nullopt;
    }
    if (!form_.checkBoxes.empty()) {
        const int first = form_.checkBoxes.front().entry;
        for (const CheckBoxDef& check : form_.checkBoxes)
            rows.at(static_cast<size_t>(check.entry)) =
                QPoint(positions_.left(check.entry), positions_.top(first));
    }
    if (form_.hasCapsFlag)
        rows.back() = QPoint(rightMargin(), capsFlag());
    return rows;
}

} // namespace formdesk
