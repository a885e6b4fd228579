#include "core/sheet/face_picture.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace formdesk {

namespace {

// The endings a scan may have, in the order they are preferred.
const QStringList& scanEndings()
{
    static const QStringList endings = {QStringLiteral(".png"), QStringLiteral(".jpg"),
                                        QStringLiteral(".jpeg")};
    return endings;
}

// The files of the folder that are scans of the face, best first.
QStringList scanCandidates(const FacePicture& face, const QString& programFolder)
{
    QStringList candidates;
    if (face.scanFile.isEmpty() || programFolder.isEmpty())
        return candidates;
    const QDir folder(programFolder);
    const QStringList files = folder.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& ending : scanEndings()) {
        const QString wanted = face.scanFile + ending;
        for (const QString& file : files)
            if (file.compare(wanted, Qt::CaseInsensitive) == 0)
                candidates.append(folder.filePath(file));
    }
    return candidates;
}

QImage readImage(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

// The first scan of the face that can be read; a null image when none can.
QImage readScan(const FacePicture& face, const QString& programFolder)
{
    for (const QString& path : scanCandidates(face, programFolder)) {
        const QImage scan = readImage(path);
        if (!scan.isNull())
            return scan;
    }
    return {};
}

QImage whiteImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The scan stretched to the face size; a scan with transparent parts lies on white.
QImage scaleScan(const QImage& scan, QSize size)
{
    QImage image = whiteImage(size);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0),
                      scan.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return image;
}

QImage renderDrawing(const FacePicture& face, QSize size)
{
    QImage image = whiteImage(size);
    QSvgRenderer drawing(face.resource);
    if (!drawing.isValid()) {
        qWarning("The form picture %s cannot be drawn.", qUtf8Printable(face.resource));
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

QImage renderFaceAt(const FacePicture& face, const QString& programFolder, QSize size)
{
    if (size.isEmpty())
        return {};
    const QImage scan = readScan(face, programFolder);
    return scan.isNull() ? renderDrawing(face, size) : scaleScan(scan, size);
}

QPixmap loadFacePicture(const FacePicture& face, const QString& programFolder)
{
    return QPixmap::fromImage(renderFaceAt(face, programFolder, face.size));
}

} // namespace formdesk
