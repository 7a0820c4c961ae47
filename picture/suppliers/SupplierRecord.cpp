/*
 * Converts a SupplierRecord to and from a column → value map through one table pairing each
 * gysbiao column name with its member, so values and fromValues use the same columns.
 */
#include "picture/suppliers/SupplierRecord.h"

#include "RecordColumns.h"

namespace picture {

namespace {

const RecordColumns<SupplierRecord>& columns() {
    using R = SupplierRecord;
    // Built once on first use and shared by both directions: a column added here is read and
    // written alike.
    static const RecordColumns<SupplierRecord> table = {
        {"gysbn", &R::gysbn}, {"gysxm", &R::gysxm}, {"gysgsm", &R::gysgsm}, {"gydhw", &R::gydhw},
        {"tela", &R::tela},   {"telb", &R::telb},   {"fax", &R::fax},       {"mail", &R::mail},
        {"web", &R::web},     {"guoj", &R::guoj},   {"szdz", &R::szdz},     {"zdsj", &R::zdsj},
        {"ljjy", &R::ljjy},   {"wfk", &R::wfk},     {"xyong", &R::xyong},   {"xyed", &R::xyed},
        {"cgy", &R::cgy},     {"beiz", &R::beiz},   {"gyszh", &R::gyszh}};
    return table;
}

} // namespace

QVariantMap SupplierRecord::values() const {
    return recordValues(*this, columns());
}

SupplierRecord SupplierRecord::fromValues(const QVariantMap& values) {
    SupplierRecord record;
    setRecordValues(record, values, columns());
    return record;
}

} // namespace picture
