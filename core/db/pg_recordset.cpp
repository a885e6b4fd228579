/*
 * Serves a keyed record set from a server table, with its key list fixed at open. Rows are read by
 * key with bound values, and each store or remove runs in its own "store" level. checked_ links
 * isStored to storedRow: inside a transaction, isStored reads the whole row and tags it with the
 * connection's command count. storedRow reuses that row only for the same key when no command has
 * run since. forEachRow reads just the set's keys when the set is small, otherwise the whole
 * table.
 */
#include "core/db/pg_recordset.h"

#include "core/db/pg_connection.h"

namespace formdesk {

namespace {

// store and remove each open a level under this name: their own transaction outside one, a
// savepoint inside. A failing statement then rolls back only that store.
const QString kStoreSavepoint = QStringLiteral("store");

// The keys of a set as a server array ("{1,2,3}").
QString keyArray(const Keyset& keyset)
{
    // Deleted keys are left out. For example, keys 3, 5 and 8 with 5 deleted give "{3,8}"; an
    // empty result gives "{}", which matches no row.
    QStringList keys;
    for (int place = 0; place < keyset.size(); ++place)
        if (!keyset.isDeleted(keyset.keyAt(place)))
            keys << QString::number(keyset.keyAt(place));
    return QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

PgRecordset::PgRecordset(std::shared_ptr<PgConnection> connection, PgTable table,
                         std::vector<qint64> keys)
    : KeyedRecordset(*connection, std::move(keys)), connection_(std::move(connection)),
      table_(std::move(table))
{
}

QString PgRecordset::key() const
{
    return quoteIdentifier(table_.keyColumn());
}

// Inside a transaction the row found is read whole: the read of it that
// comes next then costs no second round trip. Outside one reads stay live.
bool PgRecordset::isStored(qint64 key) const
{
    if (connection_->inTransaction()) {
        std::optional<std::vector<QVariant>> row = readStoredRow(key);
        if (!row)
            return false;
        // The count is read after readStoredRow's own run, so any later command makes the tag
        // stale.
        checked_ = CheckedRow{key, connection_->commandCount(), std::move(*row)};
        return true;
    }
    // Only existence is asked here. This run also advances the command count, so any older
    // checked_ stops matching.
    return connection_
               ->run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1")
                         .arg(table_.quotedName(), this->key()),
                     {qlonglong(key)})
               .rows() > 0;
}

std::unordered_set<qint64> PgRecordset::matchingKeys(const Criteria& criteria) const
{
    const PgFilter filter = serverFilterFor(table_, criteria);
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
    // The row is taken out, so it is used at most once; a second read of the key goes to the
    // server.
    std::optional<CheckedRow> checked = std::exchange(checked_, std::nullopt);
    // For example, isStored(42) tagged at count 17 is reused while the count is still 17; any run
    // in between makes it 18 and the row is read again.
    if (checked && checked->key == key && checked->command == connection_->commandCount())
        return std::move(checked->values);
    return readStoredRow(key);
}

std::optional<std::vector<QVariant>> PgRecordset::readStoredRow(qint64 key) const
{
    const PgResult row =
        connection_->run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1")
                             .arg(table_.columnList(), table_.quotedName(), this->key()),
                         {qlonglong(key)});
    if (row.rows() == 0)
        return std::nullopt;
    std::vector<QVariant> values;
    values.reserve(table_.columns().size());
    // Field i is converted with column i's kind, so columnList must list the columns in
    // table_.columns() order.
    for (std::size_t i = 0; i < table_.columns().size(); ++i)
        values.push_back(storedFromServer(row, 0, static_cast<int>(i), table_.columns()[i].kind));
    return values;
}

// One query in key order: for a small set only its rows, by key.
void PgRecordset::forEachRow(const QStringList& columns,
                             const std::function<void(RowValues&)>& take) const
{
    // Field 0 is always the key, so requested column i sits at field i + 1 below.
    QStringList selected{key()};
    std::vector<ColumnKind> kinds;
    for (const int index : requireIndexes(columns)) {
        selected << quoteIdentifier(table_.columns()[index].name);
        kinds.push_back(table_.columns()[index].kind);
    }
    // For example, a 200-key set is read by its keys as one bound array. A 1000-key set reads the
    // whole table in key order, rows outside the set included.
    const bool byKeys = keyset_.size() <= kReadByKeyRows;
    const PgResult rows = connection_->run(
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
            .arg(selected.join(QLatin1String(", ")), table_.quotedName(),
                 byKeys ? QStringLiteral(" WHERE %1 = ANY($1::bigint[])").arg(key()) : QString(),
                 key()),
        byKeys ? std::vector<QVariant>{keyArray(keyset_)} : std::vector<QVariant>{});
    // Both lambdas share row: the first advances it and yields that row's key, and the second
    // converts the same row. Starting at -1 makes the first advance reach row 0.
    int row = -1;
    scanInKeyOrder(
        [&]() -> std::optional<qint64> {
            if (++row >= rows.rows())
                return std::nullopt;
            return rows.integer(row, 0);
        },
        [&](RowValues& values) {
            values.values.clear();
            values.values.reserve(kinds.size());
            for (std::size_t i = 0; i < kinds.size(); ++i)
                values.values.push_back(fromStoredValue(
                    storedFromServer(rows, row, static_cast<int>(i) + 1, kinds[i]), kinds[i]));
        },
        take);
}

qint64 PgRecordset::store(const PendingRow& pending)
{
    // If the insert or update throws, the transaction's destructor rolls this level back.
    PgTransaction transaction(*connection_, kStoreSavepoint);
    const qint64 key =
        pending.kind == PendingRow::Kind::Add ? insertPending(pending) : updatePending(pending);
    transaction.commit();
    return key;
}

qint64 PgRecordset::insertPending(const PendingRow& pending)
{
    QStringList names;
    QStringList parameters;
    std::vector<QVariant> values;
    // Only changed columns are sent, numbered in the order they are added. For example, columns 0
    // and 2 changed give "(a, c) VALUES ($1, $2)". With none changed, DEFAULT VALUES lets the
    // server fill every column.
    for (std::size_t i = 0; i < pending.values.size(); ++i) {
        if (!pending.changed[i])
            continue;
        names << quoteIdentifier(table_.columns()[i].name);
        values.push_back(pending.values[i]);
        parameters << QStringLiteral("$") + QString::number(values.size());
    }
    const QString sql = values.empty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
                                  .arg(table_.quotedName(), key())
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                  .arg(table_.quotedName(), names.join(QLatin1String(", ")),
                                       parameters.join(QLatin1String(", ")), key());
    // RETURNING yields the new identity key as the single field of row 0.
    return connection_->run(sql, values).integer(0, 0);
}

qint64 PgRecordset::updatePending(const PendingRow& pending)
{
    QStringList assignments;
    std::vector<QVariant> values;
    for (std::size_t i = 0; i < pending.values.size(); ++i) {
        if (!pending.changed[i])
            continue;
        values.push_back(pending.values[i]);
        // The key takes the number after the assignments. For example, two changed columns give
        // "... = $1, ... = $2 WHERE key = $3".
        assignments << QStringLiteral("%1 = $%2")
                           .arg(quoteIdentifier(table_.columns()[i].name),
                                QString::number(values.size()));
    }
    const qint64 key = pending.key;
    // Nothing changed, so no UPDATE is sent, but a row that is no longer stored is still reported
    // through rowGone.
    if (values.empty()) {
        if (!isStored(key))
            rowGone(key);
        return key;
    }
    values.push_back(qlonglong(key));
    const PgResult changed =
        connection_->run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $%4")
                             .arg(table_.quotedName(), assignments.join(QLatin1String(", ")),
                                  this->key(), QString::number(values.size())),
                         values);
    // Zero changed rows means no row with this key was found.
    if (changed.changedRows() == 0)
        rowGone(key);
    return key;
}

bool PgRecordset::remove(qint64 key)
{
    PgTransaction transaction(*connection_, kStoreSavepoint);
    const PgResult removed = connection_->run(
        QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(table_.quotedName(), this->key()),
        {qlonglong(key)});
    transaction.commit();
    // The count is reported only after the commit, so a failed commit throws instead. false means
    // the row was already gone.
    return removed.changedRows() != 0;
}

} // namespace formdesk
