#include "core/db/access/access_file.h"

#include "core/db/database.h"
#include "core/db/database_files.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <unordered_set>

// libmdb's header needs glib's first.
#include <glib.h>
#include <mdbtools.h>

namespace formdesk {

namespace {

// The row offsets of a data page: the low bits give the row's start, the two
// high bits its state.
constexpr int kOffsetMask = 0x1fff;
constexpr int kStateMask = 0xc000;
constexpr int kDeletedRow = 0xc000;
constexpr int kOverflowPointer = 0x4000; // the row lies elsewhere; 4 bytes point to it
constexpr int kOverflowData = 0x8000;    // reached through its pointer only
constexpr int kPointerSize = 4;
constexpr int kLongValueHeader = 12; // memo and OLE values: length, place, spare
constexpr quint32 kInlineLongValue = 0x80000000;
constexpr quint32 kOneLongValuePage = 0x40000000;
constexpr quint32 kLongValueFlags = 0xff000000;
// Where the catalog lies, and its object kinds and flags.
constexpr unsigned long kCatalogPage = 2;
constexpr int kObjectKindMask = 0x7f;
constexpr quint32 kSystemObjectFlags = 0x80000002;
constexpr int kIdPageMask = 0x00ffffff;
// Where the header names the engine and its version, and the names of the
// Jet engine (Access 97 to 2003) and the ACE engine (Access 2007 and later).
constexpr qint64 kEngineNameOffset = 4;
constexpr qint64 kVersionOffset = 0x14;
constexpr char kJetName[] = "Standard Jet DB";
constexpr char kAceName[] = "Standard ACE DB";
constexpr qsizetype kEngineNameLength = sizeof kJetName - 1;
constexpr int kJet3PageSize = 2048;
constexpr int kJetPageSize = 4096;
// A database has at least its header, one more page and the catalog.
constexpr int kFewestPages = 3;
constexpr int kDecimalSize = 17;

QString fromMdbName(const char* name)
{
    return QString::fromUtf8(name, static_cast<qsizetype>(strnlen(name, MDB_MAX_OBJ_NAME)));
}

} // namespace

struct AccessFile::Impl {
    QString path;
    MdbHandle* mdb = nullptr;
    quint32 pageCount = 0;
    bool ace = false;
    MdbCatalogEntry catalog{};
    std::vector<std::unique_ptr<MdbCatalogEntry>> tables;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        if (mdb)
            mdb_close(mdb);
    }

    int pageSize() const { return static_cast<int>(mdb->fmt->pg_size); }
    int rowCountOffset() const { return mdb->fmt->row_count_offset; }

    DbError damaged() const
    {
        return DbError(dberr::Damaged,
                       QStringLiteral("'%1' is a Microsoft Access database that is damaged or "
                                      "cut short; it cannot be read.")
                           .arg(path),
                       path);
    }

    // Loads `page` into the handle's page buffer, from the file: libmdb would
    // keep the page it read last, and another program may have changed it.
    void readPage(quint32 page) const
    {
        mdb->cur_pg = 0;
        if (page >= pageCount || mdb_read_pg(mdb, page) != pageSize())
            throw damaged();
    }

    // Whether the loaded page is a data page of the table defined at `tablePage`.
    bool holdsRowsOf(unsigned long tablePage) const
    {
        return mdb->pg_buf[0] == MDB_PAGE_DATA &&
               static_cast<unsigned long>(mdb_get_int32(mdb->pg_buf, 4)) == tablePage;
    }

    int rowsOnPage() const
    {
        const int rows = mdb_get_int16(mdb->pg_buf, rowCountOffset());
        if (rows < 0 || rowCountOffset() + 2 + rows * 2 > pageSize())
            throw damaged();
        return rows;
    }
};

