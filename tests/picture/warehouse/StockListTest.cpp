/*
 * Drives the warehouse page the way a user would. SetUp connects the catalogue data module to the
 * office's main and picture databases, loads settings and attaches the page with a login name and
 * a rights callback that reads the fixture's rights field at each call, so a test grants a right
 * by setting a field. The responder answers message boxes and input prompts and collects any it
 * wasn't told about, and controls are reached by their object names. After each action the tests
 * read the page's stock list dataset, or check the stock table through direct SQL on the module's
 * main transaction. They cover which records the list shows, deleting a part's stock, low-stock
 * alerts, the adjustment access code, upgrading an old stock table and how often pictures are
 * fetched.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>

#include "Attachment.h"
#include "BoxPrompts.h"
#include "DataGrid.h"
#include "ImageBytes.h"
#include "PageControls.h"
#include "PictureCache.h"
#include "Recorder.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/pictures/CachedPictures.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/warehouse/ReceiptEntryGrid.h"
#include "picture/warehouse/StockTableUpgrade.h"
#include "picture/warehouse/WarehousePage.h"
#include "picture/warehouse/WarehouseStore.h"

using namespace picture;

namespace {

class StockListTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.connectMain(office.mainParams());
        data.setPictureConnection(office.pictureParams());
        settings = std::make_unique<SettingsLoader>(data.IBTransaction1, prompts);
        MaterialPageContext context;
        context.data = &data;
        context.settings = settings.get();
        context.loginName = [] { return QStringLiteral("张三"); };
        // Returns a copy of the current rights on every call, so rights granted later in a test
        // reach the page.
        context.rights = [this] { return rights; };
        page.attach(context);
        // The notice box is shared by all tests; clearing it keeps a text left by an earlier test
        // from satisfying a check here.
        NoticeBox::instance()->ShowNotice(QString());
    }

    void exec(const QString& sql) { testsql::exec(data.IBTransaction1, sql); }
    int count(const QString& sql) { return testsql::value(data.IBTransaction1, sql).toInt(); }

    // A stock record: code, colour, quantity, receipt day, warehouse.
    void stock(const QString& code, const QString& colour, double quantity, const QDate& day,
               const QString& warehouse) {
        testsql::exec(
            data.IBTransaction1,
            "insert into ljckb(pjbh,pjpm,BLGDD,shul,rksj,ckh,ztai) values(:c,'件',:y,:q,:d,:w,'在库')",
            {{"c", code}, {"y", colour}, {"q", quantity}, {"d", day}, {"w", warehouse}});
    }

    // The part codes and warehouses the stock list shows, sorted.
    QStringList shown() {
        QStringList rows;
        db::Dataset& list = page.stockList();
        // Values are trimmed so padding on stored text doesn't matter.
        for (int row = 0; row < list.rowCount(); ++row)
            rows << list.value(row, "pjbh").toString().trimmed() + '@' +
                        list.value(row, "ckh").toString().trimmed();
        // Sorting makes the comparison independent of the list's order.
        rows.sort();
        return rows;
    }

    TestOffice office;
    CatalogueDataModule data;
    userprompts::BoxPrompts prompts;
    std::unique_ptr<SettingsLoader> settings;
    ui::Responder responder;
    ui::Recorder recorder;
    picture::UserRights rights;
    WarehousePage page;
};

// The statement variants of the stock list, one table over the controls that open it.
TEST_F(StockListTest, ListFollowsWarehouseBoxAndButtons) {
    const QDate today = QDate::currentDate();
    exec("insert into gysbiao(gysbn,gysgsm,xyed,wfk,ljjy) values('S1','供应商一',1000,0,0)");
    exec("insert into ljxinxib(ljbh,ljmc,kcdw,yans,bzjj) values('P9','扣子','个','',1)");
    // Two warehouses, each with a record received today and one three days earlier; the steps
    // below differ in which of the four they list. P9 and S1 serve the receipt in the last step.
    stock("A1", "", 1, today, "甲");
    stock("A2", "", 1, today.addDays(-3), "甲");
    stock("B1", "", 1, today, "乙");
    stock("B2", "", 1, today.addDays(-3), "乙");
    // These fill the ComboBox16 choices in this order: index 0 selects 甲 and index 1 selects 乙.
    exec("insert into fuzuxinxi(name,text) values('ckh','甲')");
    exec("insert into fuzuxinxi(name,text) values('ckh','乙')");
    rights.pckxie = true;
    // Answers the confirmation that the receipt in the last step asks for.
    responder.onMessage(QStringLiteral("确定进行合格配件入库？"), ui::Button::Yes);

    struct Step {
        const char* what;
        std::function<void()> run;
        QStringList rows;
    };
    // Each step acts on the page and gives the code@warehouse pairs expected after it: checking
    // CheckBox17 limits the list to the warehouse in ComboBox16, and unless 显示全部 is used only
    // today's receipts are listed.
    const Step steps[] = {
        {"page shown: today in the first warehouse", [&] { page.ActivateWarehousePage(); }, {"A1@甲"}},
        {"no warehouse chosen, box checked: empty",
         [&] {
             control<QComboBox>(page, "ComboBox16")->setCurrentIndex(-1);
             page.currentWarehouseOnlyToggled();
         },
         {}},
        {"warehouse chosen",
         [&] {
             control<QComboBox>(page, "ComboBox16")->setCurrentIndex(0);
             page.warehouseChosen();
         },
         {"A1@甲"}},
        {"warehouse changes",
         [&] {
             control<QComboBox>(page, "ComboBox16")->setCurrentIndex(1);
             page.warehouseChosen();
         },
         {"B1@乙"}},
        {"box cleared: today in every warehouse",
         [&] {
             control<QCheckBox>(page, "CheckBox17")->setChecked(false);
             page.currentWarehouseOnlyToggled();
         },
         {"A1@甲", "B1@乙"}},
        {"显示全部 without the box", [&] { page.showAllStock(); }, {"A1@甲", "A2@甲", "B1@乙", "B2@乙"}},
        {"显示全部 with the box",
         [&] {
             control<QCheckBox>(page, "CheckBox17")->setChecked(true);
             page.showAllStock();
         },
         {"B1@乙", "B2@乙"}},
        {"a quote in the warehouse reaches no SQL",
         [&] {
             // The edited text must act only as a warehouse name, so it matches no warehouse and
             // the list comes out empty rather than complete.
             control<QComboBox>(page, "ComboBox16")->setEditText(QStringLiteral("乙' or '1'='1"));
             page.showAllStock();
         },
         {}},
        {"after a receipt: today in every warehouse",
         [&] {
             control<QComboBox>(page, "ComboBox16")->setEditText(QStringLiteral("甲"));
             control<QLineEdit>(page, "Edit87")->setText("S1");
             // Grid row 1 receives P9 in 个 at price 1, quantity 5, booked with S1 in Edit87 into
             // warehouse 甲.
             control<ReceiptEntryGrid>(page, "StringGrid2")->clearRows();
             control<ReceiptEntryGrid>(page, "StringGrid2")->setCell(1, ReceiptEntryGrid::Code, "P9");
             control<ReceiptEntryGrid>(page, "StringGrid2")
                 ->setCell(1, ReceiptEntryGrid::Unit, QStringLiteral("个"));
             control<ReceiptEntryGrid>(page, "StringGrid2")->setCell(1, ReceiptEntryGrid::Price, "1");
             control<ReceiptEntryGrid>(page, "StringGrid2")->setCell(1, ReceiptEntryGrid::Quantity, "5");
             ASSERT_TRUE(page.bookReceipt());
         },
         {"A1@甲", "B1@乙", "P9@甲"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(shown(), step.rows);
        // Every variant must leave the grid bound to the page's one stock list dataset.
        EXPECT_EQ(control<grid::DataGrid>(page, "DBGridEh12")->dataset(), &page.stockList());
    }
    // No message box appeared that the responder had not been told to answer.
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(StockListTest, DeleteCurrentRemovesEveryColourOfThePartOnlyWithTheRightAndAYes) {
    const QDate today = QDate::currentDate();
    // P1 in three colours in one warehouse and P2 in another; with the box cleared, all of today's
    // records are listed.
    for (const char* colour : {"红", "蓝", "白"})
        stock("P1", QString::fromUtf8(colour), 2, today, "甲");
    stock("P2", "", 2, today, "乙");
    control<QCheckBox>(page, "CheckBox17")->setChecked(false);
    page.ActivateWarehousePage();
    // Locating makes P1 the current row, the one deleteCurrentStock acts on.
    ASSERT_TRUE(page.stockList().locate("pjbh", "P1"));

    // No administrator right: said, nothing asked, nothing removed.
    responder.onMessage(QStringLiteral("权限不足，需要管理员权限"), ui::Button::Ok);
    EXPECT_FALSE(page.deleteCurrentStock());
    EXPECT_TRUE(responder.wasShown(QStringLiteral("权限不足，需要管理员权限")));
    EXPECT_FALSE(responder.wasShown(QStringLiteral("是否删除当前？")));

    rights.kxie = true;
    // Answering No once keeps all three P1 records.
    responder.onMessage(QStringLiteral("是否删除当前？"), ui::Button::No).once();
    EXPECT_FALSE(page.deleteCurrentStock());
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P1'"), 3);

    responder.onMessage(QStringLiteral("是否删除当前？"), ui::Button::Yes);
    // Yes removes every colour of the current part, not only the located row, and leaves P2 alone.
    EXPECT_TRUE(page.deleteCurrentStock());
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P1'"), 0);
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P2'"), 1);
    EXPECT_EQ(shown(), QStringList{"P2@乙"}) << "the list is opened again";
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// 删除 of a part removes its records in every colour and warehouse, those the list leaves out
// too; one changed on another workstation since the list showed it stops it with the record
// named, nothing is deleted and the list is read again.
TEST_F(StockListTest, DeleteCurrentRefusesRecordsChangedSinceAndTakesThoseNotListed) {
    const QDate today = QDate::currentDate();
    rights.kxie = true;
    db::Attachment other;
    // A second attachment plays the other workstation; its committed change is one the page's list
    // has not read.
    other.open(office.mainParams());
    struct Case {
        const char* what;
        const char* otherWorkstation; // run after the list was shown
        const char* said;
    };
    const Case cases[] = {
        {"received into elsewhere", "update ljckb set shul=shul+5 where pjbh='P1' and BLGDD='蓝'",
         "库存记录 P1（蓝）（库存 7，毛胚 0，预扣毛胚 0，预扣成品 0） "
         "已被其他工作站修改。本次删除没有删除任何数据。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from ljckb");
        stock("P1", QStringLiteral("红"), 2, today, "甲");
        stock("P1", QStringLiteral("蓝"), 2, today, "甲");
        // In a change case the white record is dated today so that all three are listed; otherwise
        // it is three days old and left out of the list.
        stock("P1", QStringLiteral("白"), 2, c.otherWorkstation ? today : today.addDays(-3), "甲");
        // Zeroed so the refusal text's figures are known: blue then shows stock 7, its 2 plus the
        // other workstation's 5, and zero in the other fields.
        exec("update ljckb set mpSHUL=0, beiyong5=0, beiyong6=0");
        control<QCheckBox>(page, "CheckBox17")->setChecked(false);
        page.ActivateWarehousePage();
        ASSERT_TRUE(page.stockList().locate("pjbh", "P1"));
        if (c.otherWorkstation) {
            db::Transaction transaction(other);
            db::Statement change(transaction, QString::fromUtf8(c.otherWorkstation));
            change.execute();
            transaction.commit();
        }

        responder.onMessage(QStringLiteral("是否删除当前？"), ui::Button::Yes);
        responder.onMessage(QString::fromUtf8(c.said), ui::Button::Ok).once();
        // Blue no longer matches what the list showed, so the delete stops with the text naming P1
        // blue and all three records remain.
        EXPECT_FALSE(page.deleteCurrentStock());
        EXPECT_TRUE(responder.wasShown(QString::fromUtf8(c.said)));
        EXPECT_EQ(count("select count(*) from ljckb where pjbh='P1'"), 3);
        if (c.otherWorkstation) {
            // 2 + 7 + 2 = 11 in the table, and the re-read list must add up to the same.
            EXPECT_EQ(count("select sum(shul) from ljckb where pjbh='P1'"), 11);
            double listed = 0;
            for (int row = 0; row < page.stockList().rowCount(); ++row)
                listed += page.stockList().value(row, "shul").toDouble();
            EXPECT_EQ(listed, 11) << "the list is read again";
        }
    }

    // A colour received on another day is not listed; the delete takes it with the others.
    exec("delete from ljckb");
    stock("P1", QStringLiteral("红"), 2, today, "甲");
    stock("P1", QStringLiteral("白"), 2, today.addDays(-3), "乙");
    exec("update ljckb set mpSHUL=0, beiyong5=0, beiyong6=0");
    page.ActivateWarehousePage();
    ASSERT_TRUE(page.stockList().locate("pjbh", "P1"));
    ASSERT_EQ(page.stockList().rowCount(), 1);
    EXPECT_TRUE(page.deleteCurrentStock());
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P1'"), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// Three parts with their own limits, five stock records: only the records at or below their own
// part's limit are listed, each once with its part; the parts list's alerts list the same pairs.
TEST_F(StockListTest, AlertsPairEachRecordWithItsOwnPart) {
    // aqcl and bhd are each part's two limits: the safety alert lists records at or below aqcl,
    // the reorder alert those at or below bhd, each record compared only with its own part's row.
    exec("insert into ljxinxib(ljbh,ljmc,aqcl,bhd) values('K1','甲',5,10)");
    exec("insert into ljxinxib(ljbh,ljmc,aqcl,bhd) values('K2','乙',50,60)");
    exec("insert into ljxinxib(ljbh,ljmc,aqcl,bhd) values('K3','丙',0,1)");
    const QDate today = QDate::currentDate();
    stock("K1", QStringLiteral("红"), 3, today, "甲");  // below both of K1's limits
    stock("K1", QStringLiteral("蓝"), 8, today, "甲");  // below K1's reorder point only
    stock("K2", QStringLiteral("红"), 40, today, "甲"); // below both of K2's limits
    stock("K3", QStringLiteral("红"), 2, today, "甲");  // above K3's limits (below K1's and K2's)
    stock("K3", QStringLiteral("蓝"), 1, today, "甲");  // at K3's reorder point
    page.ActivateWarehousePage();

    // The records paired with a part, as "code colour:part".
    auto pairs = [](db::Dataset& list) {
        // Only rows carrying both the part's ljbh and the record's pjbh count, so an unmatched
        // record or part is left out.
        QStringList result;
        for (int row = 0; row < list.rowCount(); ++row)
            if (!list.value(row, "ljbh").isNull() && !list.value(row, "pjbh").isNull())
                result << list.value(row, "pjbh").toString().trimmed() + ' ' +
                              list.value(row, "BLGDD").toString().trimmed() + ':' +
                              list.value(row, "ljbh").toString().trimmed();
        result.sort();
        return result;
    };

    // Without pjkan the alert is refused with a message and the list is not replaced.
    responder.onMessage(QStringLiteral("您没有权限查看"), ui::Button::Ok);
    page.showSafetyStockAlerts();
    EXPECT_TRUE(responder.wasShown(QStringLiteral("您没有权限查看")));
    EXPECT_EQ(page.stockList().rowCount(), 0) << "today's list stays";

    rights.pjkan = true;
    page.showSafetyStockAlerts();
    // Safety: K1 red 3 ≤ 5 and K2 red 40 ≤ 50; K1 blue 8 > 5, and both K3 records are above K3's
    // aqcl of 0.
    EXPECT_EQ(pairs(page.stockList()), (QStringList{QStringLiteral("K1 红:K1"), QStringLiteral("K2 红:K2")}));
    EXPECT_EQ(page.stockList().rowCount(), 2) << "only the low records";
    page.showReorderAlerts();
    // Reorder adds K1 blue 8 ≤ 10 and K3 blue 1 ≤ 1; K3 red 2 > 1 stays out although it is below
    // K1's and K2's limits.
    EXPECT_EQ(pairs(page.stockList()), (QStringList{QStringLiteral("K1 红:K1"), QStringLiteral("K1 蓝:K1"),
                                                    QStringLiteral("K2 红:K2"), QStringLiteral("K3 蓝:K3")}));
    EXPECT_EQ(page.stockList().rowCount(), 4) << "K3 红 is above its own part's limits";

    db::Dataset parts(data.IBTransaction1);
    // The parts page's alert statement, run into a separate dataset on the same transaction, must
    // pair the same records.
    ASSERT_TRUE(page.showAlerts(parts, WarehouseStore::partsAlertSql(WarehouseStore::AlertLimit::Reorder)));
    EXPECT_EQ(pairs(parts), pairs(page.stockList()));
    EXPECT_EQ(parts.rowCount(), 4) << "K1 twice, K2 and K3 once";

    // Nothing low: the empty list is said, not left to look like a command that did nothing.
    exec("update ljxinxib set aqcl=0, bhd=0");
    NoticeBox::instance()->ShowNotice(QString());
    page.showSafetyStockAlerts();
    EXPECT_EQ(page.stockList().rowCount(), 0);
    EXPECT_EQ(NoticeBox::instance()->text(), QStringLiteral("没有库存在这一限值或以下的记录。"));
}

// The stock-adjustment access code: refused without both rights, kept as a hash.
TEST_F(StockListTest, AccessCodeNeedsBothRightsAndIsNotKeptInClear) {
    // zkan alone is not enough, and the refusal comes as a notice, not a message box.
    rights.zkan = true;
    EXPECT_FALSE(page.setAdjustmentCode());
    EXPECT_EQ(NoticeBox::instance()->text(), QStringLiteral("权限不够！您无法设置！"));

    rights.sfkan = true;
    // An answer of xx, which the test treats as the unchanged preset, returns false and stores
    // nothing.
    responder.onInput(QStringLiteral("输入认证码："), QStringLiteral("xx")).once();
    EXPECT_FALSE(page.setAdjustmentCode()) << "the preset unchanged stores nothing";
    // A real code is then stored: the single renzhengma row is not empty and does not contain the
    // code as typed.
    responder.onInput(QStringLiteral("输入认证码："), QStringLiteral("9527"));
    EXPECT_TRUE(page.setAdjustmentCode());
    EXPECT_EQ(NoticeBox::instance()->text(), QStringLiteral("认证码设置成功！"));
    const QString stored =
        testsql::value(data.IBTransaction1, "select text from fuzuxinxi where name='renzhengma'").toString();
    EXPECT_FALSE(stored.contains("9527"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='renzhengma'"), 1);
}

// An old stock table gains the newer columns once; the current one is left alone, however often
// the upgrade runs.
TEST_F(StockListTest, UpgradeAddsOnlyTheMissingColumns) {
    db::Attachment& database = data.IBDatabase1;
    // UpgradeStockTable returns the upper-case names of the columns it added, and nothing on a
    // table that already has them all.
    EXPECT_TRUE(UpgradeStockTable(database).isEmpty()) << "the schema's table has every column";

    {
        // The old layout: the stock table without its newer columns.
        db::Transaction ddl(database);
        // The view over ljckb is dropped and committed in a transaction of its own before the
        // columns go, since columns a view depends on can't be dropped.
        db::Statement::executeImmediate(ddl, "drop view ljckbview");
        ddl.commit();
    }
    {
        db::Transaction ddl(database);
        db::Statement::executeImmediate(
            ddl,
            "alter table ljckb drop mpSHUL, drop mpDANJ, drop bzgs, drop mjyw, drop beiyong1, drop beiyong5");
        ddl.commit();
    }
    exec("insert into ljckb(pjbh,shul) values('OLD',4)");
    // The old row is committed before the upgrade; afterwards it must read mpSHUL 0, so the added
    // column gives existing rows 0 rather than null.
    data.IBTransaction1.commit();

    const QStringList added = UpgradeStockTable(database);
    EXPECT_EQ(added, (QStringList{"MPSHUL", "MPDANJ", "BZGS", "MJYW", "BEIYONG1", "BEIYONG5"}));
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='OLD' and mpSHUL=0"), 1);
    // Running the upgrade again must find nothing to add.
    EXPECT_TRUE(UpgradeStockTable(database).isEmpty()) << "a second run adds nothing";
}

// Scrolling a long list through the picture column asks the picture database once per part code
// at most, also when many codes have no picture; the double-click opens the file the grid drew.
TEST_F(StockListTest, ScrollingAsksThePictureDatabaseOncePerCode) {
    // 2000 records over 300 codes, C0 to C299, so codes C0 to C199 repeat seven times and the rest
    // six.
    constexpr int Records = 2000;
    constexpr int Codes = 300;
    const QDate today = QDate::currentDate();
    {
        db::Transaction transaction(data.IBDatabase1);
        db::Statement insert(transaction, "insert into ljckb(pjbh,shul,rksj,ckh) values(:c,1,:d,'甲')");
        for (int record = 0; record < Records; ++record) {
            insert.setParams({{"c", QStringLiteral("C%1").arg(record % Codes)}, {"d", today}});
            insert.execute();
        }
        transaction.commit();
    }
    {
        // Every third code has a picture.
        db::Attachment pictures;
        pictures.open(office.pictureParams());
        db::Transaction transaction(pictures);
        db::Statement insert(transaction, "insert into tupianb(bianh,tupian) values(:c,:p)");
        const QByteArray jpeg = imageBytes(QSize(120, 160), Qt::darkGreen, "JPEG");
        // Codes divisible by 3 get a picture, 100 in all; the other 200 codes have none.
        for (int code = 0; code < Codes; code += 3) {
            insert.setParams({{"c", QStringLiteral("C%1").arg(code)}, {"p", jpeg}});
            insert.execute();
        }
        transaction.commit();
    }
    control<QCheckBox>(page, "CheckBox17")->setChecked(false);
    // Sized and shown so that the grid really paints its rows.
    page.resize(1000, 700);
    page.show();
    page.ActivateWarehousePage();
    ASSERT_EQ(page.stockList().rowCount(), Records);

    grid::DataGrid& grid = *control<grid::DataGrid>(page, "DBGridEh12");
    grid.setRowHeight(40);
    // Two passes, each scrolling every fifth row to the top and grabbing the grid to force
    // painting; the second pass must be served from what the first learned, absences included.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < Records; row += 5) {
            grid.scrollTo(grid.model()->index(row, 1), QAbstractItemView::PositionAtTop);
            grid.grab();
        }
    }
    // One query per code, 300, although each code is drawn many times over both passes.
    EXPECT_EQ(page.stockPictures()->queries(), Codes);
    // C3 has a picture and got a cache file; C4 has none and got no file.
    EXPECT_TRUE(QFile::exists(picturecache::cacheFile("C3")));
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("C4")));

    // The double-click on the picture column opens the cached file of the row's code.
    ASSERT_TRUE(page.stockList().locate("pjbh", "C3"));
    // Trailing spaces on the code are ignored; a code without a picture gives an empty path.
    EXPECT_EQ(page.stockPictureFile(QStringLiteral("C3  ")), picturecache::cacheFile("C3"));
    EXPECT_TRUE(page.stockPictureFile(QStringLiteral("C4")).isEmpty());
    EXPECT_EQ(page.stockPictures()->queries(), Codes) << "the double-click asks nothing again";
}

// A picture stored after its row was first drawn shows once the list is read again.
TEST_F(StockListTest, APictureStoredLaterShowsWhenTheListIsReadAgain) {
    exec("insert into ljckb(pjbh,shul,rksj,ckh) values('C1',1,current_date,'甲')");
    data.IBTransaction1.commit();
    control<QCheckBox>(page, "CheckBox17")->setChecked(false);
    page.ActivateWarehousePage();
    ASSERT_EQ(page.stockList().rowCount(), 1);
    // No picture is stored yet, so the path is empty.
    EXPECT_TRUE(page.stockPictureFile(QStringLiteral("C1")).isEmpty());

    db::Attachment pictures;
    pictures.open(office.pictureParams());
    db::Transaction transaction(pictures);
    db::Statement insert(transaction, "insert into tupianb(bianh,tupian) values('C1',:p)");
    insert.setParam("p", imageBytes(QSize(40, 40), Qt::darkGreen, "JPEG"));
    insert.execute();
    transaction.commit();

    // Reading the list again must forget C1's missing picture, so the new picture is fetched and
    // cached.
    page.stockList().refresh();
    EXPECT_EQ(page.stockPictureFile(QStringLiteral("C1")), picturecache::cacheFile("C1"));
}

} // namespace
