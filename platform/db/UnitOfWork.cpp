/*
 * Sleeps the calling thread a random number of milliseconds within a retry policy's bounds, both
 * included, after clamping them so neither is negative.
 */
#include "UnitOfWork.h"

#include <QRandomGenerator>
#include <QThread>

namespace db::detail {

void pauseBeforeRetry(const RetryPolicy& policy) {
    const int shortest = std::max(0, policy.shortestWaitMilliseconds);
    const int longest = std::max(shortest, policy.longestWaitMilliseconds);
    // bounded() excludes its upper end, so the +1 makes the longest wait reachable; with 20 and
    // 200 the pause is 20 to 200 ms.
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(shortest, longest + 1)));
}

} // namespace db::detail