namespace {

// One slot of the loaded data page.
struct Slot {
    enum class Kind { Gone, Row, Pointer, OverflowData };
    Kind kind = Kind::Gone;
    int start = 0;
    int size = 0;
};

Slot slotAt(const AccessFile::Impl& file, int row)
{
    const int raw = mdb_get_int16(file.mdb->pg_buf, file.rowCountOffset() + 2 + row * 2);
    const int state = raw & kStateMask;
    if (state == kDeletedRow)
        return {};
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(file.mdb, row, &start, &size) != 0 || size == 0)
        throw file.damaged();
    Slot slot{Slot::Kind::Row, start & kOffsetMask, static_cast<int>(size)};
    if (state == kOverflowPointer) {
        if (slot.size < kPointerSize)
            throw file.damaged();
        slot.kind = Slot::Kind::Pointer;
    } else if (state == kOverflowData) {
        slot.kind = Slot::Kind::OverflowData;
    }
    return slot;
}

quint32 pointedPage(const AccessFile::Impl& file, const Slot& slot)
{
    const unsigned char* at = file.mdb->pg_buf + slot.start;
    return static_cast<quint32>(at[1]) | (static_cast<quint32>(at[2]) << 8) |
           (static_cast<quint32>(at[3]) << 16);
}

int pointedRow(const AccessFile::Impl& file, const Slot& slot)
{
    return file.mdb->pg_buf[slot.start];
}

constexpr qint64 keyOf(quint32 page, int row)
{
    return (static_cast<qint64>(page) << 16) | row;
}

} // namespace

struct AccessTable::Impl {
    std::shared_ptr<AccessFile::Impl> file;
    MdbTableDef* def = nullptr;
    QString name;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        if (def)
            mdb_free_tabledef(def);
    }

    const MdbColumn& column(int index) const
    {
        return *static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, index));
    }

    // Calls `visit` with each row slot of every data page, in stored order.
    // The slot's page is loaded while `visit` runs and again after it.
    void walkSlots(const std::function<bool(quint32 page, int row, const Slot& slot)>& visit) const;
    // Reads the row of a slot of the loaded page (through its pointer when it
    // lies elsewhere) and hands it to `visit`; false when there is none.
    bool readSlot(quint32 page, const Slot& slot,
                  const std::function<void(const AccessRow&)>& visit) const;
    void visitCracked(const Slot& slot, const std::function<void(const AccessRow&)>& visit) const;
};

namespace {

// A cracked row on the loaded page.
class CrackedRow final : public AccessRow {
public:
    CrackedRow(const AccessTable::Impl& table, const std::vector<MdbField>& fields)
        : table_(table), file_(*table.file), fields_(fields)
    {
    }

    QVariant value(int index) const override
    {
        const MdbColumn& column = table_.column(index);
        const MdbField& field = fields_[static_cast<size_t>(index)];
        // A Yes/No value is its null bit.
        if (column.col_type == MDB_BOOL)
            return QVariant(!field.is_null);
        if (field.is_null)
            return QVariant();
        if (field.siz < 0 || field.start < 0 || field.start + field.siz > file_.pageSize())
            throw file_.damaged();
        const QByteArrayView bytes(reinterpret_cast<const char*>(file_.mdb->pg_buf) + field.start,
                                   field.siz);
        switch (column.col_type) {
        case MDB_TEXT: return QVariant(text(bytes));
        case MDB_MEMO: return QVariant(text(longValue(bytes)));
        case MDB_OLE: return QVariant(longValue(bytes));
        case MDB_BINARY: return QVariant(bytes.toByteArray());
        case MDB_NUMERIC: return decimal(field, column);
        default: return jetFixedValue(static_cast<JetType>(column.col_type), bytes);
        }
    }

private:
    QString text(QByteArrayView bytes) const
    {
        if (!IS_JET3(file_.mdb))
            return bytes.isEmpty() ? QStringLiteral("") : jet4Text(bytes);
        // Jet 3 keeps texts in the file's code page: libmdb converts them.
        std::vector<char> converted(static_cast<size_t>(bytes.size()) * 4 + 1);
        const int length = mdb_unicode2ascii(file_.mdb, bytes.data(), bytes.size(),
                                             converted.data(), converted.size());
        return QString::fromUtf8(converted.data(), length);
    }

