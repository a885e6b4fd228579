#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace formdesk::test {

// Offscreen unless a display is at hand, and a runtime folder of its own
// (`runtimeFolder` in the temporary folder) for Qt when the session has none:
// the tests and the benchmarks run from any shell, and test discovery runs
// the tests at build time without their environment, where QApplication
// would abort without a platform.
inline void prepareHeadlessEnvironment(const QString& runtimeFolder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::temp().filePath(runtimeFolder);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
}

} // namespace formdesk::test
