/*
 * Presents one server table as a record set: the set's keys are loaded in key order when it opens,
 * and rows are read by key as EngineRecordset asks for them. Inside a transaction, rows it read
 * are kept in read_, stamped with the connection's command count, and serve later reads only while
 * that count is unchanged, since any command run or queued since may have changed them. Every
 * write first drops the connection's reads made ahead of this table. Deletes and store units run
 * in a "store" savepoint, so a failure undoes only that step.
 */
#include "core/db/server/pg_recordset.h"

#include "core/db/server/pg_connection.h"

namespace formdesk {

namespace {

const QString kStoreSavepoint = QStringLiteral("store");
// The server's numbered parameters: "$1".
constexpr QChar kMarker = QLatin1Char('$');

// The keys of a set as a server array ("{1,2,3}").
QString keyArray(const Keyset& keyset)
{
    // Deleted keys are left out and an empty set gives "{}": keys 1, 2, 3 with 2 deleted give
    // "{1,3}".
    QStringList keys;
    for (int place = 0; place < keyset.size(); ++place)
        if (!keyset.isDeleted(keyset.keyAt(place)))
            keys << QString::number(keyset.keyAt(place));
    return QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

PgRecordset::PgRecordset(std::shared_ptr<PgConnection> connection, PgTable table,
                         std::vector<qint64> keys)
    : EngineRecordset(std::move(connection), std::move(table), std::move(keys))
{
}

std::unique_ptr<PgRecordset> PgRecordset::open(std::shared_ptr<PgConnection> connection,
                                               PgTable table, const PgFilter& filter)
{
    const QString key = quoteIdentifier(table.keyColumn());
    const QString from = table.quotedName() + filter.whereClause;
    std::vector<qint64> keys;
    if (connection->inTransaction()) {
        // Whole rows are asked for, one more than kReadByKeyRows: getting that extra row means the
        // set is too large to keep, and the keys are read again below.
        const PgResult rows = connection->run(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 "
                                                             "LIMIT %4")
                                                  .arg(key, table.columnList(), from)
                                                  .arg(kReadByKeyRows + 1),
                                              filter.values);
        if (rows.rows() <= kReadByKeyRows) {
            Rows read;
            for (int row = 0; row < rows.rows(); ++row)
                keys.push_back(rows.integer(row, 0));
            // Made before the rows are converted because table was moved into it, and rowOf reads
            // the columns from the recordset's own table_.
            std::unique_ptr<PgRecordset> made(
                new PgRecordset(connection, std::move(table), std::move(keys)));
            // Values start at result column 1, since column 0 holds the key.
            for (int row = 0; row < rows.rows(); ++row)
                read.emplace(rows.integer(row, 0), made->rowOf(rows, row, 1));
            // Kept after the run, so the stamp counts that query and the rows stay usable until
            // the next command.
            made->keepRead(std::move(read));
            return made;
        }
    }
    // Outside a transaction, or for a set too large to keep, only the keys are read; rows follow
    // by key when needed.
    const PgResult rows = connection->run(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, from), filter.values);
    keys.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row)
        keys.push_back(rows.integer(row, 0));
    return std::unique_ptr<PgRecordset>(
        new PgRecordset(std::move(connection), std::move(table), std::move(keys)));
}

QString PgRecordset::key() const
{
    return quoteIdentifier(table_.keyColumn());
}

void PgRecordset::keepRead(Rows rows) const
{
    read_ = std::move(rows);
    // The connection's command count at the moment of keeping; stillRead compares against it.
    readAt_ = connection_->commandCount();
}

// Outside a transaction reads stay live: nothing read before is used.
const PgRecordset::Rows* PgRecordset::stillRead() const
{
    // Cleared as well as refused, so rows no longer valid are not held in memory.
    if (!connection_->inTransaction() || readAt_ != connection_->commandCount()) {
        read_.clear();
        return nullptr;
    }
    return &read_;
}

