/*
 * Reads one application from the Form 8710-1 tables into an ApplicationRecord. columnsRead
 * collects, by table, the columns the definition's steps will use. readApplication first checks
 * every needed table and column, including each table's Index. Only then does it read the current
 * AppText row and the rows with the same Index in AppText2 and AppChks. Values are keyed by table
 * and lower-cased column name, so lookups ignore case.
 */
#include "core/import/application_record.h"

#include "core/db/database.h"
#include "core/import/certificate_list.h"
#include "core/platform/numbers.h"

#include <QMetaType>

namespace formdesk {

namespace {

const QString kIndex = QStringLiteral("Index");

QString tableName(ApplicationTable table)
{
    switch (table) {
    case ApplicationTable::AppText: return QStringLiteral("AppText");
    case ApplicationTable::AppText2: return QStringLiteral("AppText2");
    case ApplicationTable::AppChks: return QStringLiteral("AppChks");
    }
    // Reached only for a value outside the three tables.
    return {};
}

Recordset* recordsetOf(ApplicationTables& tables, ApplicationTable table)
{
    switch (table) {
    case ApplicationTable::AppText: return tables.appText.get();
    case ApplicationTable::AppText2: return tables.appText2.get();
    case ApplicationTable::AppChks: return tables.appChks.get();
    }
    return nullptr;
}

constexpr ApplicationTable kTables[] = {ApplicationTable::AppText, ApplicationTable::AppText2,
                                        ApplicationTable::AppChks};

void add(ApplicationColumns& columns, const ApplicationColumn& column)
{
    QStringList& names = columns.of(column.table);
    // Empty names are ignored, and a name already listed in any case is not added again, so "Name"
    // and "NAME" are read once.
    if (!column.name.isEmpty() && !names.contains(column.name, Qt::CaseInsensitive))
        names.append(column.name);
}

void addTexts(ApplicationColumns& columns, const std::vector<ImportedText>& texts,
              bool examinePrint)
{
    for (const ImportedText& text : texts) {
        // Mirrors the skip in the filling's copyTexts, so the columns of skipped steps are neither
        // required nor read.
        if (text.needsExaminePrint && !examinePrint)
            continue;
        add(columns, text.from);
        add(columns, text.joined);
    }
}

void addTicks(ApplicationColumns& columns, const std::vector<TickText>& ticks)
{
    for (const TickText& tick : ticks)
        add(columns, tickColumn(tick.tick));
}

// What is missing of the tables and columns the import reads.
QStringList missingParts(ApplicationTables& tables, const ApplicationColumns& columns)
{
    QStringList missing;
    for (ApplicationTable table : kTables) {
        const QStringList& needed = columns.of(table);
        // A table with no needed columns is not checked, so its absence reports nothing.
        if (needed.isEmpty())
            continue;
        const Recordset* records = recordsetOf(tables, table);
        if (!records) {
            missing.append(QStringLiteral("The table %1 is missing.").arg(tableName(table)));
            continue;
        }
        const QStringList present = records->columns();
        // Index is required in each checked table because readApplication matches the rows by it.
        for (const QString& column : QStringList{kIndex} + needed)
            if (!present.contains(column, Qt::CaseInsensitive))
                missing.append(
                    QStringLiteral("The table %1 has no column %2.").arg(tableName(table), column));
    }
    return missing;
}

void readRow(const Recordset& records, ApplicationTable table, const QStringList& columns,
             ApplicationRecord& record)
{
    for (const QString& column : columns)
        record.set({table, column}, records.value(column));
}

} // namespace

ApplicationColumn tickColumn(int tick)
{
    // Tick 7 reads the column "Chk(7)" of AppChks.
    return {ApplicationTable::AppChks, QStringLiteral("Chk(%1)").arg(tick)};
}

namespace {

// One body serves both overloads of of(); AppText, and any value outside the enum, falls to the
// appText list.
template <typename Columns> auto& namesOf(Columns& columns, ApplicationTable table)
{
    switch (table) {
    case ApplicationTable::AppText2: return columns.appText2;
    case ApplicationTable::AppChks: return columns.appChks;
    case ApplicationTable::AppText: break;
    }
    return columns.appText;
}

} // namespace

QStringList& ApplicationColumns::of(ApplicationTable table)
{
    return namesOf(*this, table);
}

const QStringList& ApplicationColumns::of(ApplicationTable table) const
{
    return namesOf(*this, table);
}

ApplicationColumns columnsRead(const ApplicationImportDef& def, bool examinePrint)
{
    ApplicationColumns columns;
    // Each condition matches the guard of the step in fillingFrom that uses these columns, so a
    // step without a box requires none of them.
    if (def.nameBox >= 0)
        add(columns, def.name);
    addTexts(columns, def.entries, examinePrint);
    addTexts(columns, def.details, examinePrint);
    if (def.ssnBox >= 0) {
        add(columns, def.ssn);
        // Read with the SSN because the SSN step compares the two.
        add(columns, def.certificateNumber);
    }
    if (def.kindBox >= 0)
        addTicks(columns, def.kinds);
    if (def.reissueTick >= 0) {
        add(columns, tickColumn(def.reissueTick));
        add(columns, def.supersededDate);
    }
    if (def.ratingsBox >= 0) {
        for (const RatingTick& rating : def.ratings) {
            add(columns, tickColumn(rating.tick));
            add(columns, rating.column);
        }
        // Read whenever ratings are, whether or not any rating uses an aircraft word.
        addTicks(columns, def.aircraftWords);
    }
    if (def.sexBox >= 0)
        addTicks(columns, def.sexes);
    if (def.nationalityBox >= 0)
        add(columns, def.nationality);
    return columns;
}

QString ApplicationRecord::keyOf(const ApplicationColumn& column)
{
    // Table AppChks with column "Chk(3)" gives the key "AppChks/chk(3)".
    return tableName(column.table) + QLatin1Char('/') + column.name.toLower();
}

void ApplicationRecord::set(const ApplicationColumn& column, const QVariant& value)
{
    values_.insert(keyOf(column), value);
}

bool ApplicationRecord::hasValue(const ApplicationColumn& column) const
{
    // A column never set reads as a null QVariant, the same as a stored null.
    return !values_.value(keyOf(column)).isNull();
}

QString ApplicationRecord::text(const ApplicationColumn& column) const
{
    const QVariant value = values_.value(keyOf(column));
    return value.isNull() ? QString() : value.toString();
}

bool ApplicationRecord::ticked(int tick) const
{
    const QVariant value = values_.value(keyOf(tickColumn(tick)));
    if (value.isNull())
        return false;
    // A boolean column is taken as it is; any other value ticks only when its text reads as the
    // number 1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return numericValue(value.toString()) == 1;
}

ApplicationReading readApplication(ApplicationTables& tables, const ApplicationColumns& columns)
{
    ApplicationReading reading;
    reading.problems = missingParts(tables, columns);
    if (!reading.problems.isEmpty())
        return reading;
    ApplicationRecord record;
    try {
        const Recordset& master = *tables.appText;
        const QVariant index = master.value(kIndex);
        readRow(master, ApplicationTable::AppText, columns.appText, record);
        for (ApplicationTable table : {ApplicationTable::AppText2, ApplicationTable::AppChks}) {
            const QStringList& wanted = columns.of(table);
            Recordset* records = recordsetOf(tables, table);
            // Without an Index of its own the application has no other rows.
            if (wanted.isEmpty() || index.isNull())
                continue;
            // `records` exists here, because missingParts reports any missing table that has
            // wanted columns. When no row has this Index, nothing of the table is read, and its
            // columns read as empty or unticked.
            if (records->findFirst({{kIndex, Condition::Op::Equal, index}}))
                readRow(*records, table, wanted, record);
        }
    } catch (const DbError& error) {
        // A database error during reading becomes the only problem, and no record is returned.
        reading.problems.append(error.description());
        return reading;
    }
    reading.record = std::move(record);
    return reading;
}

} // namespace formdesk
