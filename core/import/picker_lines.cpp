#include "core/import/picker_lines.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>

namespace formdesk {

namespace {

bool before(const PickerLine& a, const PickerLine& b)
{
    return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
}

// One character folded to one case, as comparing without regard to case
// folds it; the common letters without a look-up in the character tables.
char16_t folded(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return QChar(c).toCaseFolded().unicode();
}

// A line's text folded to one case, for sorting: all folded texts lie in one
// buffer, two bytes a character, high byte first, so that comparing the bytes
// compares the characters. The first characters are also packed into
// integers, high character first, so that most comparisons read the key
// alone.
class SortKey {
public:
    static constexpr size_t kPacked = 12; // characters in the integers

    SortKey(const QString& text, char16_t*& buffer, const char* start, size_t at)
        : from_(static_cast<size_t>(reinterpret_cast<const char*>(buffer) - start)),
          bytes_(2 * static_cast<size_t>(text.size())), at_(at)
    {
        const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* const end = c + text.size();
        for (size_t n = 0; n < kPacked && c != end; ++n, ++c) {
            const char16_t f = folded(*c);
            packed_[n / 4] |= std::uint64_t(f) << (16 * (3 - n % 4));
            *buffer++ = qToBigEndian(f);
        }
        for (; c != end; ++c)
            *buffer++ = qToBigEndian(folded(*c));
    }

    size_t at() const { return at_; }

    bool firstCharactersBefore(const SortKey& other) const
    {
        return packed_ != other.packed_ ? packed_ < other.packed_ : at_ < other.at_;
    }
    bool sameFirstCharacters(const SortKey& other) const { return packed_ == other.packed_; }

    // The order of the whole texts; equal texts keep the order in which they
    // came.
    bool before(const SortKey& other, const char* buffer) const
    {
        const int order =
            std::memcmp(buffer + from_, buffer + other.from_, std::min(bytes_, other.bytes_));
        if (order != 0)
            return order < 0;
        return bytes_ != other.bytes_ ? bytes_ < other.bytes_ : at_ < other.at_;
    }

private:
    std::array<std::uint64_t, kPacked / 4> packed_{};
    size_t from_;
    size_t bytes_;
    size_t at_;
};

// The order of the sort: by the first characters, then by the whole texts.
bool sortsBefore(const SortKey& a, const SortKey& b, const char* start)
{
    if (!a.sameFirstCharacters(b))
        return a.firstCharactersBefore(b);
    return a.before(b, start);
}

// Each text is folded once: comparing without regard to case without folding
// both texts again at every comparison or allocating a string a line. The
// lines are sorted by their first characters, then each run of lines that
// begin alike by their whole texts; a run's texts are then read together,
// which keeps the many names that begin alike quick to sort.
std::vector<SortKey> sortedKeys(const std::vector<PickerLine>& lines, size_t from, size_t to,
                                char16_t* buffer, const char* start)
{
    std::vector<SortKey> keys;
    keys.reserve(to - from);
    for (size_t at = from; at < to; ++at)
        keys.emplace_back(lines[at].text, buffer, start, at);
    std::sort(keys.begin(), keys.end(),
              [](const SortKey& a, const SortKey& b) { return a.firstCharactersBefore(b); });
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end = std::find_if_not(run + 1, keys.end(), [run](const SortKey& key) {
            return key.sameFirstCharacters(*run);
        });
        if (end - run > 1)
            std::sort(run, end,
                      [start](const SortKey& a, const SortKey& b) { return a.before(b, start); });
        run = end;
    }
    return keys;
}

// A list this long is sorted in two halves at once, on two threads, and
// the halves merged: an office's list of applications is ready sooner.
constexpr size_t kSortInTwoFrom = 16'384;

} // namespace

void sortWithoutRegardToCase(std::vector<PickerLine>& lines)
{
    const size_t half = lines.size() >= kSortInTwoFrom ? lines.size() / 2 : lines.size();
    size_t total = 0;
    size_t inFirstHalf = 0;
    for (size_t at = 0; at < lines.size(); ++at) {
        total += static_cast<size_t>(lines[at].text.size());
        if (at + 1 == half)
            inFirstHalf = total;
    }
    std::vector<char16_t> foldedTexts(total);
    const char* start = reinterpret_cast<const char*>(foldedTexts.data());
    std::vector<SortKey> secondHalf;
    std::thread other;
    if (half < lines.size())
        other = std::thread([&] {
            secondHalf =
                sortedKeys(lines, half, lines.size(), foldedTexts.data() + inFirstHalf, start);
        });
    std::vector<SortKey> keys = sortedKeys(lines, 0, half, foldedTexts.data(), start);
    if (other.joinable()) {
        other.join();
        std::vector<SortKey> merged;
        merged.reserve(lines.size());
        std::merge(keys.begin(), keys.end(), secondHalf.begin(), secondHalf.end(),
                   std::back_inserter(merged), [start](const SortKey& a, const SortKey& b) {
                       return sortsBefore(a, b, start);
                   });
        keys = std::move(merged);
    }

    std::vector<PickerLine> sorted;
    sorted.reserve(lines.size());
    for (const SortKey& key : keys)
        sorted.push_back(std::move(lines[key.at()]));
    lines = std::move(sorted);
}

void PickerLines::setLines(std::vector<PickerLine> lines)
{
    sortWithoutRegardToCase(lines);
    setSortedLines(std::move(lines));
}

void PickerLines::setSortedLines(std::vector<PickerLine> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    reading_ = false;
    endResetModel();
}

std::vector<PickerLine> PickerLines::showReading()
{
    beginResetModel();
    std::vector<PickerLine> held = std::exchange(lines_, {});
    reading_ = true;
    endResetModel();
    return held;
}

void PickerLines::addLine(PickerLine line)
{
    if (reading_)
        setSortedLines({});
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), line, before);
    const int row = static_cast<int>(at - lines_.begin());
    beginInsertRows({}, row, row);
    lines_.insert(at, std::move(line));
    endInsertRows();
}

int PickerLines::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return reading_ ? 1 : lineCount();
}

Qt::ItemFlags PickerLines::flags(const QModelIndex& index) const
{
    if (reading_)
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}

QVariant PickerLines::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (reading_) {
        const bool shownText = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
        return shownText ? QVariant(readingText()) : QVariant();
    }
    const PickerLine& shown = line(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole: return shown.text;
    case Qt::UserRole: return shown.itemNumber;
    default: return {};
    }
}

} // namespace formdesk
