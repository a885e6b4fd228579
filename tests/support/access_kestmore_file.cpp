/*
 * Builds Access (Jet 4) Kestmore.MDB files for tests by patching the bytes of the office sample.
 * libmdb reads the sample's catalog and column layout. packRow turns each application into a row
 * laid out from that layout, and appendDataPages adds whole pages holding the rows at the file's
 * end. mapPages then points the table definition's usage map at a fresh bitmap page that lists
 * only those pages. The other two writers copy the sample unchanged, or copy it and convert the
 * copy to this program's own format.
 */
#include "support/access_kestmore_file.h"

#include "core/db/conversion/access_conversion.h"
#include "core/db/db_error.h"
#include "support/access_samples.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>

// libmdb's header needs glib's first.
#include <glib.h>
#include <mdbtools.h>

namespace formdesk::test {

namespace {

// Page n starts at byte n * kPage, and appendDataPages and mapPages rely on this for page numbers
// and positions.
constexpr int kPage = 4096;
// A data page's row offset table starts right after these bytes, two bytes per row.
constexpr int kPageHeader = 14; // kind, free space, owner, spare, row count
constexpr quint8 kDataPage = 0x01;
constexpr quint8 kUsageBitmapPage = 0x05;
// After 4 header bytes there is one bit per page, so (4096 - 4) * 8 = 32736 pages; mapPages
// refuses any page number at or past this.
constexpr int kBitmapPages = (kPage - 4) * 8; // pages one usage bitmap page covers

// Writes the value little-endian, so 0x1234 becomes the bytes 0x34 then 0x12.
void put16(QByteArray& bytes, qsizetype at, int value)
{
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

void put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A text as Access 2000 stores it with Unicode compression on.
QByteArray storedText(const QString& text)
{
    // A text whose every character is from 1 to 255 gets the marker plus one byte per character,
    // so "Ann" takes 5 bytes. A zero, or any character above 255, makes the whole text two bytes
    // per UTF-16 unit with no marker.
    QByteArray latin("\xff\xfe", 2);
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0xff)
            return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        latin += static_cast<char>(c.unicode());
    }
    return latin;
}

const MdbColumn& columnOf(MdbTableDef* table, unsigned int i)
{
    return *static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
}

// One Jet 4 row: the column count, the fixed-size columns, the texts, then
// (for tables with texts) the end of data, the texts' offsets in reverse and
// their count, and the not-null mask. `value` gives a column's bytes; a
// null QByteArray is Null.
QByteArray packRow(MdbTableDef* table, const std::function<QByteArray(const QString&)>& value)
{
    // fixedSize is the furthest end of any fixed column. For example, columns at offset 0 of size
    // 4 and at offset 4 of size 2 give 6, so 8 bytes come before the texts.
    const unsigned int count = table->num_cols;
    int fixedSize = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const MdbColumn& column = columnOf(table, i);
        if (column.is_fixed)
            fixedSize = std::max(fixedSize, column.fixed_offset + column.col_size);
    }
    QByteArray row(2 + fixedSize, '\0');
    put16(row, 0, static_cast<int>(count));
    // There is one bit per column, rounded up to whole bytes, so 9 columns need 2 bytes. A set bit
    // means the column is not Null.
    QByteArray mask((count + 7) / 8, '\0');
    std::vector<QByteArray> texts(table->num_var_cols);
    for (unsigned int i = 0; i < count; ++i) {
        const MdbColumn& column = columnOf(table, i);
        const QByteArray bytes = value(QString::fromUtf8(column.name));
        // A Null column leaves its bit clear. If it is a text column, its slot stays empty, so it
        // still gets an offset entry of zero length.
        if (bytes.isNull())
            continue;
        mask[column.col_num / 8] =
            static_cast<char>(mask[column.col_num / 8] | (1 << (column.col_num % 8)));
        if (column.is_fixed)
            row.replace(2 + column.fixed_offset, bytes.size(), bytes);
        else
            texts[column.var_col_num] = bytes;
    }
    // Without variable columns there are no offsets or counts, and the mask follows the fixed part
    // directly.
    if (table->num_var_cols == 0)
        return row + mask;
    std::vector<int> offsets;
    for (const QByteArray& text : texts) {
        // Each offset is the row's length before that text is appended, counted from the row's
        // start.
        offsets.push_back(static_cast<int>(row.size()));
        row += text;
    }
    QByteArray tail(2, '\0');
    // The end of data lets the last text's length be found as the end minus its offset.
    put16(tail, 0, static_cast<int>(row.size())); // end of data
    for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset) {
        QByteArray entry(2, '\0');
        put16(entry, 0, *offset);
        tail += entry;
    }
    QByteArray varCount(2, '\0');
    put16(varCount, 0, static_cast<int>(offsets.size()));
    return row + tail + varCount + mask;
}

