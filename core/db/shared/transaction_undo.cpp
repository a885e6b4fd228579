/*
 * Keeps one undo per owner for the open transaction; a rollback runs them all, newest first.
 */
#include "core/db/shared/transaction_undo.h"

#include <algorithm>

namespace formdesk {

void TransactionUndo::rememberUndo(const void* owner, std::function<void()> undo) const
{
    // A later undo from the same owner is ignored, so the first one, taken before the owner's
    // first store, is kept.
    if (!remembersUndo(owner))
        undo_.emplace_back(owner, std::move(undo));
}

void TransactionUndo::forgetUndo(const void* owner) const
{
    std::erase_if(undo_, [owner](const auto& entry) { return entry.first == owner; });
}

bool TransactionUndo::remembersUndo(const void* owner) const
{
    return std::any_of(undo_.begin(), undo_.end(),
                       [owner](const auto& entry) { return entry.first == owner; });
}

void TransactionUndo::runUndo() const noexcept
{
    // The list is moved out first, so an undo that calls rememberUndo or forgetUndo changes undo_
    // and not the list being run.
    auto undo = std::move(undo_);
    undo_.clear();
    for (auto entry = undo.rbegin(); entry != undo.rend(); ++entry)
        entry->second();
}

} // namespace formdesk
