#include "Transaction.h"

#include <ibase.h>

#include "Attachment.h"
#include "DbError.h"

namespace db {

Transaction::Transaction(Attachment& attachment, Mode mode) : attachment_(attachment), mode_(mode) {}

Transaction::~Transaction() {
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = handle_;
    // Whatever was not committed by its owner is not kept.
    if (isc_rollback_transaction(status, &handle))
        handle_ = 0;
    handle_ = 0;
}

void Transaction::start() {
    if (handle_)
        return;
    char tpb[] = {isc_tpb_version3, char(mode_ == Mode::ReadOnly ? isc_tpb_read : isc_tpb_write),
                  isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = 0;
    if (isc_start_transaction(status, &handle, 1, static_cast<isc_db_handle*>(attachment_.handle()),
                              short(sizeof tpb), tpb))
        throw errorFromStatus(status, "start transaction");
    handle_ = handle;
}

void Transaction::ensureStarted() {
    if (!handle_)
        start();
}

void Transaction::commit() {
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = handle_;
    if (isc_commit_transaction(status, &handle)) {
        Error error = errorFromStatus(status, "commit");
        if (error.isConnectionLost())
            handle_ = 0;
        throw error;
    }
    handle_ = 0;
}

void Transaction::commitRetaining() {
    ensureStarted();
    ISC_STATUS_ARRAY status;
    isc_tr_handle handle = handle_;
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

void Transaction::undoAfterFailure() noexcept {
    try {
        rollbackRetaining();
    } catch (...) {
        handle_ = 0;
    }
}

} // namespace db
