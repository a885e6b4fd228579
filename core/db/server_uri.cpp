#include "core/db/server_uri.h"

#include "core/platform/program_folder.h"

#include <QUrl>
#include <QUrlQuery>

namespace formdesk {

namespace {

const QChar kFileSeparator = QLatin1Char('#');

bool hasScheme(const QString& text, const QString& scheme)
{
    return text.startsWith(scheme, Qt::CaseInsensitive);
}

// The URI's parameters after '?', as libpq reads them.
QUrlQuery parametersOf(const QString& uri)
{
    // Takes everything after the first '?'; a URI without one has no parameters.
    const qsizetype question = uri.indexOf(QLatin1Char('?'));
    return question < 0 ? QUrlQuery() : QUrlQuery(uri.mid(question + 1));
}

// The authority of the URI: what lies between "://" and the next '/' or '?'.
QString authorityOf(const QString& uri)
{
    const qsizetype start = uri.indexOf(QStringLiteral("://"));
    if (start < 0)
        return {};
    const QString rest = uri.mid(start + 3);
    qsizetype end = rest.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return rest.left(end);
}

} // namespace

bool isServerAddress(const QString& dataPath)
{
    return hasScheme(dataPath, QStringLiteral("postgresql://")) ||
           hasScheme(dataPath, QStringLiteral("postgres://"));
}

QString serverDataFolder(const QString& uri)
{
    return uri + kFileSeparator;
}

std::optional<ServerFile> serverFileOf(const QString& path)
{
    if (!isServerAddress(path))
        return std::nullopt;
    const qsizetype separator = path.lastIndexOf(kFileSeparator);
    if (separator < 0)
        return ServerFile{path, QString()};
    return ServerFile{path.left(separator), path.mid(separator + 1)};
}

QString serverSchemaFor(const QString& fileName)
{
    QString name = fileName;
    // Only a .mdb ending, in any case, is dropped, so Certificates.MDB gives certificates.
    if (name.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive))
        name.chop(4);
    return name.toLower();
}

QStringList serverOfficeFiles()
{
    return {datafile::certificates, datafile::disapprovals, datafile::activityLog, datafile::setup};
}

bool uriHasPassword(const QString& uri)
{
    const QString authority = authorityOf(uri);
    // A ':' before the last '@' separates user from password. In user@host:5432 the ':' comes
    // after the '@', so it counts as no password.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return true;
    const auto items = parametersOf(uri).queryItems();
    for (const auto& item : items)
        if (item.first.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString serverNameOf(const QString& uri)
{
    const QUrlQuery parameters = parametersOf(uri);
    // A service parameter names the server; otherwise the URI up to its parameters is shown.
    if (parameters.hasQueryItem(QStringLiteral("service")))
        return QStringLiteral("the service %1")
            .arg(parameters.queryItemValue(QStringLiteral("service")));
    const qsizetype question = uri.indexOf(QLatin1Char('?'));
    return question < 0 ? uri : uri.left(question);
}

} // namespace formdesk
