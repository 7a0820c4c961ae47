/*
 * Lists, adds and deletes the process names of GXSDTABLE and the finished-goods stores of
 * CKSDTABLE, and reads the process order and a store's stock. Each read runs on the shared
 * transaction and commits it afterwards. Each change goes through write(), which runs one
 * statement in its own unit of work, checks the affected row count, and uses existsSql to tell a
 * record that is gone from one the statement left alone. Database errors become a false result.
 */
#include "ordermgr/settings/SettingsListStore.h"

#include <QVariantMap>

#include "Attachment.h"
#include "DbError.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/ColumnTexts.h"

namespace ordermgr {

QStringList SettingsListStore::processes() {
    // The commit ends the read transaction, so the next read sees what other workstations
    // committed since.
    const QStringList names = orders::ColumnTexts(transaction_, QStringLiteral("select GXM from GXSDTABLE"));
    transaction_.commit();
    return names;
}

QStringList SettingsListStore::warehouses() {
    const QStringList names = orders::ColumnTexts(transaction_, QStringLiteral("select CKM from CKSDTABLE"));
    transaction_.commit();
    return names;
}

QString SettingsListStore::processOrder() {
    db::Statement query(transaction_, QStringLiteral("select text from FUZUXINXI where NAME = 'gx_paixu'"));
    query.execute();
    // Without a gx_paixu row the order is an empty string.
    const QString order = query.next() ? query.value(0).toString() : QString();
    query.close();
    transaction_.commit();
    return order;
}

QString SettingsListStore::processName(const QString& name) {
    return QStringLiteral("工序 ") + name;
}

QString SettingsListStore::warehouseName(const QString& name) {
    return QStringLiteral("仓库 ") + name;
}

bool SettingsListStore::write(const QString& sql, const QVariantMap& params, int expectedRows,
                              const QString& record, const QString& existsSql) {
    try {
        // runUnitOfWork returns the lambda's result, so a wrong row count gives false.
        return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
            db::Statement statement(transaction, sql);
            statement.setParams(params);
            statement.execute();
            // Zero rows with the row still present is not a conflict; it falls through to the row
            // count check.
            if (!existsSql.isEmpty() && statement.rowsAffected() == 0) {
                db::Statement exists(transaction, existsSql);
                exists.setParams(params);
                exists.execute();
                if (!exists.next())
                    throw db::RecordConflict(db::RecordConflict::Kind::Deleted, record);
            }
            // Example: deleteWarehouse of a store still holding stock affects 0 rows, existsSql
            // finds the store, and 0 != 1 returns false.
            return expectedRows < 0 || statement.rowsAffected() == expectedRows;
        });
    } catch (const db::Error&) {
        return false;
    }
}

bool SettingsListStore::addProcess(const QString& name) {
    // New processes get 0 in SCXH and SFLL. With expectedRows -1, any insert that does not raise
    // an error counts as success.
    return write(QStringLiteral("insert into GXSDTABLE(GXM,SCXH,SFLL) values(:kh1,:kh2,:kh3)"),
                 {{"kh1", name}, {"kh2", 0}, {"kh3", 0}});
}

bool SettingsListStore::deleteProcess(const QString& name) {
    // The name is all a process row holds (its other columns are always 0) and it is unique: the
    // row of that name is the one the list showed, and a name gone meanwhile is said so.
    return write(QStringLiteral("delete from GXSDTABLE where GXM = :name"), {{"name", name}}, 1,
                 processName(name), QStringLiteral("select 1 from GXSDTABLE where GXM = :name"));
}

bool SettingsListStore::addWarehouse(const QString& name) {
    return write(QStringLiteral("insert into CKSDTABLE(CKM,SCXH,SFLL) values(:kh1,:kh2,:kh3)"),
                 {{"kh1", name}, {"kh2", 0}, {"kh3", 0}});
}

bool SettingsListStore::deleteWarehouse(const QString& name) {
    // The not exists clause keeps any store whose TB_CPZKB rows hold a positive FB_SL; such a
    // delete affects no row.
    return write(QStringLiteral("delete from CKSDTABLE where CKM = :name and not exists "
                                "(select 1 from TB_CPZKB where FB_CKH = CKSDTABLE.CKM and FB_SL > 0)"),
                 {{"name", name}}, 1, warehouseName(name),
                 QStringLiteral("select 1 from CKSDTABLE where CKM = :name"));
}

qint64 SettingsListStore::warehouseStock(const QString& name) {
    db::Statement query(transaction_,
                        QStringLiteral("select coalesce(sum(FB_SL), 0) from TB_CPZKB where FB_CKH = :name"));
    query.setParam("name", name);
    query.execute();
    // coalesce gives 0 for a store with no TB_CPZKB rows. A fractional sum is truncated toward
    // zero, so 12.7 gives 12.
    const qint64 pieces = query.next() ? qint64(query.value(0).toDouble()) : 0;
    query.close();
    transaction_.commit();
    return pieces;
}

} // namespace ordermgr
