#include "core/db/server/server_schema.h"

#include "core/db/conversion/delivered_schemas.h"
#include "core/db/database.h"
#include "core/db/server/pg_connection.h"
#include "core/db/server_uri.h"
#include "core/db/shared/column_values.h"
#include "core/db/shared/sql_identifier.h"
#include "core/db/sqlite/sqlite_connection.h"
#include "core/db/sqlite/sqlite_table.h"

#include <algorithm>
#include <map>

namespace formdesk {

namespace {

// The certificate columns the programs search by name: their case-free
// equality needs an index on the server as well.
const std::map<QString, QStringList>& searchedColumns()
{
    // Maps a table name to the text columns that get a lower(column) index named
    // <table>By<column>, such as CertificatesByAppName, when the schema has no index of that name.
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

    // Returns the single INTEGER primary key column. It returns null when the key spans more than
    // one column, is not an integer or is absent. Only the column returned here becomes the
    // server's identity.
    const SourceColumn* integerKey() const
    {
        const auto keys = std::count_if(columns.begin(), columns.end(),
                                        [](const SourceColumn& c) { return c.key; });
        for (const SourceColumn& column : columns)
            if (column.key && keys == 1 && column.kind == ColumnKind::Integer)
                return &column;
        return nullptr;
    }
    // The lookup ignores case, as SQLite matches names. A column not in the table counts as not
    // text.
    bool isText(const QString& column) const
    {
        for (const SourceColumn& c : columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.kind == ColumnKind::Text;
        return false;
    }
};

// The expressions of the CHECK constraints in a CREATE TABLE statement,
// column and table ones alike: SQLite keeps them only in the statement's text.
QStringList checksIn(const QString& createTable)
{
    QStringList checks;
    QChar quote;
    // Quoted strings and identifiers are skipped whole, so a CHECK inside a string or a quoted
    // name is not taken.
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
        // CHECK must start a word, meaning the previous character is not a letter or digit. Only
        // spaces may sit between it and its opening parenthesis; otherwise the scan moves on.
        const bool wordStart = i == 0 || !createTable[i - 1].isLetterOrNumber();
        if (!wordStart ||
            createTable.mid(i, 5).compare(QLatin1String("CHECK"), Qt::CaseInsensitive) != 0)
            continue;
        qsizetype open = i + 5;
        while (open < createTable.size() && createTable[open].isSpace())
            ++open;
        if (open >= createTable.size() || createTable[open] != QLatin1Char('('))
            continue;
        // Balances parentheses from the opening one, ignoring any inside ' or " quotes, and keeps
        // the text from '(' to its matching ')' inclusive. For example, "x INTEGER CHECK (x IN (0,
        // 1))" gives "(x IN (0, 1))". The outer scan resumes after it, and an unbalanced check
        // adds nothing.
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
    // value(0) leaves sql empty when sqlite_master has no such row, and then no CHECK is found.
    table.sql = firstColumnOf(connection,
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
    // UNIQUE constraints appear as automatic indexes with origin 'u', and their columns come in
    // key order.
    for (const QString& unique : firstColumnOf(
             connection,
             QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'u'"), name))
        table.uniques.push_back(firstColumnOf(connection, indexColumns, unique));
    // Only indexes made by CREATE INDEX have sql, so the automatic ones for keys and UNIQUE are
    // left out here. They are taken in sqlite_master's rowid order.
    for (const QString& index :
         firstColumnOf(connection,
                       QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                      "sql IS NOT NULL AND tbl_name = ?1 ORDER BY rowid"),
                       name)) {
        QStringList columns = firstColumnOf(connection, indexColumns, index);
        // An index on an expression has no column name to follow.
        if (!columns.contains(QString()))
            table.indexes.push_back({index, columns});
    }
    const auto searched = searchedColumns().find(name);
    if (searched != searchedColumns().end())
        for (const QString& column : searched->second) {
            // An index the schema already has under the same name wins, and a column that is not
            // text gets no index.
            const QString index = name + QStringLiteral("By") + column;
            const bool made =
                std::any_of(table.indexes.begin(), table.indexes.end(),
                            [&index](const auto& kept) { return kept.name == index; });
            if (table.isText(column) && !made)
                table.indexes.push_back({index, {column}});
        }
    return table;
}

QString serverType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer: return QStringLiteral("bigint");
    case ColumnKind::Real: return QStringLiteral("double precision");
    case ColumnKind::Boolean: return QStringLiteral("boolean");
    case ColumnKind::Date: return QStringLiteral("date");
    // Text and every kind without its own server type become text.
    default: return QStringLiteral("text");
    }
}

// SQLite's default expression in the server's terms: its booleans are 0 and 1.
QString serverDefault(const SourceColumn& column)
{
    if (column.kind != ColumnKind::Boolean)
        return column.defaultValue;
    // Only the exact defaults 0 and 1 are rewritten. Any other expression is copied as SQLite
    // wrote it.
    if (column.defaultValue == QLatin1String("0"))
        return QStringLiteral("false");
    if (column.defaultValue == QLatin1String("1"))
        return QStringLiteral("true");
    return column.defaultValue;
}

QString identityKey(const QString& name)
{
    // BY DEFAULT accepts an explicit key value on insert and generates one only when none is
    // given.
    return QStringLiteral("%1 bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
        .arg(quoteIdentifier(name));
}

QString qualified(const QString& schema, const QString& table)
{
    return quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table);
}

QString createTableStatement(const SourceTable& table, const QString& schema)
{
    const SourceColumn* key = table.integerKey();
    QStringList definitions;
    // Collects the primary key columns that do not become the identity, which is all of them when
    // integerKey is null.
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
        // An empty default means no DEFAULT clause is written.
        if (!column.defaultValue.isEmpty())
            definition += QStringLiteral(" DEFAULT ") + serverDefault(column);
        definitions << definition;
    }
    // Without an integer key, the hidden identity is added. It is the primary key when the table
    // has none of its own; otherwise it is only UNIQUE, and the table's own key columns become the
    // primary key. For example, a key on text columns A and B gives "formdesk_row bigint GENERATED
    // BY DEFAULT AS IDENTITY UNIQUE, PRIMARY KEY (A, B)".
    if (!key)
        definitions << identityKey(QLatin1String(kHiddenKeyColumn))
                           .replace(QStringLiteral("PRIMARY KEY"),
                                    otherKey.isEmpty() ? QStringLiteral("PRIMARY KEY")
                                                       : QStringLiteral("UNIQUE"));
    if (!key && !otherKey.isEmpty())
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(quotedIdentifierList(otherKey));
    for (const QStringList& unique : table.uniques)
        definitions << QStringLiteral("UNIQUE (%1)").arg(quotedIdentifierList(unique));
    // Check expressions are copied in SQLite's text, parentheses included.
    for (const QString& check : checksIn(table.sql))
        definitions << QStringLiteral("CHECK %1").arg(check);
    // IF NOT EXISTS leaves an existing table as it is, even when its columns differ.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(qualified(schema, table.name), definitions.join(QLatin1String(", ")));
}

// A value of the in-memory schema as a typed literal of the server.
QString literalOf(const QVariant& stored, ColumnKind kind)
{
    // The null is typed, so every field of the VALUES list carries its server type.
    if (stored.isNull())
        return QStringLiteral("NULL::") + serverType(kind);
    QString text = stored.toString();
    // Booleans become true or false, and dates are normalised through fromStoredValue and
    // toStoredValue. Every other kind uses the value's text. Single quotes are doubled, so O'Neil
    // gives 'O''Neil'::text.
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
    SqliteStatement select(connection,
                           QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(quotedIdentifierList(names), quoteIdentifier(table.name)));
    QStringList rows;
    // Each SQLite row, in rowid order, becomes one parenthesised tuple of typed literals, with
    // columns in the order of names.
    while (select.next()) {
        QStringList literals;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            literals << literalOf(select.column(static_cast<int>(i)), kinds[i]);
        rows << QLatin1Char('(') + literals.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    // A table with no delivered rows yields an empty statement, which serverTablesFor leaves out.
    if (rows.isEmpty())
        return {};
    const QString target = qualified(schema, table.name);
    // NOT EXISTS on the target inserts only into an empty table. Running the statement again, or
    // after rows have been added, inserts nothing.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM (VALUES %3) AS delivered "
                          "WHERE NOT EXISTS (SELECT 1 FROM %1)")
        .arg(target, quotedIdentifierList(names), rows.join(QLatin1String(", ")));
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
    // isText must hold an entry for each column, position by position. For example, AppName as
    // text in schema certificates gives "CREATE INDEX IF NOT EXISTS CertificatesByAppName ON
    // certificates.Certificates (pg_catalog.lower(AppName))", with identifiers quoted.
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
    // The schema statement comes first. After it, each table's CREATE TABLE precedes its indexes
    // and rows, which need the table.
    QStringList statements{
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdentifier(schema))};
    for (const QString& name : tableNamesIn(*source)) {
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
    // The DO block adds the UNIQUE constraint only when no index already fits ON CONFLICT (token).
    // A fitting index is unique, not deferred, on token alone, and has no predicate or expression.
    // CREATE TABLE IF NOT EXISTS alone would leave an existing table without that constraint.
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
    // Each office file's delivered schema goes into the server schema that serverSchemaFor names
    // for the file. The bookkeeping statements come last.
    for (const QString& file : serverOfficeFiles())
        statements << serverTablesFor(deliveredSchemaFor(file), serverSchemaFor(file));
    return statements + serverBookkeepingStatements();
}

} // namespace formdesk
