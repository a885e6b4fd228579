/*
 * Gives tests a SQLite connection of their own beside the program's, and damages chosen pages of a
 * database file so that reads fail. Damage works on one snapshot of the file. FileBytes reads the
 * whole file once. A separate short-lived OtherConnection finds the table's root page in
 * sqlite_master. leafOf walks the table's b-tree through the snapshot's bytes by SQLite's file
 * format. damage then overwrites one page in the snapshot and writes the whole file back, so every
 * page offset comes from the same read.
 */
#include "support/sqlite_fixture.h"

#include "support/access_samples.h"

#include "core/db/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace formdesk::test {

namespace {

// Reads `width` bytes at `offset` as an unsigned big-endian number, the way SQLite stores its
// header fields: the bytes 0x10 0x00 with width 2 give 4096.
int bigEndian(const QByteArray& bytes, qsizetype offset, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// The page-type bytes of SQLite's b-tree page headers for the interior and leaf pages of a table
// tree; index pages have other values and are not walked.
constexpr int kInteriorTablePage = 0x05;
constexpr int kLeafTablePage = 0x0d;
// The file header's four-byte change counter starts at byte 24.
constexpr qsizetype kChangeCounterOffset = 24;

// Converts the current result row by each column's stored type. Blobs fall into the default branch
// and are read as UTF-8 text, and a Null becomes an invalid QVariant.
std::vector<QVariant> currentRow(sqlite3_stmt* statement)
{
    std::vector<QVariant> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            row.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(statement, i)));
            break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, i)); break;
        case SQLITE_NULL: row.emplace_back(); break;
        default:
            row.emplace_back(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            break;
        }
    }
    return row;
}

} // namespace

OtherConnection::OtherConnection(const QString& path)
{
    // sqlite3_open_v2 hands back a handle even when opening fails, so the error message can be
    // read and the destructor still closes it.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db_);
}

OtherConnection::~OtherConnection()
{
    sqlite3_close_v2(db_);
}

void OtherConnection::execute(const QString& sql)
{
    char* message = nullptr;
    // sqlite3_exec runs each statement of the text in turn and sets `message` only on failure;
    // sqlite3_free accepts a null pointer.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql.toStdString();
    sqlite3_free(message);
}

std::vector<std::vector<QVariant>> OtherConnection::rows(const QString& sql)
{
    std::vector<std::vector<QVariant>> result;
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr);
    EXPECT_EQ(prepared, SQLITE_OK) << sqlite3_errmsg(db_) << " in " << sql.toStdString();
    // Starting at SQLITE_DONE makes a failed prepare fail the test only once, at the expectation
    // above.
    int rc = SQLITE_DONE;
    while (prepared == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW)
        result.push_back(currentRow(statement));
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_) << " in " << sql.toStdString();
    sqlite3_finalize(statement);
    return result;
}

QStringList OtherConnection::column(const QString& sql)
{
    QStringList values;
    for (const auto& row : rows(sql))
        values << row.at(0).toString();
    return values;
}

// Takes a single step and checks no expectation, so a test can probe a statement that may fail
// without failing itself.
std::optional<std::vector<QVariant>> OtherConnection::firstRow(const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<std::vector<QVariant>> row;
    if (sqlite3_step(statement) == SQLITE_ROW)
        row = currentRow(statement);
    sqlite3_finalize(statement);
    return row;
}

void createDatabase(const QString& path, const QString& sql)
{
    // The connection closes when this returns, so the file is complete on disk before the caller
    // uses it.
    OtherConnection connection(path);
    connection.execute(sql);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened fails the test and yields empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray accessFileBytes(const char* engine)
{
    constexpr qsizetype kJet4PageSize = 4096;
    // The explicit lengths keep the zero bytes inside the literals, which a plain C-string
    // constructor would stop at. With "Jet" the header is 20 bytes, then zeros up to 4096.
    QByteArray bytes("\0\x01\0\0Standard ", 13);
    bytes += engine;
    bytes += QByteArray(" DB\0", 4);
    bytes.resize(kJet4PageSize, '\0');
    return bytes;
}

QString accessSample(const QString& fileName)
{
    return requiredSample(QStringLiteral(FORMDESK_ACCESS_SAMPLES), fileName);
}

namespace {

int rootPageOf(const QString& path, const QString& table)
{
    // A table with no row in sqlite_master gives 0.
    OtherConnection connection(path);
    return connection
        .column(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table))
        .value(0)
        .toInt();
}

// A big-endian varint of up to nine bytes: its value and its length.
std::pair<qint64, int> varintAt(const QByteArray& bytes, qsizetype offset)
{
    quint64 value = 0;
    // Each of the first eight bytes adds its low seven bits and ends the number when its high bit
    // is clear; a ninth byte adds all eight bits. The bytes 0x81 0x00 give (1 << 7) | 0 = 128,
    // with length 2.
    for (int i = 0; i < 8; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[offset + i]);
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0)
            return {static_cast<qint64>(value), i + 1};
    }
    return {static_cast<qint64>((value << 8) | static_cast<unsigned char>(bytes[offset + 8])), 9};
}

// One interior page of a table's tree: its cells (each a left child and the
// largest key under it) and its right-most child.
struct InteriorPage {
    std::vector<std::pair<int, qint64>> cells;
    int rightMost = 0;
};