bool PgRecordset::allLiveRowsIn(const Rows& rows) const
{
    // Deleted keys may be absent; each live key must have a kept row, or the kept rows cannot
    // stand in for a query.
    for (int place = 0; place < keyset().size(); ++place) {
        const qint64 key = keyset().keyAt(place);
        if (!keyset().isDeleted(key) && rows.count(key) == 0)
            return false;
    }
    return true;
}

// Inside a transaction the row is read whole: the read of it that comes
// next then costs no second round trip.
bool PgRecordset::isStored(qint64 key) const
{
    if (const Rows* read = stillRead(); read && read->count(key) != 0)
        return true;
    if (connection_->inTransaction()) {
        // Inside a transaction, the whole row is read and kept, replacing whatever read_ held
        // before, so the storedRow call that follows finds it.
        std::optional<std::vector<QVariant>> row = readStoredRow(key);
        if (!row)
            return false;
        Rows rows;
        rows.emplace(key, std::move(*row));
        keepRead(std::move(rows));
        return true;
    }
    // Outside a transaction only existence is asked; nothing is kept, since reads stay live there.
    return connection_
               ->run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1")
                         .arg(table_.quotedName(), this->key()),
                     {qlonglong(key)})
               .rows() > 0;
}

std::unordered_set<qint64> PgRecordset::matchingKeys(const Criteria& criteria) const
{
    const PgFilter filter = serverFilterFor(table_, criteria);
    // No ORDER BY: the keys go into an unordered set.
    const PgResult rows = connection_->run(
        QStringLiteral("SELECT %1 FROM %2%3").arg(key(), table_.quotedName(), filter.whereClause),
        filter.values);
    std::unordered_set<qint64> keys;
    keys.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row)
        keys.insert(rows.integer(row, 0));
    return keys;
}

std::optional<std::vector<QVariant>> PgRecordset::storedRow(qint64 key) const
{
    if (const Rows* read = stillRead()) {
        const auto found = read->find(key);
        if (found != read->end())
            return found->second;
    }
    return readStoredRow(key);
}

QString PgRecordset::storedRowQuery() const
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1")
        .arg(table_.columnList(), table_.quotedName(), key());
}

// The read edit makes, sent with what goes out next.
void PgRecordset::readAheadForEdit()
{
    // Only when positioned on a row; the connection ignores the read outside a transaction.
    if (!bof() && !eof())
        connection_->readAhead(storedRowQuery(), {qlonglong(keyset().currentKey())},
                               table_.quotedName(), table_.path());
}

std::optional<std::vector<QVariant>> PgRecordset::readStoredRow(qint64 key) const
{
    const PgResult row = connection_->run(storedRowQuery(), {qlonglong(key)});
    if (row.rows() == 0)
        return std::nullopt;
    // Starts at column 0 because storedRowQuery selects only the table's columns, with no key in
    // front.
    return rowOf(row, 0, 0);
}

std::vector<QVariant> PgRecordset::rowOf(const PgResult& result, int row, int first) const
{
    std::vector<QVariant> values;
    values.reserve(table_.columns().size());
    // Values follow table_.columns() order, column i taken from result column first + i.
    for (std::size_t i = 0; i < table_.columns().size(); ++i)
        values.push_back(
            storedFromServer(result, row, first + static_cast<int>(i), table_.columns()[i].kind));
    return values;
}