    // A memo or OLE value: inside the row, on one page of its own, or on a
    // chain of pages. A chain that loops or does not add up is damage.
    QByteArray longValue(QByteArrayView header) const
    {
        if (header.size() < kLongValueHeader)
            throw file_.damaged();
        auto* bytes = const_cast<char*>(header.data());
        const auto flags = static_cast<quint32>(mdb_get_int32(bytes, 0));
        auto place = static_cast<guint32>(mdb_get_int32(bytes, 4));
        if (flags & kInlineLongValue)
            return header.sliced(kLongValueHeader).toByteArray();
        if (flags & kOneLongValuePage)
            return piece(place, 0);
        if (flags & kLongValueFlags)
            throw file_.damaged();
        const quint32 length = flags;
        QByteArray value;
        std::unordered_set<guint32> seen;
        while (place != 0) {
            if (!seen.insert(place).second)
                throw file_.damaged();
            guint32 next = 0;
            value += piece(place, kPointerSize, &next);
            if (static_cast<quint32>(value.size()) > length)
                throw file_.damaged();
            place = next;
        }
        if (static_cast<quint32>(value.size()) != length)
            throw file_.damaged();
        return value;
    }

    // The bytes of the long-value row at `place` (page and row), after `skip`
    // bytes; the first four bytes name the next piece of a chain.
    QByteArray piece(guint32 place, int skip, guint32* next = nullptr) const
    {
        void* buffer = nullptr;
        int start = 0;
        size_t size = 0;
        if ((place >> 8) >= file_.pageCount ||
            mdb_find_pg_row(file_.mdb, static_cast<int>(place), &buffer, &start, &size) != 0 ||
            static_cast<int>(size) < skip || start + static_cast<int>(size) > file_.pageSize())
            throw file_.damaged();
        const char* bytes = static_cast<const char*>(buffer) + start;
        if (next)
            *next = static_cast<guint32>(mdb_get_int32(const_cast<char*>(bytes), 0));
        return QByteArray(bytes + skip, static_cast<qsizetype>(size) - skip);
    }

    QVariant decimal(const MdbField& field, const MdbColumn& column) const
    {
        if (field.siz < kDecimalSize)
            throw file_.damaged();
        char* text =
            mdb_numeric_to_string(file_.mdb, field.start, column.col_scale, column.col_prec);
        bool ok = false;
        const double value = QByteArray(text).toDouble(&ok);
        g_free(text);
        return ok ? QVariant(value) : QVariant();
    }

    const AccessTable::Impl& table_;
    const AccessFile::Impl& file_;
    const std::vector<MdbField>& fields_;
};

} // namespace

void AccessTable::Impl::walkSlots(
    const std::function<bool(quint32 page, int row, const Slot& slot)>& visit) const
{
    const AccessFile::Impl& f = *file;
    // The usage map lists the table's pages in increasing order; a map too
    // small to hold its own header is damage, as is a page number going back.
    if (!def->usage_map || def->map_sz < 5)
        throw f.damaged();
    quint32 page = 0;
    for (;;) {
        const gint32 next =
            mdb_map_find_next(f.mdb, def->usage_map, static_cast<unsigned int>(def->map_sz), page);
        if (next == 0)
            return;
        if (next < 0 || static_cast<quint32>(next) <= page)
            throw f.damaged();
        page = static_cast<quint32>(next);
        f.readPage(page);
        // As libmdb does: a listed page that holds another table's rows is
        // passed over.
        if (!f.holdsRowsOf(def->entry->table_pg))
            continue;
        const int rows = f.rowsOnPage();
        for (int row = 0; row < rows; ++row) {
            const Slot slot = slotAt(f, row);
            if (slot.kind == Slot::Kind::Gone || slot.kind == Slot::Kind::OverflowData)
                continue;
            if (!visit(page, row, slot))
                return;
        }
    }
}

void AccessTable::Impl::visitCracked(const Slot& slot,
                                     const std::function<void(const AccessRow&)>& visit) const
{
    std::vector<MdbField> fields(def->num_cols);
    if (mdb_crack_row(def, slot.start, static_cast<size_t>(slot.size), fields.data()) < 0)
        throw file->damaged();
    visit(CrackedRow(*this, fields));
}

