#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace formdesk {

// An office whose data lies on a PostgreSQL server names it where a data
// folder is named otherwise: its data path is a libpq connection URI
// ("postgresql://desk@office-server/examiner_office?sslmode=verify-full",
// "postgresql:///?service=office"). The programs build a data file's path as
// data folder + file name; on a server the "folder" is the URI followed by
// '#', so that "postgresql://host/office#Varnick.MDB" names that file's
// schema on the server. libpq URIs never carry a '#' of their own.

// Whether `dataPath` is a server's URI (postgresql:// or postgres://, the
// scheme in any case) rather than a folder.
bool isServerAddress(const QString& dataPath);

// The data folder a server's URI stands for: the URI and '#'.
QString serverDataFolder(const QString& uri);

// One data file on a server: the URI and the file's name ("Varnick.MDB").
struct ServerFile {
    QString uri;
    QString fileName;
};

// The server file a path names, or nothing for a path in a folder.
std::optional<ServerFile> serverFileOf(const QString& path);

// The server's schema that holds the tables of the data file `fileName`:
// its name without ".MDB", in lower case ("varnick", "solbray", "8060sum",
// "setuptac").
QString serverSchemaFor(const QString& fileName);

// The data files an office keeps on its server, in the order they are made.
QStringList serverOfficeFiles();

// Whether the URI carries a password (before the '@' of its authority, or
// as a "password" parameter): the programs never store one.
bool uriHasPassword(const QString& uri);

// The server a URI names, for messages: "office-server:5433/examiner_office",
// "the service office", or the URI without its parameters.
QString serverNameOf(const QString& uri);

} // namespace formdesk
