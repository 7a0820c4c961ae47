// 供应商信息: the shortage list (缺料).
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Attachment;
class Dataset;
} // namespace db

namespace picture {

// The shortage list qlbiao: the list the suppliers page shows and the deletion of its rows. Each
// deletion is one unit of work of its own, committed.
class ShortageStore {
public:
    explicit ShortageStore(db::Attachment& mainDatabase) : database_(mainDatabase) {}

    // Deletes the rows as the list showed them (column → value, the key id among them), each only
    // while it still holds what was shown; the number deleted. A row changed or deleted elsewhere
    // since: db::RecordConflict naming its part, nothing deleted. Rows added since stay.
    int remove(const QList<QVariantMap>& shown);
    // What a conflict calls a row: "欠料单 P1".
    static QString recordName(const QString& partCode);

    // Opens (or reopens) the shortage list: key, part code, name, quantity short, date, remark.
    static void openList(db::Dataset& list);
    // The rows of the list as it shows them: all, or those of the part code.
    static QList<QVariantMap> listedRows(const db::Dataset& list, const QString& partCode = {});

private:
    db::Attachment& database_;
};

} // namespace picture