// A database file's bytes, read whole, and its pages.
struct FileBytes {
    explicit FileBytes(const QString& file) : path(file), bytes(readBytes(file))
    {
        // The page size is the two bytes at offset 16 of the file header.
        pageSize = bigEndian(bytes, 16, 2);
    }
    qsizetype start(int page) const { return static_cast<qsizetype>(page - 1) * pageSize; }
    // Page 1 holds the 100-byte file header before its b-tree page header.
    qsizetype header(int page) const { return start(page) + (page == 1 ? 100 : 0); }
    int cellCount(int page) const { return bigEndian(bytes, header(page) + 3, 2); }
    qsizetype cell(int page, int which, int headerSize) const
    {
        // The cell pointer array follows the page header, which is 8 bytes on a leaf page and 12
        // on an interior one. Each pointer is an offset from the page's start.
        return start(page) + bigEndian(bytes, header(page) + headerSize + 2 * which, 2);
    }

    // Walks a table's tree from its root to the leaf `childOf` picks on each
    // interior page.
    int leafOf(const QString& table, const std::function<int(const InteriorPage&)>& childOf) const
    {
        int page = rootPageOf(path, table);
        for (;;) {
            const int type = static_cast<unsigned char>(bytes[header(page)]);
            if (type == kLeafTablePage)
                return page;
            // Any other type, an index page or a damaged one, fails the test and gives 0.
            EXPECT_EQ(type, kInteriorTablePage) << "page " << page;
            if (type != kInteriorTablePage)
                return 0;
            InteriorPage interior;
            // Bytes 8 to 11 of an interior page header hold the right-most child.
            interior.rightMost = bigEndian(bytes, header(page) + 8, 4);
            for (int i = 0; i < cellCount(page); ++i) {
                const qsizetype at = cell(page, i, 12);
                // An interior cell is a four-byte child page number followed by its key as a
                // varint.
                interior.cells.emplace_back(bigEndian(bytes, at, 4), varintAt(bytes, at + 4).first);
            }
            page = childOf(interior);
        }
    }

    // Fills a page with garbage and gives the file a new change counter, so
    // that connections already open drop cached pages.
    int damage(int page)
    {
        // Page 1 holds the file header and the schema table's root, so it is never damaged.
        EXPECT_GT(page, 1);
        if (page <= 1)
            return 0;
        bytes.replace(start(page), pageSize, QByteArray(pageSize, '\xA5'));
        bytes[kChangeCounterOffset + 3] = static_cast<char>(bytes[kChangeCounterOffset + 3] + 1);
        writeBytes(path, bytes);
        return page;
    }

    QString path;
    QByteArray bytes;
    int pageSize = 0;
};

// The first overflow page of a row's cell on a leaf page; 0 when the row
// lies whole on the leaf, or is not there.
int firstOverflowPage(const FileBytes& file, int leaf, qint64 rowid)
{
    // The usable size is the page size less the reserved bytes per page, given at offset 20 of the
    // file header.
    const int usable = file.pageSize - static_cast<unsigned char>(file.bytes[20]);
    for (int i = 0; i < file.cellCount(leaf); ++i) {
        const qsizetype at = file.cell(leaf, i, 8);
        // A leaf cell starts with the payload length, then the rowid, both as varints.
        const auto [payload, payloadLength] = varintAt(file.bytes, at);
        const auto [key, keyLength] = varintAt(file.bytes, at + payloadLength);
        if (key != rowid)
            continue;
        // The part of the payload kept on the leaf, by SQLite's file format.
        const qint64 most = usable - 35;
        if (payload <= most)
            return 0;
        // With 4096 usable bytes, most is 4061 and least is 4084 * 32 / 255 - 23 = 489. A payload
        // of 10000 bytes keeps 489 + (10000 - 489) % 4092 = 1816 bytes on the leaf, and the
        // overflow page number is the four bytes right after those 1816.
        const qint64 least = (usable - 12) * 32 / 255 - 23;
        const qint64 kept = least + (payload - least) % (usable - 4);
        const qint64 local = kept <= most ? kept : least;
        return bigEndian(file.bytes, at + payloadLength + keyLength + local, 4);
    }
    return 0;
}

} // namespace

int damageLeafPageOf(const QString& path, const QString& table)
{
    // A table small enough to fit in its root page has no interior page, so its root leaf itself
    // is damaged.
    FileBytes file(path);
    // Down the middle child of each interior page.
    return file.damage(file.leafOf(
        table, [](const InteriorPage& page) { return page.cells[page.cells.size() / 2].first; }));
}

int damageOverflowOfRow(const QString& path, const QString& table, qint64 rowid)
{
    FileBytes file(path);
    // Interior cells are in key order and each key is the largest under its left child, so the
    // first key at or above the rowid picks the child. With cells (3, 100) and (4, 200) and
    // right-most child 5, rowid 150 goes to page 4 and rowid 250 to page 5.
    const int leaf = file.leafOf(table, [rowid](const InteriorPage& page) {
        for (const auto& [child, largestKey] : page.cells)
            if (rowid <= largestKey)
                return child;
        return page.rightMost;
    });
    // A failed walk gives leaf 0, and then no page is damaged.
    const int page = leaf ? firstOverflowPage(file, leaf, rowid) : 0;
    return page ? file.damage(page) : 0;
}

void dateBack(const QString& path)
{
    // 2024-01-02 09:00:00 UTC.
    constexpr time_t kLongPast = 1704186000;
    const timespec times[2] = {{kLongPast, 0}, {kLongPast, 0}};
    // utimensat sets both access and modification times from the path alone; ASSERT_EQ ends only
    // this helper on failure, not the calling test.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Exceptions of any other type pass through to the caller.
DbError thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& error) {
        return error;
    }
    return DbError(0, QStringLiteral("no error"));
}

int errorOf(const std::function<void()>& action)
{
    // Gives 0 both when nothing is thrown and when a DbError numbered 0 is thrown.
    return thrownBy(action).number();
}

} // namespace formdesk::test
