/*
 * These functions move a blob's whole contents between memory and the database through the
 * client's segment calls, 32768 bytes at a time. Any failure closes or cancels the open blob, then
 * throws an error carrying the statement text.
 */
#include "Blobs.h"

#include <algorithm>

#include "DbError.h"

namespace db {

QByteArray readBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id,
                    const QString& sql) {
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr))
        throw errorFromStatus(status, sql);
    QByteArray data;
    char segment[32768];
    for (;;) {
        unsigned short got = 0;
        ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        // An isc_segment status means the buffer filled before the segment ended. The bytes
        // already got are still valid, and the rest comes on the next call.
        if (rc == 0 || status[1] == isc_segment) {
            data.append(segment, got);
            continue;
        }
        if (status[1] == isc_segstr_eof)
            break;
        // A separate status array for the close keeps the original failure in status for the
        // thrown error.
        ISC_STATUS_ARRAY closeStatus;
        isc_close_blob(closeStatus, &blob);
        throw errorFromStatus(status, sql);
    }
    if (isc_close_blob(status, &blob))
        throw errorFromStatus(status, sql);
    return data;
}

ISC_QUAD writeBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, const QByteArray& data,
                   const QString& sql) {
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(status, db, tr, &blob, &id, 0, nullptr))
        throw errorFromStatus(status, sql);
    for (qsizetype offset = 0; offset < data.size(); offset += 32768) {
        auto len = static_cast<unsigned short>(std::min<qsizetype>(32768, data.size() - offset));
        if (isc_put_segment(status, &blob, len, data.constData() + offset)) {
            ISC_STATUS_ARRAY closeStatus;
            isc_cancel_blob(closeStatus, &blob);
            throw errorFromStatus(status, sql);
        }
    }
    if (isc_close_blob(status, &blob))
        throw errorFromStatus(status, sql);
    return id;
}

} // namespace db
