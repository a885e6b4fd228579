#pragma once

#include "core/sheet/control_events.h"
#include "core/sheet/position_table.h"

#include <QObject>
#include <functional>
#include <vector>

class QKeyEvent;

namespace formdesk {

class Clock;
class MessageBoxes;
class Sheet;
struct FormDefinition;
struct ViewCorner;

// What the window's frame, title and menu take (twips): the layout pass
// reckons with the window's outer size, its client area this much smaller.
inline constexpr int kWindowFrameWidth = 100;
inline constexpr int kWindowFrameHeight = 690;

// Lays the sheet out in the window: scroll bars and their ranges, the places
// of boxes, check boxes and picker from the position table, widths and
// maximum lengths by the form's width rules, today's date. Also scrolls a
// focused control into view, moves controls in position-adjustment mode and
// saves the places when the program ends.
class SheetLayout : public QObject, public ControlListener {
    Q_OBJECT
public:
    SheetLayout(const FormDefinition& form, Sheet& sheet, PositionTable& positions,
                const Clock& clock, MessageBoxes& messages, std::function<bool()> linkOn);

    // The layout pass for a window of this size (twips, the window's outer
    // size: its client area is the frame's width and height smaller).
    void layOut(int windowWidth, int windowHeight);

    // Certificate form: entry 22 of the position table.
    int rightMargin() const;
    int capsFlag() const;

    bool adjustmentMode() const { return adjustmentMode_; }
    void setAdjustmentMode(bool on) { adjustmentMode_ = on; }

    // Scrolls the sheet to the ends a focused control selects.
    void bringIntoView(const ViewCorner& corner, bool always);

    // Saving at the end: asks in adjustment mode, as each form does, then
    // writes the places. Returns true when they were written.
    bool savePositionsAtEnd();

    bool keyPressed(const Control& control, const QKeyEvent& key) override;
    void focusIn(const Control& control, const QFocusEvent& focus) override;

private:
    bool layOutOnNewHeight(int windowWidth, int windowHeight);
    bool layOutTallWindow(int windowWidth, int windowHeight);
    void placeScrollBars(int windowWidth, int windowHeight);
    void setScrollRanges(int windowWidth, int windowHeight, bool wideWindowRule);
    void loadPositions();
    bool repairPositions(const QString& file);
    std::vector<int> computeWidths() const;
    void placeBoxes(const std::vector<int>& widths, bool cyanBackground);
    void putToday();
    bool isNewFocus(const Control& control, const QFocusEvent& focus);
    void adjust(const Control& control, const QKeyEvent& key);
    bool askToSave();
    std::vector<std::optional<QPoint>> rowsToSave() const;

    const FormDefinition& form_;
    Sheet& sheet_;
    PositionTable& positions_;
    const Clock& clock_;
    MessageBoxes& messages_;
    std::function<bool()> linkOn_;
    bool adjustmentMode_ = false;
    bool positionsLoaded_ = false; // read from the file by a layout pass
    bool toldAboutPositions_ = false;
    bool repairedPositions_ = false;       // a repair is tried once a run
    const QWidget* lastFocused_ = nullptr; // the control that had the focus last
};

} // namespace formdesk
