// Work started on a thread of its own, its outcome a future.
#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace ownthread {

// Starts the work on a thread of its own. When no thread can be had, the work runs on the caller's
// thread once the outcome is first waited for. As with every such future, dropping it waits for
// work under way.
template <typename Work> std::future<std::invoke_result_t<std::decay_t<Work>>> start(Work&& work) {
    try {
        // A copy goes to the thread, so that the work is still at hand if none can be had.
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::forward<Work>(work));
    }
}

} // namespace ownthread
