#pragma once

#include "core/definition/form_definition.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace formdesk {

struct ApplicationTables;

// The column of a tick: "Chk(" the number ")".
ApplicationColumn tickColumn(int tick);

// The columns an import reads, by table; each table it reads also needs its
// `Index`, which ties an application's rows together.
struct ApplicationColumns {
    QStringList appText;
    QStringList appText2;
    QStringList appChks;
    QStringList& of(ApplicationTable table);
    const QStringList& of(ApplicationTable table) const;
};

// What filling a form by `def` reads; the columns of steps that need the
// examiner's data printed only when `examinePrint` is set.
ApplicationColumns columnsRead(const ApplicationImportDef& def, bool examinePrint);

// The chosen application's values, read whole before anything is written. A
// column without value, or of a row the application does not have, reads as
// the empty text or an unticked box.
class ApplicationRecord {
public:
    void set(const ApplicationColumn& column, const QVariant& value);

    bool hasValue(const ApplicationColumn& column) const;
    QString text(const ApplicationColumn& column) const;
    // The value 1 is a tick; any other value, or none, is not.
    bool ticked(int tick) const;

private:
    static QString keyOf(const ApplicationColumn& column);

    QHash<QString, QVariant> values_;
};

// The application read, or what is wrong with the Form 8710-1 database that
// it could not be read.
struct ApplicationReading {
    std::optional<ApplicationRecord> record;
    QStringList problems;
};

// Reads `columns` of the application whose AppText row is current, and its
// rows of the other tables (found by `Index`; an application without such a
// row has none, never another one's). Missing tables and columns are all
// found before anything is read. The found rows are left current.
ApplicationReading readApplication(ApplicationTables& tables, const ApplicationColumns& columns);

} // namespace formdesk
