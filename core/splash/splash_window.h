#pragma once

#include <QTimer>
#include <QWidget>

namespace formdesk {

struct FormDefinition;

// The splash window `Form3`: the product's picture on a light grey window,
// with the hourglass, for four seconds from the moment it becomes the active
// window (`Timer1`). Then it closes for good and says so.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow(const FormDefinition& form, const QString& programFolder,
                 QWidget* parent = nullptr);

    // Shown maximized and made the active window.
    void showMaximizedActive();

    // What the timer does: stop, close for good, and hand over.
    void finish();

signals:
    void finished();

protected:
    bool event(QEvent* event) override;

private:
    QTimer timer_;
    bool finished_ = false;
};

} // namespace formdesk