bool AccessTable::Impl::readSlot(quint32 page, const Slot& slot,
                                 const std::function<void(const AccessRow&)>& visit) const
{
    if (slot.kind == Slot::Kind::Row) {
        visitCracked(slot, visit);
        return true;
    }
    if (slot.kind != Slot::Kind::Pointer)
        return false;
    // The row grew out of its page: read it where it lies now, then load the
    // page of the walk again.
    const AccessFile::Impl& f = *file;
    const quint32 target = pointedPage(f, slot);
    const int targetRow = pointedRow(f, slot);
    f.readPage(target);
    if (!f.holdsRowsOf(def->entry->table_pg) || targetRow >= f.rowsOnPage())
        throw f.damaged();
    const Slot data = slotAt(f, targetRow);
    if (data.kind != Slot::Kind::OverflowData && data.kind != Slot::Kind::Row)
        throw f.damaged();
    visitCracked(data, visit);
    f.readPage(page);
    return true;
}

AccessFile::AccessFile(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

AccessFile::~AccessFile() = default;

namespace {

std::unique_ptr<AccessTable::Impl> readDefinition(const std::shared_ptr<AccessFile::Impl>& file,
                                                  MdbCatalogEntry& entry)
{
    auto table = std::make_unique<AccessTable::Impl>();
    table->file = file;
    table->name = fromMdbName(entry.object_name);
    if (entry.table_pg == 0 || entry.table_pg >= file->pageCount)
        throw file->damaged();
    table->def = mdb_read_table(&entry);
    if (!table->def || !mdb_read_columns(table->def) ||
        table->def->columns->len != table->def->num_cols)
        throw file->damaged();
    return table;
}

std::vector<AccessColumn> columnsOf(const AccessTable::Impl& table)
{
    std::vector<AccessColumn> columns;
    for (unsigned int i = 0; i < table.def->num_cols; ++i) {
        const MdbColumn& column = table.column(static_cast<int>(i));
        columns.push_back(
            {fromMdbName(column.name), column.col_type, kindOfJetType(column.col_type)});
    }
    return columns;
}

// The user tables of the catalog (MSysObjects), read with the table walk so
// that damage shows, and without the objects' property blobs, which libmdb
// would parse (and on damaged bytes may never finish parsing).
void readCatalog(const std::shared_ptr<AccessFile::Impl>& file)
{
    MdbCatalogEntry& catalog = file->catalog;
    catalog.mdb = file->mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = kCatalogPage;
    std::strcpy(catalog.object_name, "MSysObjects");
    const std::unique_ptr<AccessTable::Impl> objects = readDefinition(file, catalog);
    const auto columns = columnsOf(*objects);
    const auto indexOf = [&](const char* name) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        throw file->damaged();
    };
    const int id = indexOf("Id");
    const int name = indexOf("Name");
    const int type = indexOf("Type");
    const int flags = indexOf("Flags");
    objects->walkSlots([&](quint32, int, const Slot& slot) {
        objects->readSlot(0, slot, [&](const AccessRow& row) {
            const int kind = row.value(type).toInt() & kObjectKindMask;
            const auto objectFlags = static_cast<quint32>(row.value(flags).toLongLong());
            if (kind != MDB_TABLE || (objectFlags & kSystemObjectFlags) != 0)
                return;
            const QByteArray tableName = row.value(name).toString().toUtf8();
            auto entry = std::make_unique<MdbCatalogEntry>();
            entry->mdb = file->mdb;
            entry->object_type = MDB_TABLE;
            entry->table_pg = static_cast<unsigned long>(row.value(id).toLongLong() & kIdPageMask);
            std::strncpy(entry->object_name, tableName.constData(), MDB_MAX_OBJ_NAME);
            file->tables.push_back(std::move(entry));
        });
        return true;
    });
}

} // namespace

AccessHeader readAccessHeader(const QString& path)
{
    AccessHeader header;
    header.size = QFileInfo(path).size();
    // The file may be one of this program's own SQLite files, open and
    // locked by a connection of this process.
    const QByteArray start = readFileStart(path, kVersionOffset + 1);
    const QByteArray engine = start.mid(kEngineNameOffset, kEngineNameLength);
    if (engine == kJetName)
        header.engine = AccessHeader::Engine::Jet;
    else if (engine == kAceName)
        header.engine = AccessHeader::Engine::Ace;
    header.version = start.size() > kVersionOffset ? static_cast<quint8>(start[kVersionOffset]) : 0;
    return header;
}