// One query in key order: for a small set only its rows, by key. Rows the
// set read in this transaction with nothing run since serve as they are.
void PgRecordset::forEachRow(const QStringList& columns,
                             const std::function<void(RowValues&)>& take) const
{
    const std::vector<int> indexes = requireIndexes(columns);
    const auto [selected, kinds] = table_.select(columns);
    const Rows* read = stillRead();
    // Kept rows serve only when they cover every live key; otherwise one query reads the requested
    // columns.
    if (read && !allLiveRowsIn(*read))
        read = nullptr;
    std::optional<PgResult> rows;
    if (!read)
        rows.emplace(readColumns(selected));
    // Starts at -1 because the key callback pre-increments before reading each row.
    int row = -1;
    Rows::const_iterator at;
    // With no kept rows, next is never used; `at` only gives it a value.
    Rows::const_iterator next = read ? read->begin() : at;
    // The first callback yields the next key, or nullopt at the end; the second fills the values
    // for the key it yielded last.
    scanInKeyOrder(
        [&]() -> std::optional<qint64> {
            if (read) {
                if (next == read->end())
                    return std::nullopt;
                at = next++;
                return at->first;
            }
            if (++row >= rows->rows())
                return std::nullopt;
            return rows->integer(row, 0);
        },
        [&](RowValues& values) {
            if (!read) {
                takeServerValues(*rows, row, 1, kinds, values.values);
                return;
            }
            // Kept rows hold every column in table order, so the requested ones are picked by
            // their indexes and converted by their kinds.
            values.values.clear();
            values.values.reserve(indexes.size());
            for (std::size_t i = 0; i < indexes.size(); ++i)
                values.values.push_back(
                    fromStoredValue(at->second[static_cast<std::size_t>(indexes[i])], kinds[i]));
        },
        take);
}

PgResult PgRecordset::readColumns(const QStringList& quoted) const
{
    const QStringList selected = QStringList{key()} + quoted;
    // A set of at most kReadByKeyRows keys reads only its own rows through one array parameter; a
    // larger one reads the whole table in key order.
    const bool byKeys = keyset().size() <= kReadByKeyRows;
    return connection_->run(
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
            .arg(selected.join(QLatin1String(", ")), table_.quotedName(),
                 byKeys ? QStringLiteral(" WHERE %1 = ANY($1::bigint[])").arg(key()) : QString(),
                 key()),
        byKeys ? std::vector<QVariant>{keyArray(keyset())} : std::vector<QVariant>{});
}

void PgRecordset::inStoreTransaction(const std::function<void()>& store)
{
    // When store throws, the transaction's destructor rolls back only the "store" savepoint.
    PgTransaction transaction(*connection_, kStoreSavepoint);
    store();
    transaction.commit();
}

qint64 PgRecordset::insertRow(const ChangedColumns& changed)
{
    connection_->forgetReadAhead(table_.quotedName());
    // With no columns set, the row takes every default; RETURNING hands back the new key from the
    // same round trip.
    const QString sql =
        changed.values.empty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
                  .arg(table_.quotedName(), key())
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(table_.quotedName(), changed.names.join(QLatin1String(", ")),
                       changed.parameters(kMarker).join(QLatin1String(", ")), key());
    return connection_->run(sql, changed.values).integer(0, 0);
}

int PgRecordset::updateRow(qint64 key, const ChangedColumns& changed)
{
    connection_->forgetReadAhead(table_.quotedName());
    std::vector<QVariant> values = changed.values;
    // The key is bound last: with two changed columns they are $1 and $2 and the key is $3.
    values.push_back(qlonglong(key));
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $%4")
            .arg(table_.quotedName(), changed.assignments(kMarker).join(QLatin1String(", ")),
                 this->key(), QString::number(values.size()));
    // When edits wait for the commit, the update is queued and reports one row; a row that is gone
    // makes the commit throw RecordDeleted.
    if (connection_->sendsEditsWithCommit()) {
        // Its row's absence is told by the commit.
        connection_->runLaterRowRequired(update, values, table_.path());
        return 1;
    }
    return connection_->run(update, values).changedRows();
}

bool PgRecordset::remove(qint64 key)
{
    connection_->forgetReadAhead(table_.quotedName());
    // The delete runs in its own savepoint, so its failure rolls back just the delete.
    PgTransaction transaction(*connection_, kStoreSavepoint);
    const PgResult removed = connection_->run(
        QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(table_.quotedName(), this->key()),
        {qlonglong(key)});
    transaction.commit();
    // False when no row had the key, as when another desk deleted it first.
    return removed.changedRows() != 0;
}

} // namespace formdesk
