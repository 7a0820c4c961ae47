#include <gtest/gtest.h>

#include <QStringList>
#include <QThread>
#include <functional>
#include <thread>

#include "Attachment.h"
#include "PartsStock.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "StockSql.h"
#include "StockUnit.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

using stocksql::exec;

// Everything the parts stock's owner writes, as one text: a command that gave up must leave it
// exactly as it was.
QString stockSnapshot(db::Attachment& database) {
    QStringList rows;
    db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
    for (const char* sql :
         {"select id,pjbh,BLGDD,shul,mpSHUL,danj,zong,beiyong5,beiyong6,ztai,ckbz from ljckb order by id",
          "select rkdh,rkcpbh,rksl from ckrkb order by id",
          "select ckdh,ckcpbh,cksl from ckckb order by ckdh,ckcpbh",
          "select gysbn,xyed,wfk,ljjy from gysbiao order by gysbn"}) {
        db::Statement statement(transaction, QString::fromLatin1(sql));
        statement.execute();
        while (statement.next()) {
            QStringList cells;
            for (const QVariant& cell : statement.takeRow())
                cells << cell.toString();
            rows << cells.join('|');
        }
        statement.close();
    }
    transaction.commit();
    return rows.join('\n');
}

class PartsStockTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(office.mainParams());
        other.open(office.mainParams());
        seed();
    }

    // Supplier S1 and its stock records P1 (id 1) and P2 (id 2), and nothing else.
    void seed() {
        for (const char* table : {"ljckb", "ckrkb", "ckckb", "gysbiao"})
            exec(database, QStringLiteral("delete from ") + table);
        exec(database, "insert into gysbiao(gysbn,gysxm,xyed,wfk,ljjy) values('S1','供应商',0,0,0)");
        exec(database,
             "insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,mpSHUL,danj,zong,beiyong5,beiyong6,gysbh,ztai) "
             "values(1,'P1','扣子','个','',10,4,2,20,1,3,'S1','在库')");
        exec(database,
             "insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,mpSHUL,danj,zong,beiyong5,beiyong6,gysbh,ztai) "
             "values(2,'P2','扣子','个','',5,0,2,10,0,0,'S1','在库')");
    }

    stock::ReceiptHeader receiptHeader() const {
        stock::ReceiptHeader header;
        header.supplierCode = "S1";
        header.userName = QStringLiteral("张三");
        header.date = QDate(2026, 3, 5);
        return header;
    }
    stock::IssueHeader issueHeader() const {
        stock::IssueHeader header;
        header.number = "202603050001";
        header.applicant = QStringLiteral("李四");
        header.userName = QStringLiteral("张三");
        header.date = QDate(2026, 3, 5);
        return header;
    }

    stock::ListedRecord listed(qint64 id) { return stocksql::listed(database, id); }

    TestOffice office;
    db::Attachment database;
    db::Attachment other; // the other workstation
    stock::PartsStock owner{database};
};

