#include "core/db/shared/database_keyset.h"

#include <algorithm>

namespace formdesk {

Keyset::Keyset(std::vector<qint64> keys)
    : keys_(std::make_shared<std::vector<qint64>>(std::move(keys))), deleted_(keys_->size(), false),
      ascending_(std::is_sorted(keys_->begin(), keys_->end())), live_(size())
{
    if (!ascending_)
        buildIndex();
    position_ = keys_->empty() ? -1 : 0;
}

// Later places overwrite earlier ones: a key that came twice names its
// latest row.
void Keyset::buildIndex()
{
    index_.clear();
    index_.reserve(keys_->size());
    for (int i = 0; i < size(); ++i)
        index_[(*keys_)[i]] = i;
}

int Keyset::placeOf(qint64 key) const
{
    if (!ascending_) {
        const auto found = index_.find(key);
        return found == index_.end() ? -1 : found->second;
    }
    const auto after = std::upper_bound(keys_->begin(), keys_->end(), key);
    if (after == keys_->begin() || *(after - 1) != key)
        return -1;
    return static_cast<int>(after - keys_->begin()) - 1;
}

// An empty set (nothing current, no row left) is both before its first row
// and after its last.
bool Keyset::bof() const
{
    return position_ < 0 || (!onRow() && live_ == 0);
}

bool Keyset::eof() const
{
    return position_ >= afterLast() || (!onRow() && live_ == 0);
}

bool Keyset::onRow() const
{
    return position_ >= 0 && position_ < afterLast();
}

bool Keyset::currentDeleted() const
{
    return onRow() && deleted_[position_];
}

qint64 Keyset::currentKey() const
{
    return (*keys_)[position_];
}

bool Keyset::isLiveAt(int index, const RowExists& exists)
{
    if (deleted_[index])
        return false;
    if (exists((*keys_)[index]))
        return true;
    markDeleted((*keys_)[index]);
    return false;
}

int Keyset::scan(int from, int step, const RowExists& exists)
{
    int index = from;
    while (index >= 0 && index < afterLast() && !isLiveAt(index, exists))
        index += step;
    return index;
}

bool Keyset::moveFirst(const RowExists& exists)
{
    const int index = scan(0, +1, exists);
    if (index >= afterLast())
        return becomeEmpty();
    position_ = index;
    return true;
}

bool Keyset::moveLast(const RowExists& exists)
{
    const int index = scan(afterLast() - 1, -1, exists);
    if (index < 0)
        return becomeEmpty();
    position_ = index;
    return true;
}

bool Keyset::becomeEmpty()
{
    // The scan found every row gone: nothing is current any more, so the set
    // is both before its first row and after its last.
    position_ = -1;
    return false;
}

bool Keyset::moveNext(const RowExists& exists)
{
    if (position_ >= afterLast())
        return false;
    position_ = scan(position_ + 1, +1, exists);
    return onRow();
}

bool Keyset::movePrevious(const RowExists& exists)
{
    if (position_ < 0)
        return false;
    position_ = scan(position_ - 1, -1, exists);
    return onRow();
}

bool Keyset::moveTo(qint64 key)
{
    const int place = placeOf(key);
    if (place < 0)
        return false;
    position_ = place;
    return true;
}

bool Keyset::contains(qint64 key) const
{
    return placeOf(key) >= 0;
}

bool Keyset::isDeleted(qint64 key) const
{
    const int place = placeOf(key);
    return place < 0 || deleted_[place];
}

std::optional<int> Keyset::livePlaceOf(qint64 key) const
{
    const int place = placeOf(key);
    if (place < 0 || deleted_[place])
        return std::nullopt;
    return place;
}

std::optional<qint64> Keyset::firstLive(const std::function<bool(qint64)>& matches) const
{
    for (int i = 0; i < size(); ++i)
        if (!deleted_[i] && matches((*keys_)[i]))
            return (*keys_)[i];
    return std::nullopt;
}

void Keyset::append(qint64 key)
{
    // SQLite may give a new row the key of a deleted last row: the old entry
    // stays as a deleted row and the key now names the new one.
    markDeleted(key);
    const bool wasAfterLast = position_ >= afterLast();
    if (ascending_ && !keys_->empty() && key < keys_->back()) {
        ascending_ = false;
        buildIndex();
    }
    if (!ascending_)
        index_[key] = size();
    if (keys_.use_count() > 1)
        keys_ = std::make_shared<std::vector<qint64>>(*keys_);
    keys_->push_back(key);
    deleted_.push_back(false);
    ++live_;
    if (wasAfterLast)
        position_ = afterLast();
}

void Keyset::markDeleted(qint64 key)
{
    const int place = placeOf(key);
    if (place < 0 || deleted_[place])
        return;
    deleted_[place] = true;
    --live_;
}

void Keyset::forgetGone(const RowExists& exists)
{
    for (int i = 0; i < size(); ++i)
        if (!deleted_[i] && !exists((*keys_)[i]))
            markDeleted((*keys_)[i]);
}

void Keyset::forgetUnseen(const std::vector<bool>& seen)
{
    for (int i = 0; i < size(); ++i)
        if (!deleted_[i] && !seen[i])
            markDeleted((*keys_)[i]);
}

} // namespace formdesk
