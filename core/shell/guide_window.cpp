/*
 * Shows the built-in Markdown guide in a QTextBrowser and keeps its pictures within the visible
 * width. After the source loads, and on every resize, fitPictures walks the document's image
 * fragments. It looks up each picture's natural size, which is cached by name after the first
 * lookup, and rewrites the fragment's image format with a width capped at fittedWidth and a height
 * in proportion. GuideWindow holds one GuideText in a top-level window sized against the screen.
 */
#include "core/shell/guide_window.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace formdesk {

namespace {

// The size of a picture as the document holds it: the file's bytes (as the
// browser loads them) or an image.
QSize sizeOf(const QVariant& picture)
{
    switch (picture.userType()) {
    case QMetaType::QImage: return picture.value<QImage>().size();
    case QMetaType::QPixmap: return picture.value<QPixmap>().size();
    // QImageReader reads the size from the bytes without decoding the whole image; a format it
    // cannot read gives an invalid size.
    case QMetaType::QByteArray: {
        QByteArray bytes = picture.toByteArray();
        QBuffer data(&bytes);
        return QImageReader(&data).size();
    }
    // Any other type gives an empty size, and fitPictures leaves that picture alone.
    default: return {};
    }
}

struct Picture {
    int position;
    int length;
    QTextImageFormat format;
};

QList<Picture> picturesIn(const QTextDocument& text)
{
    QList<Picture> pictures;
    // Fragments are only collected here; their formats are changed afterwards, in fitPictures.
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.charFormat().isImageFormat())
                pictures.append(
                    {part.position(), part.length(), part.charFormat().toImageFormat()});
        }
    return pictures;
}

} // namespace

GuideText::GuideText(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("GuideText"));
    setAccessibleName(QStringLiteral("Examiner's Guide"));
    setOpenExternalLinks(true);
    setSource(QUrl(QString::fromLatin1(kGuideSource)), QTextDocument::MarkdownResource);
    fitPictures();
}

void GuideText::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    fitPictures();
}

int GuideText::fittedWidth() const
{
    const int margins = 2 * static_cast<int>(document()->documentMargin());
    // The scroll bar's width is always taken off, whether the bar is shown or not. For example,
    // viewport 800, margin 4 and bar 17 give 800 - 8 - 17 = 775. The result is at least 1, even in
    // a tiny viewport.
    return std::max(1, viewport()->width() - margins - verticalScrollBar()->sizeHint().width());
}

QSize GuideText::naturalSize(const QString& name)
{
    auto known = naturalSizes_.constFind(name);
    if (known == naturalSizes_.cend())
        known = naturalSizes_.insert(
            name, sizeOf(document()->resource(QTextDocument::ImageResource, QUrl(name))));
    return *known;
}

// Each picture is given its width: its own, or the text's when that is less.
// The height follows the width, in the picture's proportions.
void GuideText::fitPictures()
{
    const int widest = fittedWidth();
    for (Picture& picture : picturesIn(*document())) {
        const QSize natural = naturalSize(picture.format.name());
        if (natural.isEmpty())
            continue;
        const int width = std::min(natural.width(), widest);
        // Pictures already at that width are skipped, so a resize that changes nothing edits
        // nothing. For example, a 1200x600 picture in a 775-wide text becomes 775 by 387.5.
        if (qRound(picture.format.width()) == width)
            continue;
        picture.format.setWidth(width);
        picture.format.setHeight(static_cast<qreal>(natural.height()) * width / natural.width());
        // The cursor spans exactly the fragment's characters, so only that picture's format is
        // replaced.
        QTextCursor cursor(document());
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

GuideWindow::GuideWindow(const QString& programName, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Examiner's Guide - ") + programName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new GuideText(this));
    // Half the screen's width, most of its height: beside the form.
    const QScreen* shown = parent ? parent->screen() : screen();
    if (shown) {
        const QRect area = shown->availableGeometry();
        // This applies only when a screen is known; otherwise the size the layout gives stands.
        resize(area.width() / 2, area.height() * 9 / 10);
    }
}

void GuideWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

} // namespace formdesk
