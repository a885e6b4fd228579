#pragma once

#include <QHash>
#include <QSize>
#include <QTextBrowser>
#include <QWidget>

namespace formdesk {

// The examiner's guide as the programs carry it, built in (`:/guide/guide.md`
// with its pictures beside it): never read from a folder of the system, which
// may not be there.
inline constexpr const char* kGuideSource = "qrc:/guide/guide.md";

// The guide's text (`GuideText`): Markdown as Qt renders it, its pictures
// never wider than the window shows them, scaled down with their proportions
// kept.
class GuideText final : public QTextBrowser {
    Q_OBJECT
public:
    explicit GuideText(QWidget* parent);

    // The picture widths fitted anew to the width of the text.
    void fitPictures();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int fittedWidth() const;
    QSize naturalSize(const QString& name);

    QHash<QString, QSize> naturalSizes_; // by the name the text gives a picture
};

// The guide in a window of its own (`GuideWindow`), kept when closed.
class GuideWindow final : public QWidget {
    Q_OBJECT
public:
    GuideWindow(const QString& programName, QWidget* parent);

    void showAndRaise();
};

} // namespace formdesk
