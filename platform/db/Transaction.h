#pragma once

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

    Attachment& attachment() { return attachment_; }
    void* handle() { return &handle_; }

private:
    Attachment& attachment_;
    Mode mode_;
    unsigned int handle_ = 0;
};

} // namespace db
