#include "core/sheet/face_picture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace formdesk {

QPixmap loadFacePicture(const FacePicture& face, const QString&) {
    QPixmap pixmap(face.size);
    pixmap.fill(Qt::white);
    QSvgRenderer renderer(face.resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace formdesk
