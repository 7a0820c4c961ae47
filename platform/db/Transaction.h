#pragma once

#include <type_traits>

namespace db {

class Attachment;

// A transaction on one attachment (IBTransaction): read_committed, rec_version, nowait.
class Transaction {
public:
    enum class Mode { ReadWrite, ReadOnly };

    explicit Transaction(Attachment& attachment, Mode mode = Mode::ReadWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    // Starts the transaction when it is not active; every statement calls this first.
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return handle_ != 0; }
    // Forget the handle of a transaction whose connection is gone.
    void abandon() { handle_ = 0; }

    // How a unit of work ends when it succeeds.
    enum class End { CommitRetaining, Commit };

    // One unit of work: the work runs, and the transaction commits when it returns; when it
    // throws, what it wrote is rolled back and the exception goes on. The transaction stays
    // usable after a rollback unless the connection is gone.
    template <class Work>
    auto run(Work&& work, End end = End::CommitRetaining) -> std::invoke_result_t<Work&> {
        ensureStarted();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                finish(end);
            } else {
                auto result = work();
                finish(end);
                return result;
            }
        } catch (...) {
            undoAfterFailure();
            throw;
        }
    }

    Attachment& attachment() { return attachment_; }
    void* handle() { return &handle_; }

private:
    void finish(End end);
    // Rolls back what the failed unit wrote; a second failure here (a lost connection) is not
    // allowed to hide the first.
    void undoAfterFailure() noexcept;

    Attachment& attachment_;
    Mode mode_;
    unsigned int handle_ = 0;
};

} // namespace db
