#include "core/import/list_reader.h"

#include "core/import/line_padding.h"

#include <QFont>

namespace formdesk {

namespace {

// Names this long or longer are listed alone.
constexpr int kLongName = 32;

// Ends a read that is no longer wanted.
struct Stopped {};

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QFont fontFrom(const QString& description)
{
    QFont font;
    font.fromString(description);
    return font;
}

// One line per row whose first column has a value, made as its row is read.
void listRows(Database& database, const ListSource& source, const LinePadding& padding,
              const std::stop_token& stop, ReadList& read)
{
    struct Listed {
        QString text;
        qint64 key;
    };
    std::vector<Listed> listed;
    database.readRows(source.table, source.columns, [&](RowValues& row) {
        if (stop.stop_requested())
            throw Stopped{};
        ++read.rows;
        if (row.values[0].isNull())
            return;
        QString first = row.values[0].toString();
        QString text = source.longFirstAlone && first.size() >= kLongName
                           ? std::move(first)
                           : padding.padded(first, source.blanks, textOf(row.values[1]));
        listed.push_back({std::move(text), row.mark.key});
    });
    read.lines.reserve(listed.size());
    read.keys.reserve(listed.size());
    qint32 item = 0;
    for (auto line = listed.rbegin(); line != listed.rend(); ++line, ++item) {
        read.keys.push_back(line->key);
        read.lines.push_back({std::move(line->text), item});
    }
}

} // namespace

std::unique_ptr<Database> openListSource(const ListSource& source)
{
    // The companion program's file is only read; this program's own is read
    // as the window opens it, its whole-file check left to start-up.
    if (source.kind == ListSource::Kind::Applications)
        return Database::openOtherProgramsFile(source.path);
    return Database::openDataFile(source.path, Database::Check::WhereRead);
}

ReadList readList(const ListSource& source, const QString& fontDescription,
                  const SourceOpener& open, std::stop_token stop)
{
    ReadList read;
    read.errorFile = source.path;
    try {
        const std::unique_ptr<Database> database = open(source);
        if (stop.stop_requested())
            return {};
        read.errorFile = database->path();
        const LinePadding padding(fontFrom(fontDescription));
        listRows(*database, source, padding, stop, read);
        sortWithoutRegardToCase(read.lines);
    } catch (const DbError& error) {
        read = ReadList{{}, {}, 0, error, read.errorFile};
    } catch (const Stopped&) {
        return {};
    }
    return read;
}

} // namespace formdesk
