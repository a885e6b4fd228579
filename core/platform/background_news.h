#pragma once

#include "core/platform/message_box.h"

#include <QString>
#include <functional>

namespace formdesk {

// What work behind the window finds is told here, not in a modal box: the
// user may be typing, and a box would take the keystrokes meant for an entry
// box. The window shows the news in a bar of its own until the user closes it.
class BackgroundNews {
public:
    virtual ~BackgroundNews() = default;
    // A notice, with the icon of a message box of the same weight.
    virtual void tell(const QString& text, Icon icon) = 0;
    // A notice with a button that does something about it: `action` runs
    // when the user presses the button, and the notice goes.
    virtual void offer(const QString& text, Icon icon, const QString& buttonCaption,
                       std::function<void()> action) = 0;
};

} // namespace formdesk
