/*
 * Reads the text of /proc/self/mountinfo to find the mount that holds a folder and reports that
 * mount when its locks stay on this computer. unsharedLocks cleans the folder and has mountHolding
 * parse each line with parsedLine, keeping the longest mount point that contains the folder.
 * isFuse then settles FUSE mounts outright, and optionKeepingLocksHere looks for one of the NFS or
 * CIFS options that keep locks local.
 */
#include "core/platform/mount_locks.h"

#include <QDir>
#include <QStringList>
#include <vector>

namespace formdesk {

namespace {

struct Mount {
    QString point;
    QString fileSystem;
    QStringList options; // the mount's own and the file system's (super) options
};

// Mountinfo writes space, tab, newline and backslash in paths as "\ooo".
QString unescaped(const QString& field)
{
    QByteArray out;
    const QByteArray in = field.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return in[at] >= '0' && in[at] <= '7'; };
        // Only a backslash followed by three octal digits is decoded, as in "\040" -> 0*64+4*8+0 =
        // 32, a space; the i + 3 check keeps the lookahead in range. A backslash near the end or
        // before other characters is copied as it stands.
        if (in[i] == '\\' && i + 3 < in.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            out.append(static_cast<char>((in[i + 1] - '0') * 64 + (in[i + 2] - '0') * 8 +
                                         (in[i + 3] - '0')));
            i += 3;
        } else {
            out.append(in[i]);
        }
    }
    // Decoding works on the UTF-8 bytes, so escaped bytes join the bytes around them before the
    // whole is read back as UTF-8.
    return QString::fromUtf8(out);
}

// "36 35 98:0 /root /point rw,noatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro":
// the mount point is the fifth field, its options the sixth; after the
// optional fields and "-" come the file system, the source and its options.
std::optional<Mount> parsedLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The search for "-" starts at index 6 because the first six fields are fixed. A mount point
    // or option field that is itself "-" is therefore never taken for the separator.
    const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
    if (fields.size() < 6 || separator < 0 || separator + 1 >= fields.size())
        return std::nullopt;
    Mount mount{unescaped(fields[4]), fields[separator + 1], fields[5].split(QLatin1Char(','))};
    // The super options are the third field after the separator; a line that ends before them
    // keeps only the mount's own options.
    if (separator + 3 < fields.size())
        mount.options += fields[separator + 3].split(QLatin1Char(','));
    return mount;
}

bool contains(const QString& point, const QString& folder)
{
    // The root holds every folder. Any other point must be followed by '/', so "/mnt/a" holds
    // "/mnt/a/b" but not "/mnt/ab".
    if (point == QStringLiteral("/"))
        return true;
    return folder == point || folder.startsWith(point + QLatin1Char('/'));
}

std::optional<Mount> mountHolding(const QString& mountInfo, const QString& folder)
{
    std::optional<Mount> holding;
    for (const QString& line : mountInfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        std::optional<Mount> mount = parsedLine(line);
        if (!mount)
            continue;
        // The point is cleaned like the folder, so "/mnt/a/" and "/mnt/a" compare equal.
        mount->point = QDir::cleanPath(mount->point);
        // Using ">=" lets a later line on the same point replace an earlier one.
        if (contains(mount->point, folder) &&
            (!holding || mount->point.size() >= holding->point.size()))
            holding = std::move(mount);
    }
    return holding;
}

QString optionKeepingLocksHere(const Mount& mount)
{
    const QString& type = mount.fileSystem;
    QStringList unshared;
    // The options are checked in list order, and the first one the mount carries is the answer.
    if (type == QStringLiteral("nfs") || type == QStringLiteral("nfs4"))
        unshared = {QStringLiteral("nolock"), QStringLiteral("local_lock=posix"),
                    QStringLiteral("local_lock=all")};
    else if (type == QStringLiteral("cifs") || type == QStringLiteral("smb3"))
        unshared = {QStringLiteral("nobrl")};
    for (const QString& option : unshared)
        if (mount.options.contains(option))
            return option;
    return {};
}

bool isFuse(const QString& type)
{
    return type == QStringLiteral("fuse") || type.startsWith(QStringLiteral("fuse."));
}

} // namespace

std::optional<UnsharedLocks> unsharedLocks(const QString& mountInfo, const QString& folder)
{
    const std::optional<Mount> mount = mountHolding(mountInfo, QDir::cleanPath(folder));
    if (!mount)
        return std::nullopt;
    // FUSE answers without looking at its options, with an empty option.
    if (isFuse(mount->fileSystem))
        return UnsharedLocks{mount->point, mount->fileSystem, {}};
    const QString option = optionKeepingLocksHere(*mount);
    // Any other type, or NFS or CIFS without one of the listed options, answers nothing.
    if (option.isEmpty())
        return std::nullopt;
    return UnsharedLocks{mount->point, mount->fileSystem, option};
}

} // namespace formdesk
