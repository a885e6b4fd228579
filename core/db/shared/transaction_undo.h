#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace formdesk {

// What record sets undo in memory when the open transaction of their
// connection rolls back: the stores they made in it are gone from the
// database, so their rows and position go back to before them. Kept once per
// owner, until the transaction ends; an owner that goes away forgets its undo
// first.
class TransactionUndo {
public:
    virtual ~TransactionUndo() = default;

    // Whether a transaction is open (outside one every store commits).
    virtual bool inTransaction() const = 0;

    void rememberUndo(const void* owner, std::function<void()> undo) const;
    void forgetUndo(const void* owner) const;
    bool remembersUndo(const void* owner) const;
    // The transaction committed: nothing is to be undone.
    void dropUndo() const { undo_.clear(); }
    // The transaction rolled back: every undo runs, the latest first.
    void runUndo() const noexcept;

private:
    mutable std::vector<std::pair<const void*, std::function<void()>>> undo_;
};

} // namespace formdesk
