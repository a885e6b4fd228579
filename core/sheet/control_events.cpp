/*
 * Hands the events of each watched control to the sheet's listeners. watch creates a
 * ControlWatcher as the target's child and installs it as the target's event filter. The watcher
 * keeps a copy of the Control and a reference to the ControlEvents, and it reads the listener list
 * at each event, so listeners added after watch still hear it. Only a key press can be stopped, by
 * the first listener that returns true; every other event reaches all listeners and then the
 * control.
 */
#include "core/sheet/control_events.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace formdesk {

bool ControlListener::keyPressed(const Control&, const QKeyEvent&)
{
    return false;
}
void ControlListener::keyReleased(const Control&, const QKeyEvent&) {}
void ControlListener::focusIn(const Control&, const QFocusEvent&) {}
void ControlListener::focusOut(const Control&, const QFocusEvent&) {}
void ControlListener::doubleClicked(const Control&) {}

// The one event filter of a control.
class ControlWatcher : public QObject {
public:
    ControlWatcher(const Control& control, QWidget* target, const ControlEvents& events)
        : QObject(target), control_(control), events_(events)
    {
        // As the target's child, the watcher is deleted with it. The ControlEvents must outlive
        // the target, since the watcher holds only a reference to it.
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            for (ControlListener* listener : events_.listeners_)
                if (listener->keyPressed(control_, key))
                    return true;
            // No listener used the key up, so the control receives it.
            return false;
        }
        case QEvent::KeyRelease:
            tellAll(&ControlListener::keyReleased, *static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::FocusIn:
            tellAll(&ControlListener::focusIn, *static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::FocusOut:
            tellAll(&ControlListener::focusOut, *static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::MouseButtonDblClick:
            for (ControlListener* listener : events_.listeners_)
                listener->doubleClicked(control_);
            return false;
        default: return false;
        }
    }

private:
    template <typename Event>
    void tellAll(void (ControlListener::*handler)(const Control&, const Event&), const Event& event)
    {
        for (ControlListener* listener : events_.listeners_)
            (listener->*handler)(control_, event);
    }

    Control control_;
    const ControlEvents& events_;
};

void ControlEvents::watch(const Control& control, QWidget* target)
{
    // The watcher is owned by its target through the QObject parent set in its constructor.
    new ControlWatcher(control, target, *this);
}

} // namespace formdesk
