#pragma once

// Reading and writing a blob whole, for the classes of this library.
#include <QByteArray>
#include <QString>
#include <ibase.h>

namespace db {

// The blob's bytes; a failure throws Error naming the statement.
QByteArray readBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id,
                    const QString& sql);
// A new blob of the bytes in the transaction, and its id.
ISC_QUAD writeBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, const QByteArray& data,
                   const QString& sql);

} // namespace db
