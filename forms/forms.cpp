/*
 * Registers the built-in pictures as a Qt resource, only on the first call.
 */
#include "forms/forms.h"

#include <QtGlobal>

static void initPicturesResource()
{
    Q_INIT_RESOURCE(pictures);
}

namespace formdesk {

void initFormPictures()
{
    static const bool done = (initPicturesResource(), true);
    Q_UNUSED(done);
}

} // namespace formdesk
