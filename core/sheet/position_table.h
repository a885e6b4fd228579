#pragma once

#include "core/db/database.h"
#include "core/platform/program_folder.h"

#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

namespace formdesk {

// One (left, top) pair in twips per entry of the sheet, loaded from the
// position file FORMPOS.MDB through the data control `Data8` and written
// back when the program ends. Rows carry no key: row n is entry n.
class PositionTable {
public:
    PositionTable(ProgramFolder programFolder, QString table, int entries);

    int entries() const { return static_cast<int>(places_.size()); }
    int left(int entry) const { return places_.at(static_cast<size_t>(entry)).x(); }
    int top(int entry) const { return places_.at(static_cast<size_t>(entry)).y(); }
    void setLeft(int entry, int twips) { places_.at(static_cast<size_t>(entry)).setX(twips); }
    void setTop(int entry, int twips) { places_.at(static_cast<size_t>(entry)).setY(twips); }

    // Reads the rows into the entries, as many as the table has; entries
    // without a row are set to (0, 0). Throws the engine's errors when the
    // file or the table cannot be read; the entries are then unchanged.
    void load();

    // Writes the given places into rows 0, 1, ... in order; an entry without a
    // value leaves its row as it is. Rows the table lacks are appended, so
    // nothing the file had is lost and every entry is kept. All rows are
    // stored or none: on an error the table is as it was and the error is
    // thrown on.
    void save(const std::vector<std::optional<QPoint>>& rows);

private:
    void open();
    static void storeRows(Recordset& rows, const std::vector<std::optional<QPoint>>& places);

    ProgramFolder programFolder_;
    DataControl positionRows_;
    std::vector<QPoint> places_;
};

} // namespace formdesk
