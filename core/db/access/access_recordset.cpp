/*
 * A keyset recordset over one Access table: the base calls matchingKeys once, at first use, to fix
 * the set of row keys, and every later read goes by key through readRow, since a key names a page
 * and slot. recordCount and readAll drop from the keyset the rows another program deleted, and the
 * current row's values are cached by key until the current key changes. file_ supplies the
 * read-only error.
 */
#include "core/db/access/access_recordset.h"

#include "core/db/access/access_file.h"

namespace formdesk {

// The keys are taken at the first use: opening a table reads only its
// definition.
AccessRecordset::AccessRecordset(std::shared_ptr<AccessFile> file,
                                 std::unique_ptr<AccessTable> table, AccessFilter filter)
    : KeysetRecordset([this] { return matchingKeys(); }), file_(std::move(file)),
      table_(std::move(table)), filter_(std::move(filter))
{
}

AccessRecordset::~AccessRecordset() = default;

std::vector<qint64> AccessRecordset::matchingKeys() const
{
    // Without criteria the keys come from the slot walk alone, without cracking any row.
    if (filter_.empty())
        return table_->keys();
    std::vector<qint64> keys;
    table_->forEachRow([&](qint64 key, const AccessRow& row) {
        if (filter_.matches(row))
            keys.push_back(key);
        return true;
    });
    return keys;
}

bool AccessRecordset::isStored(qint64 key) const
{
    return table_->hasRow(key);
}

int AccessRecordset::recordCount() const
{
    Keyset& keys = keyset();
    // Every stored key of the table is sorted so that each key of the set is looked up by binary
    // search rather than by a scan.
    std::vector<qint64> stored = table_->keys();
    std::sort(stored.begin(), stored.end());
    keys.forgetGone(
        [&stored](qint64 key) { return std::binary_search(stored.begin(), stored.end(), key); });
    return keys.liveCount();
}

bool AccessRecordset::findFirst(const Criteria& criteria)
{
    const AccessFilter filter(*table_, criteria);
    Keyset& keys = keyset();
    std::optional<qint64> found;
    // Stored order is the set's order: the first live match is the one.
    table_->forEachRow([&](qint64 key, const AccessRow& row) {
        // Keys outside the set or no longer live are passed over untested; returning false ends
        // the walk after the first match.
        if (keys.livePlaceOf(key) && filter.matches(row))
            found = key;
        return !found;
    });
    if (!found)
        return false;
    moveTo(*found);
    return true;
}

const std::vector<QVariant>& AccessRecordset::currentRowValues() const
{
    requireCurrentRow();
    const qint64 key = keyset().currentKey();
    // Repeated value calls on one row crack it once; a move to another key reads it afresh.
    if (cachedKey_ == key)
        return cachedValues_;
    std::vector<QVariant> values;
    const bool there = table_->readRow(key, [&](const AccessRow& row) {
        values.reserve(table_->columns().size());
        for (size_t i = 0; i < table_->columns().size(); ++i)
            values.push_back(row.value(static_cast<int>(i)));
    });
    if (!there)
        rowGone(key);
    cachedValues_ = std::move(values);
    cachedKey_ = key;
    return cachedValues_;
}

QVariant AccessRecordset::value(const QString& column) const
{
    // An unknown column throws NoSuchField before the row is read.
    const int index = table_->requireIndex(column);
    return currentRowValues()[static_cast<size_t>(index)];
}

std::vector<RowValues> AccessRecordset::readAll(const QStringList& columns) const
{
    std::vector<int> indexes;
    indexes.reserve(static_cast<size_t>(columns.size()));
    // Every name is resolved before the walk, so an unknown column throws before any row is read.
    for (const QString& column : columns)
        indexes.push_back(table_->requireIndex(column));
    const auto valuesOf = [&indexes](const AccessRow& row) {
        std::vector<QVariant> values;
        values.reserve(indexes.size());
        for (const int index : indexes)
            values.push_back(row.value(index));
        return values;
    };
    std::vector<RowValues> rows;
    if (!hasKeys()) {
        // The first use: the set's rows are taken in the same walk.
        std::vector<qint64> keys;
        table_->forEachRow([&](qint64 key, const AccessRow& row) {
            if (filter_.empty() || filter_.matches(row)) {
                keys.push_back(key);
                rows.push_back({bookmarkOf(key), valuesOf(row)});
            }
            return true;
        });
        takeKeys(std::move(keys));
        return rows;
    }
    Keyset& keys = keyset();
    const auto places = static_cast<size_t>(keys.size());
    // Rows are put by their place in the set, not in the walk's order, so the result keeps the
    // set's order: a live key at place 2 lands in byPlace[2].
    std::vector<RowValues> byPlace(places);
    std::vector<bool> seen(places, false);
    table_->forEachRow([&](qint64 key, const AccessRow& row) {
        if (const std::optional<int> place = keys.livePlaceOf(key)) {
            const auto at = static_cast<size_t>(*place);
            byPlace[at] = {bookmarkOf(key), valuesOf(row)};
            seen[at] = true;
        }
        return true;
    });
    // A row of the set the walk did not meet was deleted by another program.
    keys.forgetUnseen(seen);
    // Places left unseen hold empty entries and are left out.
    for (size_t i = 0; i < places; ++i)
        if (seen[i])
            rows.push_back(std::move(byPlace[i]));
    return rows;
}

DbError AccessRecordset::readOnlyError() const
{
    return file_->readOnly();
}

void AccessRecordset::requireColumn(const QString& column) const
{
    // Called only for its NoSuchField throw.
    table_->requireIndex(column);
}

QStringList AccessRecordset::columns() const
{
    return table_->columnNames();
}

} // namespace formdesk
