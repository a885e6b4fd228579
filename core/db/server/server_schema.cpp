#include "core/db/server/server_schema.h"

#include "core/db/conversion/delivered_schemas.h"
#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server/pg_table.h"
#include "core/db/server_uri.h"
#include "core/db/shared/column_values.h"
#include "core/db/sqlite/sqlite_connection.h"

#include <algorithm>
#include <map>

namespace formdesk {

namespace {

// The certificate columns the programs search by name: their case-free
// equality needs an index on the server as well.
const std::map<QString, QStringList>& searchedColumns()
{
    static const std::map<QString, QStringList> columns = {
        {QStringLiteral("Certificates"), {QStringLiteral("Txt(1)"), QStringLiteral("AppName")}}};
    return columns;
}

struct SourceColumn {
    QString name;
    ColumnKind kind = ColumnKind::Other;
    bool notNull = false;
    QString defaultValue;
    bool key = false;
};

// One table of a schema as SQLite itself reads it.
struct SourceTable {
    QString name;
    QString sql;
    std::vector<SourceColumn> columns;
    std::vector<QStringList> uniques;
    struct Index {
        QString name;
        QStringList columns;
    };
    std::vector<Index> indexes;

    const SourceColumn* integerKey() const
    {
        const auto keys = std::count_if(columns.begin(), columns.end(),
                                        [](const SourceColumn& c) { return c.key; });
        for (const SourceColumn& column : columns)
            if (column.key && keys == 1 && column.kind == ColumnKind::Integer)
                return &column;
        return nullptr;
    }
    bool isText(const QString& column) const
    {
        for (const SourceColumn& c : columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.kind == ColumnKind::Text;
        return false;
    }
};

QStringList firstColumn(const SqliteConnection& connection, const QString& sql,
                        const QString& argument = {})
{
    SqliteStatement select(connection, sql);
    if (!argument.isNull())
        select.bind(1, argument);
    QStringList values;
    while (select.next())
        values << select.text(0);
    return values;
}

QStringList sourceTableNames(const SqliteConnection& connection)
{
    return firstColumn(connection,
                       QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
}

// The expressions of the CHECK constraints in a CREATE TABLE statement,
// column and table ones alike: SQLite keeps them only in the statement's text.
QStringList checksIn(const QString& createTable)
{
    QStringList checks;
    QChar quote;
    for (qsizetype i = 0; i < createTable.size(); ++i) {
        const QChar c = createTable[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            continue;
        }
        const bool wordStart = i == 0 || !createTable[i - 1].isLetterOrNumber();
        if (!wordStart ||
            createTable.mid(i, 5).compare(QLatin1String("CHECK"), Qt::CaseInsensitive) != 0)
            continue;
        qsizetype open = i + 5;
        while (open < createTable.size() && createTable[open].isSpace())
            ++open;
        if (open >= createTable.size() || createTable[open] != QLatin1Char('('))
            continue;
        int depth = 0;
        QChar inner;
        for (qsizetype j = open; j < createTable.size(); ++j) {
            const QChar d = createTable[j];
            if (!inner.isNull()) {
                if (d == inner)
                    inner = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                inner = d;
            } else if (d == QLatin1Char('(')) {
                ++depth;
            } else if (d == QLatin1Char(')') && --depth == 0) {
                checks << createTable.mid(open, j - open + 1);
                i = j;
                break;
            }
        }
    }
    return checks;
}

SourceTable readSourceTable(const SqliteConnection& connection, const QString& name)
{
    SourceTable table;
    table.name = name;
    table.sql = firstColumn(connection,
                            QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?1"), name)
                    .value(0);
    SqliteStatement info(connection, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, "
                                                    "pk FROM pragma_table_info(?1)"));
    info.bind(1, name);
    while (info.next())
        table.columns.push_back({info.text(0), kindOfDeclaredType(info.text(1)),
                                 info.integer(2) != 0, info.text(3), info.integer(4) != 0});
    const QString indexColumns =
        QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
    for (const QString& unique : firstColumn(
             connection,
             QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'u'"), name))
        table.uniques.push_back(firstColumn(connection, indexColumns, unique));
    for (const QString& index :
         firstColumn(connection,
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                    "sql IS NOT NULL AND tbl_name = ?1 ORDER BY rowid"),
                     name)) {
        QStringList columns = firstColumn(connection, indexColumns, index);
        // An index on an expression has no column name to follow.
        if (!columns.contains(QString()))
            table.indexes.push_back({index, columns});
    }
    const auto searched = searchedColumns().find(name);
    if (searched != searchedColumns().end())
        for (const QString& column : searched->second)
            if (table.isText(column))
                table.indexes.push_back({name + QStringLiteral("By") + column, {column}});
    return table;
}

QString serverType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer: return QStringLiteral("bigint");
    case ColumnKind::Real: return QStringLiteral("double precision");
    case ColumnKind::Boolean: return QStringLiteral("boolean");
    case ColumnKind::Date: return QStringLiteral("date");
    default: return QStringLiteral("text");
    }
}

// SQLite's default expression in the server's terms: its booleans are 0 and 1.
QString serverDefault(const SourceColumn& column)
{
    if (column.kind != ColumnKind::Boolean)
        return column.defaultValue;
    if (column.defaultValue == QLatin1String("0"))
        return QStringLiteral("false");
    if (column.defaultValue == QLatin1String("1"))
        return QStringLiteral("true");
    return column.defaultValue;
}

QString identityKey(const QString& name)
{
    return QStringLiteral("%1 bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
        .arg(quoteIdentifier(name));
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quoteIdentifier(name);
    return quoted.join(QLatin1String(", "));
}

QString qualified(const QString& schema, const QString& table)
{
    return quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table);
}

QString createTableStatement(const SourceTable& table, const QString& schema)
{
    const SourceColumn* key = table.integerKey();
    QStringList definitions;
    QStringList otherKey;
    for (const SourceColumn& column : table.columns) {
        if (&column == key) {
            definitions << identityKey(column.name);
            continue;
        }
        if (column.key)
            otherKey << column.name;
        QString definition =
            quoteIdentifier(column.name) + QLatin1Char(' ') + serverType(column.kind);
        if (column.notNull)
            definition += QStringLiteral(" NOT NULL");
        if (!column.defaultValue.isEmpty())
            definition += QStringLiteral(" DEFAULT ") + serverDefault(column);
        definitions << definition;
    }
    if (!key)
        definitions << identityKey(QLatin1String(kHiddenKeyColumn))
                           .replace(QStringLiteral("PRIMARY KEY"),
                                    otherKey.isEmpty() ? QStringLiteral("PRIMARY KEY")
                                                       : QStringLiteral("UNIQUE"));
    if (!key && !otherKey.isEmpty())
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(otherKey));
    for (const QStringList& unique : table.uniques)
        definitions << QStringLiteral("UNIQUE (%1)").arg(quotedList(unique));
    for (const QString& check : checksIn(table.sql))
        definitions << QStringLiteral("CHECK %1").arg(check);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(qualified(schema, table.name), definitions.join(QLatin1String(", ")));
}

// A value of the in-memory schema as a typed literal of the server.
QString literalOf(const QVariant& stored, ColumnKind kind)
{
    if (stored.isNull())
        return QStringLiteral("NULL::") + serverType(kind);
    QString text = stored.toString();
    if (kind == ColumnKind::Boolean)
        text = fromStoredValue(stored, kind).toBool() ? QStringLiteral("true")
                                                      : QStringLiteral("false");
    else if (kind == ColumnKind::Date)
        text = toStoredValue(fromStoredValue(stored, kind)).toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("'%1'::%2").arg(text, serverType(kind));
}

// The rows the schema delivers, into a table that has none yet.
QString deliveredRowsStatement(const SqliteConnection& connection, const SourceTable& table,
                               const QString& schema)
{
    // The key is left to the identity, which then goes on after the rows.
    QStringList names;
    std::vector<ColumnKind> kinds;
    for (const SourceColumn& column : table.columns) {
        if (&column == table.integerKey())
            continue;
        names << column.name;
        kinds.push_back(column.kind);
    }
    SqliteStatement select(connection, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                           .arg(quotedList(names), quoteIdentifier(table.name)));
    QStringList rows;
    while (select.next()) {
        QStringList literals;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            literals << literalOf(select.column(static_cast<int>(i)), kinds[i]);
        rows << QLatin1Char('(') + literals.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    if (rows.isEmpty())
        return {};
    const QString target = qualified(schema, table.name);
    return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM (VALUES %3) AS delivered "
                          "WHERE NOT EXISTS (SELECT 1 FROM %1)")
        .arg(target, quotedList(names), rows.join(QLatin1String(", ")));
}

std::vector<bool> textFlags(const SourceTable& table, const QStringList& columns)
{
    std::vector<bool> flags;
    for (const QString& column : columns)
        flags.push_back(table.isText(column));
    return flags;
}

} // namespace

QString serverIndexStatement(const QString& schema, const QString& table, const QString& name,
                             const QStringList& columns, const std::vector<bool>& isText)
{
    QStringList keys;
    for (qsizetype i = 0; i < columns.size(); ++i)
        keys << (isText[static_cast<std::size_t>(i)]
                     ? QStringLiteral("pg_catalog.lower(%1)").arg(quoteIdentifier(columns[i]))
                     : quoteIdentifier(columns[i]));
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quoteIdentifier(name), qualified(schema, table), keys.join(QLatin1String(", ")));
}

