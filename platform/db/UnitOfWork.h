#pragma once

#include <functional>
#include <type_traits>

#include "DbError.h"
#include "Transaction.h"

namespace db {

class Attachment;

// How often a unit of work is tried again when another connection holds a row it writes.
struct RetryPolicy {
    int attempts = 5;
    int shortestWaitMilliseconds = 20;
    int longestWaitMilliseconds = 200;
    // A unique-key violation is tried again too: two workstations made the same first row at once,
    // and the next try finds the other's row.
    bool retryUniqueViolation = false;
    // Told of each conflict that is followed by another try (the attempt that failed, from 1).
    std::function<void(int attempt, const Error& conflict)> onRetry;
};

namespace detail {
// A random pause between the policy's bounds, so that two workstations that met on a row do not
// meet again at once.
void pauseBeforeRetry(const RetryPolicy& policy);
} // namespace detail

// One unit of work on a transaction of its own: work(transaction) runs and the transaction
// commits when it returns; when it throws, everything it wrote is rolled back. A lock conflict
// (another transaction holds or changed a row, nowait) rolls back and runs the whole work again on
// a fresh transaction after a short random pause, up to policy.attempts times in all; a conflict
// that persists reaches the caller as the db::Error it is. The work must therefore write nothing
// outside the transaction it is given.
template <class Work>
auto runUnitOfWork(Attachment& attachment, Work&& work, const RetryPolicy& policy = {})
    -> std::invoke_result_t<Work&, Transaction&> {
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(attachment);
            return transaction.run([&] { return work(transaction); }, Transaction::End::Commit);
        } catch (const Error& error) {
            const bool retryable =
                error.isLockConflict() || (policy.retryUniqueViolation && error.isUniqueViolation());
            if (!retryable || attempt >= policy.attempts)
                throw;
            if (policy.onRetry)
                policy.onRetry(attempt, error);
            detail::pauseBeforeRetry(policy);
        }
    }
}

} // namespace db
