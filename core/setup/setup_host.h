#pragma once

namespace formdesk {

// What the set-up dialog reads and changes outside itself: the main window,
// its sheet and the position-adjustment mode. The window that owns the dialog
// provides it.
class SetupHost {
public:
    virtual ~SetupHost() = default;

    virtual bool adjustmentMode() const = 0;
    virtual void setAdjustmentMode(bool on) = 0;
    // The adjustment labels written into the entry boxes, or the boxes emptied.
    virtual void showAdjustmentLabels(bool shown) = 0;

    // The certificate form's check-box places, right margin and CAPS flag, in
    // the position table (twips; the flag 0 or 1).
    virtual int checkBoxTop() const = 0;
    virtual int checkBoxLeft(int which) const = 0;
    virtual int rightMargin() const = 0;
    virtual int capsFlag() const = 0;
    virtual void setCheckBoxTop(int twips) = 0;
    virtual void setCheckBoxLefts(int first, int second) = 0;
    virtual void setRightMargin(int twips) = 0;
    virtual void setCapsFlag(int flag) = 0;

    // While the dialog is open the main window takes no input.
    virtual void enableMainWindow(bool enabled) = 0;
    // The main window shown, enabled, in front, the focus in entry box 1.
    virtual void returnToMainWindow() = 0;
    // Whether ending now would lose a form the user has typed: edited since
    // the last save, or a new form with text in a box other than its date.
    virtual bool formWouldBeLost() const = 0;
    // Ends the program without the exit question; the entry boxes' places are
    // saved as the main window's unload saves them.
    virtual void endProgram() = 0;
    // Ends the program at once and writes nothing, not even those places.
    virtual void quitProgram() = 0;
};

} // namespace formdesk