QStringList serverTablesFor(const QString& sqliteSql, const QString& schema)
{
    const auto source = SqliteConnection::inMemory();
    source->execute(sqliteSql);
    QStringList statements{
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdentifier(schema))};
    for (const QString& name : sourceTableNames(*source)) {
        const SourceTable table = readSourceTable(*source, name);
        statements << createTableStatement(table, schema);
        for (const SourceTable::Index& index : table.indexes)
            statements << serverIndexStatement(schema, table.name, index.name, index.columns,
                                               textFlags(table, index.columns));
        const QString rows = deliveredRowsStatement(*source, table, schema);
        if (!rows.isEmpty())
            statements << rows;
    }
    return statements;
}

QStringList serverBookkeepingStatements()
{
    const QString schema = quoteIdentifier(QLatin1String(kBookkeepingSchema));
    // A lost COMMIT is settled by inserting its token again (ON CONFLICT
    // (token)): a table made without its key gets one.
    return {QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema),
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1.commits (token uuid PRIMARY KEY, "
                           "committed_at timestamptz NOT NULL DEFAULT pg_catalog.now())")
                .arg(schema),
            QStringLiteral(
                "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_index i "
                "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid "
                "AND a.attnum = i.indkey[0] "
                "WHERE i.indrelid = '%1.commits'::pg_catalog.regclass AND i.indisunique "
                "AND i.indimmediate AND i.indnkeyatts = 1 AND i.indpred IS NULL "
                "AND i.indexprs IS NULL AND a.attname = 'token') "
                "THEN ALTER TABLE %1.commits ADD CONSTRAINT commits_token_key UNIQUE (token); "
                "END IF; END$$")
                .arg(schema)};
}

