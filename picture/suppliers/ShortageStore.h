// 供应商信息: the shortage list (缺料).
#pragma once

#include <QString>

namespace db {
class Attachment;
class Dataset;
} // namespace db

namespace picture {

// The shortage list qlbiao: the list the suppliers page shows and the deletion of one part's rows
// (all rows go through GenericDeletes). Each deletion is one transaction of its own, committed.
class ShortageStore {
public:
    explicit ShortageStore(db::Attachment& mainDatabase) : database_(mainDatabase) {}

    // Deletes the rows of the part code ljbh.
    void remove(const QString& partCode);

    // Opens (or reopens) the shortage list: part code, name, quantity short, date, remark.
    static void openList(db::Dataset& list);

private:
    db::Attachment& database_;
};

} // namespace picture
