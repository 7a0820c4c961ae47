/*
 * Passes the generic delete commands on to the owners of the tables: each call builds its store
 * over the main attachment and returns that store's result.
 */
#include "picture/commands/GenericDeletes.h"

#include "Attachment.h"
#include "PartsStock.h"
#include "Transaction.h"
#include "picture/suppliers/ShortageStore.h"
#include "picture/suppliers/SupplierStore.h"

namespace picture {

GenericDeletes::GenericDeletes(db::Attachment& main) : main_(main) {}

bool GenericDeletes::markStockRecordDeleted(int id) {
    return stock::PartsStock(main_).markDeleted(id);
}

int GenericDeletes::deleteStockRecords(const QList<stock::ListedRecord>& records) {
    return stock::PartsStock(main_).deleteRecords(records);
}

int GenericDeletes::deleteSuppliers(const QList<SupplierRecord>& shown) {
    // Only the supplier store is built over a db::Transaction made here instead of the attachment
    // itself.
    db::Transaction main(main_);
    return SupplierStore(main).removeAll(shown);
}

int GenericDeletes::deleteShortages(const QList<QVariantMap>& shown) {
    return ShortageStore(main_).remove(shown);
}

} // namespace picture
