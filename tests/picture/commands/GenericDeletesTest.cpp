/*
 * Tests GenericDeletes on a fresh office's main database. The fixture opens one attachment before
 * each test. Its helpers run every insert or query in a transaction of its own and commit it, so
 * the deletes see committed rows and the checks read what the deletes committed. Records reach the
 * deletes as their lists would give them, loaded through SupplierStore, WarehouseStore or a plain
 * select.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "Attachment.h"
#include "Dataset.h"
#include "DbError.h"
#include "RecordColumns.h"
#include "PartsStock.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/commands/GenericDeletes.h"
#include "picture/suppliers/SupplierStore.h"
#include "picture/warehouse/WarehouseStore.h"

using namespace picture;

namespace {

class GenericDeletesTest : public ::testing::Test {
protected:
    // office is declared before main, so it exists when SetUp opens its main parameters.
    void SetUp() override { main.open(office.mainParams()); }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        db::Transaction t(main);
        t.run(
            [&] {
                db::Statement s(t, sql);
                s.setParams(params);
                s.execute();
            },
            db::Transaction::End::Commit);
    }

    // The committed rows of a one-column query, joined by ",".
    QString column(const QString& sql) {
        db::Transaction t(main);
        t.start();
        db::Statement s(t, sql);
        s.execute();
        QStringList values;
        // Values are trimmed before joining, so the expected strings carry no surrounding spaces.
        while (s.next())
            values << s.value(0).toString().trimmed();
        t.commit();
        return values.join(',');
    }

    // The suppliers and shortage rows as the lists show them.
    QList<SupplierRecord> listedSuppliers(const QStringList& codes) {
        QList<SupplierRecord> listed;
        db::Transaction t(main);
        t.start();
        for (const QString& code : codes)
            listed << *SupplierStore(t).load(code);
        t.commit();
        return listed;
    }
    QList<QVariantMap> listedShortages() {
        QList<QVariantMap> listed;
        db::Transaction t(main);
        t.start();
        db::Statement s(t, "select id,ljbh,ljmc,qlsl,djrq,bz from qlbiao");
        s.execute();
        while (s.next())
            listed << rowValues(s);
        t.commit();
        return listed;
    }

    int stockRecord(const QString& part, double value, const QString& supplier) {
        exec("insert into ljckb(pjbh,zong,gysbh,ztai) values(:p,:v,:g,'入库')",
             {{"p", part}, {"v", value}, {"g", supplier}});
        // Returns the largest id, which the tests take as the row just inserted.
        return column("select max(id) from ljckb").toInt();
    }

    TestOffice office;
    db::Attachment main;
};

TEST_F(GenericDeletesTest, AStockRecordIsMarkedOnceAndLowersTheUnpaidAmountOnce) {
    exec("insert into gysbiao(gysbn,gysgsm,wfk) values('G1','甲',100)");
    exec("insert into gysbiao(gysbn,gysgsm,wfk) values('G2','乙',100)");
    const int marked = stockRecord("A", 30, "G1");
    const int other = stockRecord("B", 20, "G1");
    GenericDeletes deletes(main);

    // The marked record has value 30 for G1, so G1's unpaid amount of 100 drops to 70, once. The
    // second mark and the unknown id return false and change nothing. G2 stays at 100 and the
    // other record keeps its status.
    EXPECT_TRUE(deletes.markStockRecordDeleted(marked));
    EXPECT_FALSE(deletes.markStockRecordDeleted(marked)) << "a second delete changes nothing";
    EXPECT_FALSE(deletes.markStockRecordDeleted(other + 100)) << "no such record";

    EXPECT_EQ(column("select wfk from gysbiao order by gysbn"), "70,100");
    EXPECT_EQ(column("select ztai || '/' || coalesce(ckbz,'') from ljckb order by id"),
              QStringLiteral("出库/删除,入库/"));
}

TEST_F(GenericDeletesTest, DeleteAllRemovesExactlyTheListedKeysAndCountsThem) {
    const int a = stockRecord("A", 1, "");
    stockRecord("B", 1, "");
    const int c = stockRecord("C", 1, "");
    // The third code holds a quote and an or-clause. Deleting it together with G2 must leave G1,
    // so the code is handled as one key and never widens the delete.
    for (const char* code : {"G1", "G2", "G' or 1=1"})
        exec("insert into gysbiao(gysbn) values(:c)", {{"c", code}});
    GenericDeletes deletes(main);

    struct Case {
        const char* what;
        std::function<int()> run;
        int deleted;
        const char* query;
        QString left;
    };
    // The records as a stock list shows them.
    QList<stock::ListedRecord> listedAC;
    {
        // Rows a and c are read through a Dataset as a stock list reads them, so only B may remain
        // after the stock delete.
        db::Transaction t(main);
        db::Dataset list(t);
        list.setSql(QStringLiteral("select * from ljckb where id in (%1,%2) order by id").arg(a).arg(c));
        list.open();
        for (int row = 0; row < list.rowCount(); ++row)
            listedAC << WarehouseStore::listedRecord(list, row);
        t.commit();
    }
    // The cases run in order on one database: "nothing listed" comes after the suppliers delete,
    // so it expects 0 deleted and G1 still left.
    const Case cases[] = {
        {"stock", [&] { return deletes.deleteStockRecords(listedAC); }, 2,
         "select pjbh from ljckb order by pjbh", "B"},
        {"suppliers",
         [&] {
             return deletes.deleteSuppliers(listedSuppliers({"G' or 1=1", "G2"}));
         },
         2, "select gysbn from gysbiao order by gysbn", "G1"},
        {"nothing listed", [&] { return deletes.deleteSuppliers({}); }, 0,
         "select gysbn from gysbiao order by gysbn", "G1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.deleted) << c.what;
        EXPECT_EQ(column(c.query), c.left) << c.what;
    }
}

TEST_F(GenericDeletesTest, AFailureInTheMiddleLeavesEveryRowAsItWas) {
    for (const char* code : {"G1", "G2", "G3"})
        exec("insert into gysbiao(gysbn,wfk) values(:c,0)", {{"c", code}});

    // Another workstation holds G2 in a transaction of its own.
    db::Attachment other;
    // The second attachment keeps an uncommitted update on G2 open, so the delete from main meets
    // a conflict partway through the three suppliers.
    other.open(office.mainParams());
    db::Transaction holding(other);
    holding.start();
    db::Statement hold(holding, "update gysbiao set wfk=1 where gysbn='G2'");
    hold.execute();

    const QList<SupplierRecord> listed = listedSuppliers({"G1", "G2", "G3"});
    EXPECT_THROW(GenericDeletes(main).deleteSuppliers(listed), db::Error);
    // Released only after the throw. All three codes being there afterwards shows G1 was not
    // removed for good either.
    holding.rollback();
    EXPECT_EQ(column("select gysbn from gysbiao order by gysbn"), "G1,G2,G3");
}

TEST_F(GenericDeletesTest, AllShortagesGo) {
    exec("insert into qlbiao(ljbh) values('A')");
    exec("insert into qlbiao(ljbh) values('B')");

    // Every listed shortage goes, leaving the table empty.
    GenericDeletes(main).deleteShortages(listedShortages());
    EXPECT_EQ(column("select count(*) from qlbiao"), "0");
}

} // namespace
