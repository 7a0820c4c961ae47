/*
 * Implements the transaction on the client API's handles: handle_ holds the read-write or
 * read-only transaction, or a session's command transaction, and readHandle_ holds a session's
 * read-only one. start() and ensureStartedFor() open handles lazily through startHandle(). Commit,
 * rollback and their retaining forms act on handle_ alone, and end() closes both. A handle is
 * zeroed once its transaction is over or its connection is lost, and the destructor rolls back
 * whatever is still non-zero.
 */
#include "Transaction.h"

#include <ibase.h>

#include "Attachment.h"
#include "DbError.h"

namespace db {

namespace {

// The status is never examined, so this is usable where no error may escape; the handle is
// forgotten either way.
void rollbackQuietly(unsigned int& handle) {
    if (!handle)
        return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle h = handle;
    isc_rollback_transaction(status, &h);
    handle = 0;
}

} // namespace

Transaction::Transaction(Attachment& attachment, Mode mode) : attachment_(attachment), mode_(mode) {}

Transaction::~Transaction() {
    // Whatever was not committed by its owner is not kept.
    rollbackQuietly(handle_);
    rollbackQuietly(readHandle_);
}

// Read or write access, read committed with record versions and no wait. On failure the exception
// leaves the handle at its old value.
void Transaction::startHandle(unsigned int& handle, bool readOnly) {
    char tpb[] = {isc_tpb_version3, char(readOnly ? isc_tpb_read : isc_tpb_write), isc_tpb_read_committed,
                  isc_tpb_rec_version, isc_tpb_nowait};
    ISC_STATUS_ARRAY status;
    isc_tr_handle h = 0;
    if (isc_start_transaction(status, &h, 1, static_cast<isc_db_handle*>(attachment_.handle()),
                              short(sizeof tpb), tpb))
        throw errorFromStatus(status, "start transaction");
    handle = h;
}

void Transaction::start() {
    // A session opens only its read-only transaction here; the read-write one waits for
    // ensureStartedFor(true).
    if (mode_ == Mode::Session) {
        if (!readHandle_)
            startHandle(readHandle_, true);
        return;
    }
    if (handle_)
        return;
    startHandle(handle_, mode_ == Mode::ReadOnly);
}

void Transaction::ensureStarted() {
    start();
}

void Transaction::ensureStartedFor(bool writes) {
    start();
    if (writes && mode_ == Mode::Session && !handle_)
        startHandle(handle_, false);
}

void Transaction::commitHandle(unsigned int& handle) {
    if (!handle)
        return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle h = handle;
    // On a failed commit the handle is kept, so the caller can still roll back, unless the
    // connection is gone and the handle means nothing.
    if (isc_commit_transaction(status, &h)) {
        Error error = errorFromStatus(status, "commit");
        if (error.isConnectionLost())
            handle = 0;
        throw error;
    }
    handle = 0;
}

void Transaction::commit() {
    commitHandle(handle_);
}

void Transaction::end() {
    commitHandle(handle_);
    commitHandle(readHandle_);
}

void Transaction::commitRetaining() {
    // A session keeps no read-write transaction past its command: it commits.
    if (mode_ == Mode::Session) {
        commit();
        return;
    }
    ensureStarted();
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = handle_;
    // Success leaves handle_ as it was, because the same transaction stays open.
    if (isc_commit_retaining(status, &handle)) {
        Error error = errorFromStatus(status, "commit retaining");
        if (error.isConnectionLost())
            handle_ = 0;
        throw error;
    }
}

void Transaction::rollback() {
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = handle_;
    ISC_STATUS failed = isc_rollback_transaction(status, &handle);
    // The handle is zeroed before the status is looked at, so after any rollback attempt, failed
    // or not, it is not used again.
    handle_ = 0;
    if (failed) {
        Error error = errorFromStatus(status, "rollback");
        if (!error.isConnectionLost())
            throw error;
    }
}

void Transaction::rollbackRetaining() {
    if (!handle_)
        return;
    if (mode_ == Mode::Session) {
        rollback();
        return;
    }
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = handle_;
    if (isc_rollback_retaining(status, &handle))
        throw errorFromStatus(status, "rollback retaining");
}

void Transaction::finish(End end) {
    if (end == End::Commit)
        commit();
    else
        commitRetaining();
}

void Transaction::endFailedCommand() noexcept {
    if (!isWriting())
        return;
    try {
        rollback();
    } catch (...) {
        handle_ = 0;
    }
}

void Transaction::undoAfterFailure(End end) noexcept {
    try {
        if (end == End::Commit)
            rollback();
        else
            rollbackRetaining();
    } catch (...) {
        handle_ = 0;
    }
}

} // namespace db