QStringList serverOfficeStatements()
{
    QStringList statements;
    for (const QString& file : serverOfficeFiles())
        statements << serverTablesFor(deliveredSchemaFor(file), serverSchemaFor(file));
    return statements + serverBookkeepingStatements();
}

namespace {

// Rows per INSERT: a few round trips for a large table, within the server's
// limit of bound values.
int rowsPerInsert(std::size_t columns)
{
    return std::max(1, 4000 / static_cast<int>(std::max<std::size_t>(columns, 1)));
}

// The columns of the file's table that the server's table has too, with
// their kinds on the server; the server's key comes first.
struct CopiedColumns {
    QStringList names;
    std::vector<ColumnKind> kinds;
};

CopiedColumns copiedColumns(const PgTable& server, const std::vector<QString>& fileColumns)
{
    CopiedColumns copied;
    copied.names << server.keyColumn();
    copied.kinds.push_back(ColumnKind::Integer);
    for (const PgColumn& column : server.columns()) {
        if (column.name == server.keyColumn())
            continue;
        if (std::none_of(fileColumns.begin(), fileColumns.end(), [&](const QString& name) {
                return name.compare(column.name, Qt::CaseInsensitive) == 0;
            }))
            continue;
        copied.names << column.name;
        copied.kinds.push_back(column.kind);
    }
    return copied;
}

std::vector<QString> sqliteColumns(const SqliteConnection& file, const QString& table)
{
    std::vector<QString> names;
    for (const QString& name :
         firstColumn(file, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table))
        names.push_back(name);
    return names;
}

// The file's key of a row: its integer primary key is SQLite's rowid.
QString sqliteSelectList(const CopiedColumns& copied)
{
    QStringList selected{QStringLiteral("rowid")};
    for (qsizetype i = 1; i < copied.names.size(); ++i)
        selected << quoteIdentifier(copied.names[i]);
    return selected.join(QLatin1String(", "));
}

PgTable requireServerTable(const PgConnection& server, const QString& schema, const QString& table)
{
    std::optional<PgTable> found = PgTable::find(server, schema, table, server.uri());
    if (!found)
        throw DbError::noSuchTable(table, serverDataFolder(server.uri()) + schema);
    return std::move(*found);
}

void insertBatch(const PgConnection& server, const PgTable& table, const CopiedColumns& copied,
                 std::vector<QVariant>& values)
{
    if (values.empty())
        return;
    const auto width = static_cast<std::size_t>(copied.names.size());
    QStringList rows;
    for (std::size_t row = 0; row < values.size() / width; ++row) {
        QStringList parameters;
        for (std::size_t column = 0; column < width; ++column)
            parameters << QStringLiteral("$") + QString::number(row * width + column + 1);
        rows << QLatin1Char('(') + parameters.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    server.run(
        QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table.quotedName(), quotedList(copied.names), rows.join(QLatin1String(", "))),
        values);
    values.clear();
}

int copyTableToServer(const SqliteConnection& file, const QString& name, const PgConnection& server,
                      const QString& schema)
{
    const PgTable table = requireServerTable(server, schema, name);
    const CopiedColumns copied = copiedColumns(table, sqliteColumns(file, name));
    server.run(QStringLiteral("DELETE FROM %1").arg(table.quotedName()));
    SqliteStatement select(file, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                     .arg(sqliteSelectList(copied), quoteIdentifier(name)));
    const int batch = rowsPerInsert(static_cast<std::size_t>(copied.names.size()));
    std::vector<QVariant> values;
    int rows = 0;
    while (select.next()) {
        for (qsizetype i = 0; i < copied.names.size(); ++i) {
            const ColumnKind kind = copied.kinds[static_cast<std::size_t>(i)];
            // A date as the file's readers see it: one with a time of day is its day.
            const QVariant stored = select.column(static_cast<int>(i));
            values.push_back(kind == ColumnKind::Date ? toStoredValue(fromStoredValue(stored, kind))
                                                      : stored);
        }
        if (++rows % batch == 0)
            insertBatch(server, table, copied, values);
    }
    insertBatch(server, table, copied, values);
    server.run(QStringLiteral("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence($1, $2), "
                              "coalesce((SELECT pg_catalog.max(%1) FROM %2), 0) + 1, false)")
                   .arg(quoteIdentifier(table.keyColumn()), table.quotedName()),
               {table.quotedName(), table.keyColumn()});
    return rows;
}

int copyTableToFile(const PgConnection& server, const QString& schema, const QString& name,
                    const SqliteConnection& file)
{
    const PgTable table = requireServerTable(server, schema, name);
    const CopiedColumns copied = copiedColumns(table, sqliteColumns(file, name));
    file.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(name)));
    QStringList fileNames{QStringLiteral("rowid")};
    QStringList parameters{QStringLiteral("?1")};
    for (qsizetype i = 1; i < copied.names.size(); ++i) {
        fileNames << quoteIdentifier(copied.names[i]);
        parameters << QStringLiteral("?") + QString::number(i + 1);
    }
    SqliteStatement insert(file,
                           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoteIdentifier(name), fileNames.join(QLatin1String(", ")),
                                    parameters.join(QLatin1String(", "))));
    const PgResult rows = server.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                         .arg(quotedList(copied.names), table.quotedName()));
    for (int row = 0; row < rows.rows(); ++row) {
        for (qsizetype i = 0; i < copied.names.size(); ++i)
            insert.bind(static_cast<int>(i) + 1,
                        storedFromServer(rows, row, static_cast<int>(i),
                                         copied.kinds[static_cast<std::size_t>(i)]));
        insert.run();
    }
    return rows.rows();
}

} // namespace

std::vector<TableCount> copyFileToServer(const QString& sqliteFile, const PgConnection& server,
                                         const QString& schema)
{
    const auto file = SqliteConnection::open(resolveCaseInsensitive(sqliteFile),
                                             SqliteConnection::Access::ReadOnly);
    std::vector<TableCount> counts;
    PgTransaction transaction(server, QStringLiteral("copy"));
    for (const QString& name : sourceTableNames(*file))
        counts.push_back({name, copyTableToServer(*file, name, server, schema)});
    transaction.commit();
    return counts;
}

std::vector<TableCount> copyServerToFile(const PgConnection& server, const QString& schema,
                                         const QString& sqliteFile)
{
    const auto file = SqliteConnection::open(resolveCaseInsensitive(sqliteFile),
                                             SqliteConnection::Access::ReadWrite);
    std::vector<TableCount> counts;
    SqliteSavepoint transaction(*file);
    for (const QString& name : sourceTableNames(*file))
        counts.push_back({name, copyTableToFile(server, schema, name, *file)});
    transaction.commit();
    return counts;
}

} // namespace formdesk
