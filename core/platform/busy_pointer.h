#pragma once

#include <QApplication>
#include <QCursor>

namespace formdesk {

// The hourglass mouse pointer for as long as it lives, or until normal()
// shows the normal pointer again (before a message box waits for the user).
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { normal(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    void normal()
    {
        if (shown_)
            QApplication::restoreOverrideCursor();
        shown_ = false;
    }

private:
    bool shown_ = true;
};

} // namespace formdesk
