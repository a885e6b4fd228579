#pragma once

#include "forms/definition/form_definition.h"

#include <QPixmap>

namespace formdesk {

QPixmap loadFacePicture(const FacePicture& face, const QString& programFolder);

} // namespace formdesk
