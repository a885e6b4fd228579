#pragma once

#include "core/definition/form_definition.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace formdesk {

// A form face is the built-in drawing of the paper form, unless the office has
// put a scan of the official blank into the program folder: a file named after
// the face's scan name with the ending ".png", ".jpg" or ".jpeg", in any mix of
// upper and lower case ("form8060-4-FRONT.PNG" serves "Form8060-4-front").

// The face at `size` pixels on white: the scan scaled smoothly to exactly
// that size when one can be read, otherwise the drawing rendered at that size.
// A scan that cannot be read is passed over; ".png" is tried before ".jpg"
// and ".jpeg".
// Printing asks for more pixels than the face has to print sharply.
QImage renderFaceAt(const FacePicture& face, const QString& programFolder, QSize size);

// The face at its own size, for showing on the sheet.
QPixmap loadFacePicture(const FacePicture& face, const QString& programFolder);

} // namespace formdesk