// Appends data pages holding `rows` for the table defined at `tablePage`;
// returns their page numbers.
std::vector<quint32> appendDataPages(QByteArray& file, quint32 tablePage,
                                     const std::vector<QByteArray>& rows)
{
    std::vector<quint32> pages;
    size_t next = 0;
    while (next < rows.size()) {
        QByteArray page(kPage, '\0');
        page[0] = static_cast<char>(kDataPage);
        page[1] = 0x01;
        put32(page, 4, tablePage);
        int end = kPage;
        int count = 0;
        // Rows are packed downward from the page's end. A row is added only while its start stays
        // at or above the header plus the offset table, including the row's own new entry. For
        // example, a first row of 40 bytes goes at 4056, and its offset is written at byte 14.
        while (next < rows.size() && end - rows[next].size() >= kPageHeader + 2 * (count + 1)) {
            end -= static_cast<int>(rows[next].size());
            page.replace(end, rows[next].size(), rows[next]);
            put16(page, kPageHeader + 2 * count, end);
            ++count;
            ++next;
        }
        // The row count goes at byte 12, and the free space at byte 2: the gap between the offset
        // table and the lowest row.
        put16(page, 12, count);
        put16(page, 2, end - kPageHeader - 2 * count);
        // The file is whole pages, so its size divided by kPage is the number the appended page
        // gets.
        pages.push_back(static_cast<quint32>(file.size() / kPage));
        file += page;
    }
    return pages;
}

// Points the table's usage map at a new bitmap page listing `pages` only: the
// template's own rows are no longer the table's.
bool mapPages(QByteArray& file, MdbHandle* mdb, quint32 tablePage,
              const std::vector<quint32>& pages, QString* error)
{
    const qsizetype tdef = qsizetype(tablePage) * kPage;
    quint32 mapPlace = 0;
    // The map pointer holds the row in its low 8 bits and the page in the rest, so 0x0301 means
    // page 3, row 1.
    std::memcpy(&mapPlace, file.constData() + tdef + mdb->fmt->tab_usage_map_offset, 4);
    const qsizetype mapPage = qsizetype(mapPlace >> 8) * kPage;
    const int mapRow = static_cast<int>(mapPlace & 0xff);
    const auto offsetAt = [&](int row) {
        quint16 raw = 0;
        std::memcpy(&raw, file.constData() + mapPage + 14 + 2 * row, 2);
        // Only the low 13 bits are the row's offset.
        return raw & 0x1fff;
    };
    const int start = offsetAt(mapRow);
    // Rows are stored downward, so row r runs from its offset up to row r-1's offset, or up to the
    // page's end for row 0.
    const int end = mapRow == 0 ? kPage : offsetAt(mapRow - 1);
    // The new map needs 5 bytes, a kind byte and a page number, and the highest page must fit in
    // one bitmap page.
    if (end - start < 5 || (!pages.empty() && pages.back() >= quint32(kBitmapPages))) {
        if (error)
            *error = QStringLiteral("the template's usage map cannot list the new pages");
        return false;
    }
    QByteArray bitmap(kPage, '\0');
    bitmap[0] = static_cast<char>(kUsageBitmapPage);
    bitmap[1] = 0x01;
    // Page p sets bit p % 8 of byte 4 + p / 8, so page 10 sets bit 2 of byte 5.
    for (const quint32 page : pages)
        bitmap[4 + page / 8] = static_cast<char>(bitmap[4 + page / 8] | (1 << (page % 8)));
    const auto bitmapPage = static_cast<quint32>(file.size() / kPage);
    file += bitmap;
    // The old map's whole slot is cleared before the kind byte and the bitmap's page number are
    // written into it.
    file.replace(mapPage + start, end - start, QByteArray(end - start, '\0'));
    file[mapPage + start] = 1; // a map of bitmap pages
    put32(file, mapPage + start + 1, bitmapPage);
    return true;
}

