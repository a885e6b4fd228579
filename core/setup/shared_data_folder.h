#pragma once

#include <QString>

namespace formdesk {

class ConfigStore;
class MessageBoxes;
struct UnsharedLocks;

// The warning about a data folder on a mount whose file locks stay on this
// computer: it names the folder and the reason and says what to do.
QString unsharedLocksWarning(const QString& folder, const UnsharedLocks& locks);
QString unsharedLocksTitle();

// Several desks keep apart only through file locks that reach the server. At
// start the data folder in use is looked up in `mountInfoFile`; where its
// locks stay on this computer the user is warned once.
void warnOfUnsharedLocks(ConfigStore& config, MessageBoxes& messages,
                         const QString& mountInfoFile = QStringLiteral("/proc/self/mountinfo"));

} // namespace formdesk
