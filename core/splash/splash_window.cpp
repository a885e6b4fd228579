#include "core/splash/splash_window.h"

#include "core/definition/form_definition.h"
#include "core/platform/placed_widgets.h"
#include "core/sheet/face_picture.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>

namespace formdesk {

namespace {

constexpr int kSplashMilliseconds = 4000;

} // namespace

SplashWindow::SplashWindow(const FormDefinition& form, const QString& programFolder,
                           QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Ostrevel"));
    setAccessibleName(QStringLiteral("Ostrevel"));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);
    setCursor(Qt::WaitCursor);

    // A fixed place from the window's top left corner, not centred.
    auto* panel = new QFrame(this);
    makeRaisedPanel(*panel, QStringLiteral("Panel3D1"), {1170, 840, 8340, 5940});
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setAccessibleName(form.splashTitle);
    placeWidget(*picture, {120, 105, 8100, 5715});
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(loadFacePicture(form.splash, programFolder));

    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setParent(this);
    timer_.setInterval(kSplashMilliseconds);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SplashWindow::finish);
}

void SplashWindow::showMaximizedActive()
{
    // Without a window manager the maximized state alone does not size the
    // window.
    if (QScreen* shown = screen())
        setGeometry(shown->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
    // A desktop that keeps the window from becoming active must not hold the
    // program at its splash for good: the time then starts anyway.
    QTimer::singleShot(kSplashMilliseconds, this, [this] {
        if (!finished_ && !timer_.isActive())
            timer_.start();
    });
}

// The four seconds start when the window first becomes active.
bool SplashWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !finished_ && !timer_.isActive())
        timer_.start();
    return QWidget::event(event);
}

void SplashWindow::finish()
{
    if (finished_)
        return;
    finished_ = true;
    timer_.stop();
    close();
    emit finished();
}

} // namespace formdesk
