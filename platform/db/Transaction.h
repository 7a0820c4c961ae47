#pragma once

#include <type_traits>

namespace db {

class Attachment;

// A transaction on one attachment (IBTransaction): read_committed, rec_version, nowait.
class Transaction {
public:
    // ReadWrite and ReadOnly: one transaction of that kind.
    // Session: the transaction a connection keeps for as long as it is open. Its reads go through
    // a read-only read committed transaction, which sees every commit of the other connections and
    // which the engine counts as committed from its start, so that it may stay open while the
    // program is idle without holding back the oldest active transaction or the collection of old
    // record versions. The first statement that writes starts a read-write transaction of the
    // command; from then on every statement runs in it (the command reads what it wrote) until
    // commit() or rollback() ends it. Cursors opened before the command wrote stay open.
    enum class Mode { ReadWrite, ReadOnly, Session };

    explicit Transaction(Attachment& attachment, Mode mode = Mode::ReadWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    // Starts the transaction when it is not active; every statement calls this first.
    void ensureStarted();
    // As ensureStarted(), for a statement that writes: a session starts its command's read-write
    // transaction.
    void ensureStartedFor(bool writes);
    // Commits. A session commits its command's writes and keeps its read-only transaction.
    void commit();
    // Commits and keeps the transaction open, read-write; it then counts as active until a commit
    // or a rollback ends it. A session commits instead: it keeps no read-write transaction past
    // its command.
    void commitRetaining();
    // Rolls back. A session rolls back its command's writes (the retaining form too) and keeps its
    // read-only transaction.
    void rollback();
    void rollbackRetaining();
    // Commits what is open and ends the session's read-only transaction as well, before its
    // connection closes.
    void end();
    bool isActive() const { return handle_ != 0 || readHandle_ != 0; }
    // A read-write transaction is open: for a session, a command has written and not ended.
    bool isWriting() const { return handle_ != 0 && mode_ != Mode::ReadOnly; }
    Mode mode() const { return mode_; }
    // Whether a statement that writes (or not) starts a session's command transaction now.
    bool startsCommandFor(bool writes) const { return writes && mode_ == Mode::Session && !handle_; }
    // Rolls back the command transaction that a failed first statement started, so that the
    // failed command leaves nothing open; a second failure here does not hide the first.
    void endFailedCommand() noexcept;
    // Forget the handle of a transaction whose connection is gone.
    void abandon() { handle_ = readHandle_ = 0; }

    // How a unit of work ends when it succeeds.
    enum class End { CommitRetaining, Commit };

    // One unit of work: the work runs, and the transaction commits when it returns; when it
    // throws, what it wrote is rolled back and the exception goes on. The transaction stays
    // usable after a rollback unless the connection is gone.
    template <class Work> auto run(Work&& work, End end = End::Commit) -> std::invoke_result_t<Work&> {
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
            undoAfterFailure(end);
            throw;
        }
    }

    Attachment& attachment() { return attachment_; }
    // The handle statements run in: a session's command transaction when one is open, otherwise
    // its read-only one.
    void* handle() { return handle_ || mode_ != Mode::Session ? &handle_ : &readHandle_; }

private:
    void finish(End end);
    // Rolls back what the failed unit wrote; a second failure here (a lost connection) is not
    // allowed to hide the first.
    void undoAfterFailure(End end) noexcept;
    void startHandle(unsigned int& handle, bool readOnly);
    void commitHandle(unsigned int& handle);

    Attachment& attachment_;
    Mode mode_;
    // The transaction (ReadWrite, ReadOnly) or a session's command transaction.
    unsigned int handle_ = 0;
    // A session's read-only transaction.
    unsigned int readHandle_ = 0;
};

} // namespace db
