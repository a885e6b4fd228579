#pragma once

class QWidget;

namespace formdesk {

// What the sheet and its parts need of the certificate picker that lies on
// the sheet: its place, its visibility, enabling and focus.
class SheetPicker {
public:
    virtual ~SheetPicker() = default;

    virtual QWidget* widget() const = 0;
    // The text box the picker hands its keys to; nullptr when it has none.
    virtual QWidget* textBox() const = 0;

    virtual bool isShown() const = 0;
    virtual void setShown(bool shown) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void takeFocus() = 0;
    // Selects the picker's text, so that typing replaces it.
    virtual void selectText() = 0;
};

} // namespace formdesk