std::shared_ptr<AccessFile> AccessFile::open(const QString& asked)
{
    // Named by its full path, as the old engine named a file it could not read.
    const QString path = QFileInfo(resolveCaseInsensitive(asked)).absoluteFilePath();
    requireExistingFile(path);
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    const AccessHeader header = readAccessHeader(path);
    impl->ace = header.engine == AccessHeader::Engine::Ace;
    // libmdb 1.0 reads the ACE format of Access 2007 and later only in part:
    // such a file it cannot read is of an unknown format, not damaged.
    const auto unreadable = [&impl] {
        return impl->ace ? DbError::unrecognizedFormat(impl->path) : impl->damaged();
    };
    const int pageSize = header.version == 0 ? kJet3PageSize : kJetPageSize;
    if (header.size < kFewestPages * pageSize || header.size % pageSize != 0)
        throw unreadable();
    impl->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!impl->mdb || impl->mdb->fmt->pg_size != pageSize)
        throw unreadable();
    impl->pageCount = static_cast<quint32>(header.size / pageSize);
    try {
        readCatalog(impl);
    } catch (const DbError&) {
        throw unreadable();
    }
    return std::shared_ptr<AccessFile>(new AccessFile(std::move(impl)));
}

const QString& AccessFile::path() const
{
    return impl_->path;
}

QStringList AccessFile::tableNames() const
{
    QStringList names;
    for (const auto& entry : impl_->tables)
        names << fromMdbName(entry->object_name);
    return names;
}

std::unique_ptr<AccessTable> AccessFile::openTable(const QString& name) const
{
    for (const auto& entry : impl_->tables) {
        if (fromMdbName(entry->object_name).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        std::unique_ptr<AccessTable::Impl> table = readDefinition(impl_, *entry);
        std::vector<AccessColumn> columns = columnsOf(*table);
        return std::unique_ptr<AccessTable>(new AccessTable(std::move(table), std::move(columns)));
    }
    return nullptr;
}

DbError AccessFile::damaged() const
{
    return impl_->damaged();
}

DbError AccessFile::readOnly() const
{
    return DbError::readOnly(impl_->path);
}

AccessTable::AccessTable(std::unique_ptr<Impl> impl, std::vector<AccessColumn> columns)
    : impl_(std::move(impl)), columns_(std::move(columns))
{
}

AccessTable::~AccessTable() = default;

const QString& AccessTable::name() const
{
    return impl_->name;
}

QStringList AccessTable::columnNames() const
{
    QStringList names;
    for (const AccessColumn& column : columns_)
        names << column.name;
    return names;
}

int AccessTable::indexOf(const QString& column) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int AccessTable::requireIndex(const QString& column) const
{
    const int index = indexOf(column);
    if (index < 0)
        throw DbError::noSuchField(column);
    return index;
}

void AccessTable::forEachRow(const Visit& visit) const
{
    impl_->walkSlots([&](quint32 page, int row, const Slot& slot) {
        bool goOn = true;
        impl_->readSlot(page, slot,
                        [&](const AccessRow& values) { goOn = visit(keyOf(page, row), values); });
        return goOn;
    });
}

qint64 AccessTable::definedRowCount() const
{
    return impl_->def->num_rows;
}

std::vector<qint64> AccessTable::keys() const
{
    std::vector<qint64> keys;
    impl_->walkSlots([&keys](quint32 page, int row, const Slot&) {
        keys.push_back(keyOf(page, row));
        return true;
    });
    return keys;
}

bool AccessTable::readRow(qint64 key, const std::function<void(const AccessRow& row)>& visit) const
{
    const AccessFile::Impl& f = *impl_->file;
    const auto page = static_cast<quint32>(key >> 16);
    const int row = static_cast<int>(key & 0xffff);
    if (page == 0 || page >= f.pageCount)
        return false;
    f.readPage(page);
    if (!f.holdsRowsOf(impl_->def->entry->table_pg) || row >= f.rowsOnPage())
        return false;
    return impl_->readSlot(page, slotAt(f, row), visit);
}

bool AccessTable::hasRow(qint64 key) const
{
    return readRow(key, [](const AccessRow&) {});
}

} // namespace formdesk
