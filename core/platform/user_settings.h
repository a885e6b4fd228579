#pragma once

#include <QSettings>
#include <QString>

namespace formdesk {

// The settings of the user running the program, kept for each program on its
// own: what one examiner sets in one program leaves the other program as it was.
inline QSettings userSettings(const QString& programName)
{
    return QSettings(QSettings::UserScope, QStringLiteral("formdesk"), programName);
}

} // namespace formdesk
