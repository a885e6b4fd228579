#include "support/sqlite_fixture.h"

#include "support/access_samples.h"

#include "core/db/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace formdesk::test {

namespace {

int bigEndian(const QByteArray& bytes, qsizetype offset, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

constexpr int kInteriorTablePage = 0x05;
constexpr int kLeafTablePage = 0x0d;
constexpr qsizetype kChangeCounterOffset = 24;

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
    OtherConnection connection(path);
    connection.execute(sql);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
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
    OtherConnection connection(path);
    return connection
        .column(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table))
        .value(0)
        .toInt();
}

// A key of an interior page's cell: a big-endian varint of up to nine bytes.
qint64 varintAt(const QByteArray& bytes, qsizetype offset)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[offset + i]);
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0)
            return static_cast<qint64>(value);
    }
    return static_cast<qint64>((value << 8) | static_cast<unsigned char>(bytes[offset + 8]));
}

// One interior page of a table's tree: its cells (each a left child and the
// largest key under it) and its right-most child.
struct InteriorPage {
    std::vector<std::pair<int, qint64>> cells;
    int rightMost = 0;
};

// Walks a table's tree from its root to the leaf `childOf` picks on each
// interior page, fills that leaf with garbage and gives the file a new change
// counter, so that connections already open drop cached pages. Returns the
// leaf's page number.
int damageLeaf(const QString& path, const QString& table,
               const std::function<int(const InteriorPage&)>& childOf)
{
    int page = rootPageOf(path, table);
    QByteArray bytes = readBytes(path);
    const int pageSize = bigEndian(bytes, 16, 2);
    for (;;) {
        const qsizetype start = static_cast<qsizetype>(page - 1) * pageSize;
        const qsizetype header = start + (page == 1 ? 100 : 0);
        const int type = static_cast<unsigned char>(bytes[header]);
        if (type == kLeafTablePage)
            break;
        EXPECT_EQ(type, kInteriorTablePage) << "page " << page;
        if (type != kInteriorTablePage)
            return 0;
        InteriorPage interior;
        interior.rightMost = bigEndian(bytes, header + 8, 4);
        const int cells = bigEndian(bytes, header + 3, 2);
        for (int i = 0; i < cells; ++i) {
            const qsizetype cell = start + bigEndian(bytes, header + 12 + 2 * i, 2);
            interior.cells.emplace_back(bigEndian(bytes, cell, 4), varintAt(bytes, cell + 4));
        }
        page = childOf(interior);
    }
    EXPECT_GT(page, 1);
    bytes.replace(static_cast<qsizetype>(page - 1) * pageSize, pageSize,
                  QByteArray(pageSize, '\xA5'));
    bytes[kChangeCounterOffset + 3] = static_cast<char>(bytes[kChangeCounterOffset + 3] + 1);
    writeBytes(path, bytes);
    return page;
}

} // namespace

int damageLeafPageOf(const QString& path, const QString& table)
{
    // Down the middle child of each interior page.
    return damageLeaf(path, table, [](const InteriorPage& page) {
        return page.cells[page.cells.size() / 2].first;
    });
}

int damageLeafPageOfRow(const QString& path, const QString& table, qint64 rowid)
{
    return damageLeaf(path, table, [rowid](const InteriorPage& page) {
        for (const auto& [child, largestKey] : page.cells)
            if (rowid <= largestKey)
                return child;
        return page.rightMost;
    });
}

int errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace formdesk::test
