#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace formdesk {

// The rows of a record set by key, in set order, and the position in them:
// before the first row (BOF), on a row, or after the last (EOF). Deleted rows
// keep their place, so that a deleted current row stays current until a move;
// moves pass over them.
class Keyset {
public:
    // Whether the row of a key is still stored; another program may have
    // deleted it. A row that is gone counts as deleted from then on.
    using RowExists = std::function<bool(qint64 key)>;

    // Opens on the first row, or before the first when there is none.
    explicit Keyset(std::vector<qint64> keys);

    bool bof() const;
    bool eof() const;
    bool onRow() const;
    bool currentDeleted() const;
    // The current row's key; only when onRow().
    qint64 currentKey() const;
    int liveCount() const { return live_; }

    // Each returns whether it landed on a row. moveFirst and moveLast leave
    // the set empty (BOF and EOF) when there is no row left.
    bool moveFirst(const RowExists& exists);
    bool moveLast(const RowExists& exists);
    bool moveNext(const RowExists& exists);
    bool movePrevious(const RowExists& exists);
    // Makes the row of `key` current; false when it is not in the set.
    bool moveTo(qint64 key);

    bool contains(qint64 key) const;
    bool isDeleted(qint64 key) const;
    // Every row, deleted ones too: the places in set order are 0 to size() - 1.
    int size() const { return static_cast<int>(keys_->size()); }
    qint64 keyAt(int place) const { return (*keys_)[static_cast<std::size_t>(place)]; }
    // Whether the places follow the keys' order, as they do unless a row was
    // added with a key below one already in the set.
    bool placesFollowKeys() const { return ascending_; }
    // The place of the row of `key`; nothing when it is not in the set or was
    // deleted.
    std::optional<int> livePlaceOf(qint64 key) const;
    // The first row, in set order, that is not deleted and matches.
    std::optional<qint64> firstLive(const std::function<bool(qint64 key)>& matches) const;

    // Adds a row at the end; the position does not change.
    void append(qint64 key);
    void markDeleted(qint64 key);
    // Marks every row that is gone as deleted.
    void forgetGone(const RowExists& exists);
    // Marks deleted every row whose place `seen` (one flag per place) does
    // not hold.
    void forgetUnseen(const std::vector<bool>& seen);

private:
    int afterLast() const { return size(); }
    bool isLiveAt(int index, const RowExists& exists);
    // The first index from `from` in direction `step` (+1/-1) of a live row,
    // or the edge (-1 or size()) when there is none.
    int scan(int from, int step, const RowExists& exists);
    // Leaves no row current; returns false, as a move that found none.
    bool becomeEmpty();

    // The place of the row of `key` (its latest place when the key came
    // twice), or -1.
    int placeOf(qint64 key) const;
    void buildIndex();

    // Copies of a set (one is kept to undo a transaction) share its keys
    // until one of them grows.
    std::shared_ptr<std::vector<qint64>> keys_;
    std::vector<bool> deleted_;
    // Places are found by a binary search while the keys ascend, as a table's
    // keys do; only a set whose keys left their order needs the index.
    bool ascending_ = true;
    std::unordered_map<qint64, int> index_;
    int position_ = -1;
    int live_ = 0;
};

} // namespace formdesk