// Each command of the owner against stock record P1 held by another workstation's open change:
// the command tries again, then gives up naming the record, and nothing of it is written (the
// receipt's supplier counter, the other record P2 of a withholding included); once the other
// workstation commits, the same command goes through.
TEST_F(PartsStockTest, CommandsOnARecordAnotherWorkstationHoldsWriteNothingAndNameIt) {
    struct Case {
        const char* name;
        std::function<void(stock::PartsStock&)> command;
    };
    const stock::ReceiptHeader receipt = receiptHeader();
    const stock::IssueHeader issue = issueHeader();
    const std::vector<Case> cases{
        {"receipt",
         [&](stock::PartsStock& s) {
             s.receive(receipt, {{1, "P2", "", "个", "2", "1"}, {2, "P1", "", "个", "2", "3"}});
         }},
        {"issue",
         [&](stock::PartsStock& s) {
             s.issue(issue, {"P1", "", "2"}, 2);
         }},
        {"withholding of two records",
         [](stock::PartsStock& s) {
             s.withhold({{"P2", "", 1, 0}, {"P1", "", 0, 1}});
         }},
        {"clearing withheld parts", [](stock::PartsStock& s) { s.clearWithheld("P1", "", true, 3); }},
        {"marking deleted", [](stock::PartsStock& s) { s.markDeleted(1); }},
        {"deleting the part", [&](stock::PartsStock& s) { s.deletePart("P1", {listed(1)}); }},
        {"deleting records",
         [&](stock::PartsStock& s) {
             s.deleteRecords({listed(2), listed(1)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        const QString before = stockSnapshot(database);
        db::Transaction holder(other);
        db::Statement hold(holder, "update ljckb set rkbz='另一工作站' where pjbh='P1'");
        hold.execute();

        const long givenUp = stock::conflictCounters().givenUp;
        QString message;
        try {
            c.command(owner);
        } catch (const stock::RecordBusy& busy) {
            message = busy.message();
        } catch (const stock::ReceiptError& refused) {
            message = refused.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("库存记录 P1"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("另一个工作站"))) << message.toStdString();
        EXPECT_EQ(stock::conflictCounters().givenUp, givenUp + 1);
        EXPECT_EQ(stockSnapshot(database), before);

        holder.rollback();
        EXPECT_NO_THROW(c.command(owner));
        EXPECT_NE(stockSnapshot(database), before);
    }
}

// A conflict that ends while the command waits: the whole unit runs again and goes through once.
TEST_F(PartsStockTest, AConflictThatEndsIsRetriedAndBookedOnce) {
    db::Transaction holder(other);
    db::Statement hold(holder, "update ljckb set shul=shul+1, zong=zong+2 where id=1");
    hold.execute();
    const long retries = stock::conflictCounters().retries;
    std::thread release([&] {
        QThread::msleep(150);
        holder.commit();
    });
    const stock::ReceiptResult result = owner.receive(receiptHeader(), {{1, "P1", "", "个", "2", "3"}});
    release.join();
    EXPECT_GT(stock::conflictCounters().retries, retries);
    EXPECT_EQ(result.number, "S11");
    EXPECT_DOUBLE_EQ(stocksql::scalar(database, "select shul from ljckb where id=1")->toDouble(), 14);
    EXPECT_EQ(stocksql::scalar(database, "select count(*) from ckrkb")->toInt(), 1);
    EXPECT_EQ(stocksql::scalar(database, "select xyed from gysbiao where gysbn='S1'")->toInt(), 1);
}

// The conversion of withheld parts checks what the list showed against what is stored: a record
// another workstation changed since is refused by name, and no deduction of the list is made.
TEST_F(PartsStockTest, ConversionRefusesARecordChangedSinceShown) {
    const stock::WithheldRow shownP1{1, "P1", "", 10, 3};
    exec(database, "update ljckb set beiyong6=2 where id=2");
    const stock::WithheldRow freshP2{2, "P2", "", 5, 2};

    // Another workstation issues from P1 after the list was shown.
    exec(other, "update ljckb set shul=6, zong=12 where id=1");
    const QString before = stockSnapshot(database);
    const std::optional<QString> refused = owner.convertWithheld({{freshP2, "1"}, {shownP1, "2"}});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, stock::PartsStock::changedSinceShownText(QStringLiteral("库存记录 P1")));
    EXPECT_EQ(stockSnapshot(database), before);

    // Shown as it is stored now, the same deduction goes through.
    const stock::WithheldRow nowP1{1, "P1", "", 6, 3};
    EXPECT_FALSE(owner.convertWithheld({{freshP2, "1"}, {nowP1, "2"}}).has_value());
    EXPECT_DOUBLE_EQ(stocksql::scalar(database, "select shul from ljckb where id=1")->toDouble(), 4);
    EXPECT_DOUBLE_EQ(stocksql::scalar(database, "select beiyong6 from ljckb where id=1")->toDouble(), 1);
    EXPECT_DOUBLE_EQ(stocksql::scalar(database, "select beiyong6 from ljckb where id=2")->toDouble(), 1);
}

// A record another workstation deleted (marked, its row kept) takes nothing more: a receipt of
// its part and colour makes a record of its own, a reservation finds no record, an issue and a
// conversion shown before the delete find no stock, and the marked row stays as it was.
TEST_F(PartsStockTest, ARecordMarkedDeletedTakesNoStock) {
    // New records get ids past the seed's own.
    exec(database, "alter table ljckb alter column id restart with 100");
    const stock::WithheldRow shownP1{1, "P1", "", 10, 3};
    stock::PartsStock(other).markDeleted(1);
    const auto marked = [&] {
        return stocksql::scalar(database, "select shul||'|'||mpSHUL||'|'||beiyong5||'|'||beiyong6||'|'||ztai "
                                          "from ljckb where id=1")
            ->toString();
    };
    const QString before = marked();

    const stock::ReceiptResult received = owner.receive(receiptHeader(), {{1, "P1", "", "个", "2", "3"}});
    EXPECT_EQ(received.bookedRows, QList<int>{1});
    EXPECT_DOUBLE_EQ(
        stocksql::scalar(database, "select shul from ljckb where pjbh='P1' and id<>1")->toDouble(), 3);

    exec(database, "delete from ljckb where pjbh='P1' and id<>1");
    const QList<stock::Withholding> missing = owner.withhold({{"P1", "", 0, 2}});
    EXPECT_EQ(missing.size(), 1);

    const stock::ItemOutcome issued = owner.issue(issueHeader(), {"P1", "", "2"}, 2);
    EXPECT_EQ(issued.kind, stock::ItemOutcome::Kind::Shortage);
    EXPECT_TRUE(owner.convertWithheld({{shownP1, "1"}}).has_value());
    EXPECT_EQ(marked(), before);
    EXPECT_EQ(stocksql::scalar(database, "select count(*) from ckckb")->toInt(), 0);
}

// The deletes and the clearing of withheld quantities act on what a list or a row showed: when
// another workstation changed, deleted or added a record of it since, the command deletes or
// clears nothing and names the record with what it holds now.
TEST_F(PartsStockTest, DeletesAndClearingRefuseWhatChangedSinceShown) {
    using Listed = const stock::ListedRecord&;
    struct Case {
        const char* name;
        const char* otherWorkstation;
        std::function<void(stock::PartsStock&, Listed p1, Listed p2)> command;
        QStringList said;
    };
    const Case cases[] = {
        {"clearing withheld parts withheld more since",
         "update ljckb set beiyong6=5 where id=1",
         [](stock::PartsStock& s, Listed, Listed) { s.clearWithheld("P1", "", true, 3); },
         {"库存记录 P1（现预扣成品 5） 已被其他工作站修改。"}},
        {"clearing withheld blanks of a record deleted since",
         "delete from ljckb where id=1",
         [](stock::PartsStock& s, Listed, Listed) { s.clearWithheld("P1", "", false, 1); },
         {"库存记录 P1 已被其他工作站删除。"}},
        {"deleting records, one issued from since",
         "update ljckb set shul=6, zong=12 where id=1",
         [](stock::PartsStock& s, Listed p1, Listed p2) {
             s.deleteRecords({p2, p1});
         },
         {"库存记录 P1（库存 6，毛胚 4，预扣毛胚 1，预扣成品 3） 已被其他工作站修改。"}},
        {"deleting records, one deleted since",
         "delete from ljckb where id=1",
         [](stock::PartsStock& s, Listed p1, Listed p2) {
             s.deleteRecords({p2, p1});
         },
         {"库存记录 P1 已被其他工作站删除。"}},
        {"deleting records, one marked deleted since",
         "update ljckb set ztai='出库', ckbz='删除' where id=1",
         [](stock::PartsStock& s, Listed p1, Listed p2) {
             s.deleteRecords({p2, p1});
         },
         {"库存记录 P1（已删除出库）"}},
        {"deleting the part, its record reserved from since",
         "update ljckb set beiyong5=2 where id=1",
         [](stock::PartsStock& s, Listed p1, Listed) { s.deletePart("P1", {p1}); },
         {"预扣毛胚 2，预扣成品 3） 已被其他工作站修改。"}},
        {"deleting the part, a colour received since it was asked",
         "insert into ljckb(id,pjbh,BLGDD,shul,mpSHUL,ztai) values(3,'P1','红',7,0,'在库')",
         [](stock::PartsStock& s, Listed p1, Listed) { s.deletePart("P1", {p1}); },
         {"库存记录 P1（红）（库存 7，", "是确认删除之后其他工作站记入的，没有删除任何记录。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        const stock::ListedRecord p1 = listed(1), p2 = listed(2);
        exec(other, QString::fromUtf8(c.otherWorkstation));
        const QString before = stockSnapshot(database);
        QString message;
        try {
            c.command(owner, p1, p2);
        } catch (const db::RecordConflict& conflict) {
            message = conflict.message();
        } catch (const stock::UnlistedRecord& unlisted) {
            message = unlisted.message();
        }
        for (const QString& part : c.said)
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
        EXPECT_EQ(stockSnapshot(database), before);
    }
}

// A part's records marked deleted (never listed) go with the listed ones; clearing a record that
// never existed, with nothing shown withheld, is no conflict.
TEST_F(PartsStockTest, DeletingAPartTakesItsMarkedRecordsAlong) {
    exec(database, "insert into ljckb(id,pjbh,BLGDD,shul,ztai,ckbz) values(3,'P1','红',2,'出库','删除')");
    EXPECT_EQ(owner.deletePart("P1", {listed(1)}), 2);
    EXPECT_EQ(stocksql::scalar(database, "select list(id) from ljckb")->toString(), "2");
    EXPECT_NO_THROW(owner.clearWithheld("P1", "", true, 0));
}

} // namespace
