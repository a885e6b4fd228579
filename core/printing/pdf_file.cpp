/*
 * Writes a PDF into a hidden temporary file in the target's folder and, on commit, renames it over
 * the target. The constructor opens the temporary file and builds PdfPages on it. When it cannot
 * be opened, surface() hands out a RecordingSurface that draws nowhere, and commit reports why the
 * folder refused. commit belongs after all drawing: it finishes the pages, sets the permissions,
 * then renames. The temporary file is deleted with the PdfFile unless the rename succeeded.
 */
#include "core/printing/pdf_file.h"

#include "core/printing/pdf_pages.h"
#include "core/printing/recording_surface.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace formdesk {

namespace {

// What a file the user creates may be: read and write as the user's file
// creation mask allows.
QFile::Permissions newFilePermissions()
{
    // The mask can only be read by setting it, so it is set to 0 and at once restored. Example: a
    // mask of 022 gives mode 0644, which is read and write for the owner and read for group and
    // others.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    const std::pair<mode_t, QFile::Permission> bits[] = {
        {S_IRUSR, QFile::ReadOwner},  {S_IWUSR, QFile::WriteOwner}, {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup}, {S_IROTH, QFile::ReadOther},  {S_IWOTH, QFile::WriteOther}};
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    if (permissions & QFile::ReadOwner)
        permissions |= QFile::ReadUser;
    if (permissions & QFile::WriteOwner)
        permissions |= QFile::WriteUser;
    return permissions;
}

} // namespace

PdfFile::PdfFile(const QString& path, const QString& title, int dotsPerInch)
    : path_(path), temporary_(std::make_unique<QTemporaryFile>(QFileInfo(path).dir().filePath(
                       QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName()))))
{
    if (!temporary_->open()) {
        nowhere_ = std::make_unique<RecordingSurface>(PageFormat::letter(dotsPerInch));
        return;
    }
    pages_ = std::make_unique<PdfPages>(*temporary_, title, dotsPerInch,
                                        PainterSurface::DocumentEnd::StartsPage);
}

PdfFile::~PdfFile() = default;

PrintSurface& PdfFile::surface()
{
    if (pages_)
        return pages_->surface();
    return *nowhere_;
}

std::optional<QString> PdfFile::commit()
{
    if (!pages_)
        return QStringLiteral("The folder cannot be written to (%1).")
            .arg(temporary_->errorString());
    if (std::optional<QString> failed = pages_->finish())
        return failed;
    const QString written = temporary_->fileName();
    temporary_->close();
    const QFileInfo target(path_);
    // Permissions are set before the rename, so the file appears at its path with them already in
    // place.
    QFile::setPermissions(written, target.exists() ? target.permissions() : newFilePermissions());
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(written).toStdString(),
                            QFile::encodeName(path_).toStdString(), error);
    if (error)
        return QString::fromStdString(error.message()) + QLatin1Char('.');
    // Auto-removal is turned off only after the rename succeeded; on every earlier return the
    // temporary file is deleted along with the PdfFile.
    temporary_->setAutoRemove(false);
    return std::nullopt;
}

} // namespace formdesk
