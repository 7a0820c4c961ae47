/*
 * Converts a MaterialRecord to and from a map keyed by ljxinxib column names. Both directions use
 * one column table, so a form or a store sees the same keys either way.
 */
#include "picture/materials/MaterialRecord.h"

#include "RecordColumns.h"

namespace picture {

namespace {

const RecordColumns<MaterialRecord>& columns() {
    using R = MaterialRecord;
    // The table is built once, on first use. values() and fromValues() carry a field only through
    // its entry here, so a new column needs an entry.
    static const RecordColumns<MaterialRecord> table = {
        {"ljbh", &R::ljbh}, {"ljmc", &R::ljmc},     {"sming", &R::sming}, {"guig", &R::guig},
        {"leib", &R::leib}, {"zlei", &R::zlei},     {"kcdw", &R::kcdw},   {"hsdw", &R::hsdw},
        {"hsl", &R::hsl},   {"bll", &R::bll},       {"yxts", &R::yxts},   {"aqcl", &R::aqcl},
        {"bhd", &R::bhd},   {"jjpl", &R::jjpl},     {"bzjj", &R::bzjj},   {"rgf", &R::rgf},
        {"zfei", &R::zfei}, {"zliang", &R::zliang}, {"yans", &R::yans},   {"sux", &R::sux},
        {"suxt", &R::suxt}, {"suxs", &R::suxs},     {"jgf", &R::jgf},     {"bzcb", &R::bzcb},
        {"cpdj", &R::cpdj}, {"jlrq", &R::jlrq},     {"jlry", &R::jlry},   {"zgys", &R::zgys},
        {"dgys", &R::dgys}, {"bzu", &R::bzu}};
    return table;
}

} // namespace

QVariantMap MaterialRecord::values() const {
    return recordValues(*this, columns());
}

MaterialRecord MaterialRecord::fromValues(const QVariantMap& values) {
    MaterialRecord record;
    setRecordValues(record, values, columns());
    return record;
}

} // namespace picture
