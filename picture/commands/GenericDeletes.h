#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "picture/suppliers/SupplierRecord.h"

namespace db {
class Attachment;
}
namespace stock {
struct ListedRecord;
}

namespace picture {

// The deletions the main window's generic delete commands run themselves (the stock list, and
// delete-all of the suppliers and shortage lists), each through the owner of its table
// (stock::PartsStock, SupplierStore, ShortageStore). Each call is one transaction of its own: it
// commits at its end, or, on a failure, rolls back and leaves every row as it was.
class GenericDeletes {
public:
    explicit GenericDeletes(db::Attachment& main);

    // Marks the stock record issued and deleted ("出库", "删除") and lowers its supplier's unpaid
    // amount by the record's value. A record already marked is left alone (false), so a second
    // delete never lowers the amount again.
    bool markStockRecordDeleted(int id);
    // Deletes the listed stock records while each is stored as listed (all or none; see
    // stock::PartsStock::deleteRecords); the number deleted.
    int deleteStockRecords(const QList<stock::ListedRecord>& records);
    // The suppliers and shortage rows as the lists showed them, each deleted only while it still
    // holds what was shown; one changed or deleted elsewhere: db::RecordConflict, nothing deleted.
    int deleteSuppliers(const QList<SupplierRecord>& shown);
    int deleteShortages(const QList<QVariantMap>& shown);

private:
    db::Attachment& main_;
};

} // namespace picture
