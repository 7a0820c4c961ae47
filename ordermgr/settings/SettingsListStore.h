// The process and store lists of 系统设置 (the settings tab).
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace ordermgr {

// The process names (GXSDTABLE) and the finished-goods stores (CKSDTABLE) the settings tab keeps,
// and the process order it shows. Values are bound; each write is a unit of work that commits.
class SettingsListStore {
public:
    explicit SettingsListStore(db::Transaction& transaction) : transaction_(transaction) {}

    QStringList processes();
    QStringList warehouses();
    // The process order (FUZUXINXI gx_paixu), empty when none is kept.
    QString processOrder();

    // False on a database error (a name that exists, one longer than the column): nothing written.
    // A delete of a name another workstation deleted meanwhile is a db::RecordConflict (deleted).
    bool addProcess(const QString& name);
    bool deleteProcess(const QString& name);
    bool addWarehouse(const QString& name);
    // A store that still holds finished goods (tb_cpzkb) is not deleted: its stock would leave
    // every list.
    bool deleteWarehouse(const QString& name);

    // "工序 电镀", "仓库 A1": a row of the lists in the words of the messages.
    static QString processName(const QString& name);
    static QString warehouseName(const QString& name);
    // The pieces of finished goods the store holds.
    qint64 warehouseStock(const QString& name);

private:
    // Runs the write and commits it; false, with nothing committed, on a database error or when
    // it changed another number of rows than expected (-1: any). A write that changed no row
    // while existsSql finds none throws the conflict deleted, naming record.
    bool write(const QString& sql, const QVariantMap& params, int expectedRows = -1,
               const QString& record = {}, const QString& existsSql = {});

    db::Transaction& transaction_;
};

} // namespace ordermgr
