#pragma once

#include <QObject>
#include <vector>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace formdesk {

// A control on the sheet, as the parts that handle its events know it.
struct Control {
    enum class Kind {
        EntryBox,   // Text1(index)
        CheckBox,   // check box `index` of the form
        Picker,     // the certificate picker
        PickerText, // the picker's own text box, which the picker hands its keys to
    };
    Kind kind = Kind::EntryBox;
    int index = -1;
    QWidget* widget = nullptr; // the control itself (for a multi-line box, not its viewport)

    bool isPicker() const { return kind == Kind::Picker || kind == Kind::PickerText; }
};

// A part of the window that handles the events of the sheet's controls. Each
// control has one watcher, which knows the control and hands its events to
// every listener in the order they were added.
class ControlListener {
public:
    virtual ~ControlListener() = default;
    // Returns true when the key is used up: later listeners and the control
    // do not see it.
    virtual bool keyPressed(const Control& control, const QKeyEvent& key);
    virtual void keyReleased(const Control& control, const QKeyEvent& key);
    virtual void focusIn(const Control& control, const QFocusEvent& focus);
    virtual void focusOut(const Control& control, const QFocusEvent& focus);
    virtual void doubleClicked(const Control& control);
};

// The listeners of one sheet, and the watchers of its controls.
class ControlEvents {
public:
    void listen(ControlListener& listener) { listeners_.push_back(&listener); }
    // Watches `target` as `control`: the control itself, or a part of it that
    // receives its mouse (a multi-line box's viewport).
    void watch(const Control& control, QWidget* target);

private:
    friend class ControlWatcher;
    std::vector<ControlListener*> listeners_;
};

} // namespace formdesk
