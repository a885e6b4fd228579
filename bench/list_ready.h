#pragma once

#include "core/import/certificate_list.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace formdesk::bench {

// Handles events, sleeping between them, until the certificate list that
// the last load started to read is in the picker.
inline void waitForTheList(const CertificateList& list)
{
    while (list.reading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A load of the list until the list is in the picker, as the user waits for
// it.
inline void loadTheList(CertificateList& list)
{
    list.load();
    waitForTheList(list);
}

} // namespace formdesk::bench
