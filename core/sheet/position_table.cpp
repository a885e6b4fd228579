/*
 * Keeps one (left, top) point in twips per sheet entry and moves it to and from a database table
 * through a data control. load opens the table and reads rows in order into a fresh vector, which
 * replaces the stored places only once every read has succeeded. save opens the table if it is not
 * open yet and stores all rows inside one transaction. storeRows walks the rows in step with the
 * given places: it skips rows whose place has no value and appends rows where the table runs out.
 */
#include "core/sheet/position_table.h"

#include <cmath>

namespace formdesk {

namespace {

int twipsOf(const QVariant& value)
{
    // A Null field counts as 0, and fractional values round to the nearest twip, so 12.5 becomes
    // 13.
    return value.isNull() ? 0 : static_cast<int>(std::lround(value.toDouble()));
}

} // namespace

PositionTable::PositionTable(ProgramFolder programFolder, QString table, int entries)
    : programFolder_(std::move(programFolder)), places_(static_cast<size_t>(entries))
{
    positionRows_.setRecordSource(std::move(table));
}

void PositionTable::open()
{
    positionRows_.setDatabaseName(programFolder_.positionDatabase());
    positionRows_.refresh();
}

void PositionTable::load()
{
    open();
    Recordset& rows = positionRows_.recordset();
    // Reading into a separate vector leaves the stored places untouched when a read throws;
    // entries past the table's last row keep the default (0, 0).
    std::vector<QPoint> read(places_.size());
    int count = 0;
    if (rows.recordCount() > 0)
        rows.moveFirst();
    while (count < entries() && !rows.eof()) {
        read[static_cast<size_t>(count)] = QPoint(twipsOf(rows.value(QStringLiteral("inileft"))),
                                                  twipsOf(rows.value(QStringLiteral("initop"))));
        ++count;
        rows.moveNext();
    }
    places_ = std::move(read);
}

void PositionTable::save(const std::vector<std::optional<QPoint>>& places)
{
    if (!positionRows_.isOpen())
        open();
    // Every row or none: a store failing halfway must not leave the sheet's
    // entries half in their new places and half in their old ones.
    Transaction transaction(*positionRows_.database());
    storeRows(positionRows_.recordset(), places);
    transaction.commit();
}

void PositionTable::storeRows(Recordset& rows, const std::vector<std::optional<QPoint>>& places)
{
    if (rows.recordCount() > 0)
        rows.moveFirst();
    for (const std::optional<QPoint>& place : places) {
        // Once the cursor is past the last row, every remaining place is appended as a new row.
        const bool append = rows.eof() || rows.recordCount() == 0;
        if (!place && !append) {
            rows.moveNext();
            continue;
        }
        // A place without a value only gets here when a row is appended, so the new row holds (0,
        // 0).
        const QPoint value = place.value_or(QPoint());
        if (append)
            rows.addNew();
        else
            rows.edit();
        // Places are stored as single-precision values.
        rows.setValue(QStringLiteral("inileft"),
                      static_cast<double>(static_cast<float>(value.x())));
        rows.setValue(QStringLiteral("initop"), static_cast<double>(static_cast<float>(value.y())));
        rows.update();
        // Moving to the new last row and then on leaves the cursor past the end, so the next place
        // is appended too.
        if (append)
            rows.moveLast();
        rows.moveNext();
    }
}

} // namespace formdesk