QByteArray longValue(qint32 value)
{
    QByteArray bytes(4, '\0');
    put32(bytes, 0, static_cast<quint32>(value));
    return bytes;
}

} // namespace

bool writeAccessKestmore(const QString& path, const std::vector<Application>& applications,
                         QString* error)
{
    // All edits go to an in-memory copy, and the sample itself is only read.
    const QString sample = officeSample(QStringLiteral("Kestmore.MDB"));
    QFile in(sample);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("the Access Kestmore.MDB sample cannot be read");
        return false;
    }
    QByteArray file = in.readAll();
    // libmdb reads the structure from the sample on disk, and the byte copy is the one patched.
    MdbHandle* mdb = mdb_open(QFile::encodeName(sample).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
        if (error)
            *error = QStringLiteral("libmdb cannot read the sample");
        return false;
    }
    bool written = true;
    for (const char* name : {"AppText", "AppText2", "AppChks", "AppChks2"}) {
        MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>(name), MDB_TABLE);
        if (!table || !mdb_read_columns(table)) {
            written = false;
            break;
        }
        // Only AppText carries the name and social security number; the other tables get Index and
        // the Chk columns.
        const bool texts = std::strcmp(name, "AppText") == 0;
        std::vector<QByteArray> rows;
        rows.reserve(applications.size());
        for (size_t i = 0; i < applications.size(); ++i) {
            const Application& application = applications[i];
            rows.push_back(packRow(table, [&](const QString& column) {
                if (column == QLatin1String("Index"))
                    return longValue(static_cast<qint32>(i + 1));
                // Without a name, or with a null number, the column stays Null. An empty but not
                // null number is still stored as a marker-only text.
                if (texts && column == QLatin1String("Txt(1)") && application.hasName)
                    return storedText(application.name);
                if (texts && column == QLatin1String("Txt(2)") && !application.ssn.isNull())
                    return storedText(application.ssn);
                if (column.startsWith(QLatin1String("Chk(")))
                    return QByteArray(2, '\0'); // not ticked
                return QByteArray();
            }));
        }
        // The definition page is the data pages' owner and holds both the usage map pointer and
        // the row count.
        const quint32 tablePage = static_cast<quint32>(table->entry->table_pg);
        const std::vector<quint32> pages = appendDataPages(file, tablePage, rows);
        written = mapPages(file, mdb, tablePage, pages, error);
        put32(file, qsizetype(tablePage) * kPage + mdb->fmt->tab_num_rows_offset,
              static_cast<quint32>(rows.size()));
        mdb_free_tabledef(table);
        if (!written)
            break;
    }
    mdb_close(mdb);
    if (!written)
        return false;
    QFile out(path);
    // The write truncates, and a short write counts as a failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool writeKestmoreSample(const QString& path, QString* error)
{
    const QFileInfo target(path);
    // copySample gives an empty path when the copy could not be made, and its copy is writable by
    // its owner.
    if (copySample(officeSample(QStringLiteral("Kestmore.MDB")), target.absolutePath(),
                   target.fileName())
            .isEmpty()) {
        if (error)
            *error = QStringLiteral("no copy of the Access Kestmore.MDB sample at ") + path;
        return false;
    }
    return true;
}

bool writeKestmoreSampleInOwnFormat(const QString& path, QString* error)
{
    if (!writeKestmoreSample(path, error))
        return false;
    try {
        // Only DbError is caught here. The file the conversion reports as keptAs is deleted.
        const AccessConversion done = convertAccessFile(path, {});
        QFile::remove(done.keptAs);
    } catch (const DbError& failure) {
        if (error)
            *error = failure.description();
        return false;
    }
    return true;
}

} // namespace formdesk::test
