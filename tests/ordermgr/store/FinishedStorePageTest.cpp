/*
 * Drives the finished-goods store tab through its widgets against a test office database, and
 * checks what each action leaves in the stock table, the receipt and issue voucher tables, the
 * entry grid and the files the page writes. The fixture adds stores A and B before opening the
 * page for the user "keeper". It fills the entry grid from cell (1,1) on and reads stock back per
 * product and store. Each test picks a mode with the radio buttons, chooses stores, fills rows,
 * queues answers on the responder for the boxes the page will show, then clicks a button. Within
 * one test each booking starts from the stock and vouchers left by the bookings before it.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "../app/CellTyping.h"
#include "../app/OpenPageFixture.h"
#include "Attachment.h"
#include "DataGrid.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "StringGrid.h"
#include "TemplateWorkbook.h"
#include "TestSql.h"
#include "Transaction.h"
#include "ordermgr/settings/SettingsListStore.h"
#include "ordermgr/store/FinishedStorePage.h"

namespace {

// The tab 成品仓 over a test office with the stores A and B, for a user with the given rights on
// "$发货".
class FinishedStorePageTest : public OpenPageTest<FinishedStorePage> {
protected:
    // Set by openAs to the page's entry grid and null until then, so every helper that reads or
    // writes cells needs openAs to have run first.
    grid::StringGrid* grid = nullptr;

    // Both stores are added through the settings store before the page opens, so the store boxes
    // already hold A and B when the page fills them.
    void openAs(const QStringList& rights = {"浏览", "录入"}) {
        ASSERT_TRUE(SettingsListStore(office.data.IBTransaction3).addWarehouse("A"));
        ASSERT_TRUE(SettingsListStore(office.data.IBTransaction3).addWarehouse("B"));
        ASSERT_NO_FATAL_FAILURE(openPage("keeper", "$发货", rights));
        grid = page->findChild<grid::StringGrid*>("StringGrid7");
        ASSERT_TRUE(grid);
    }
    // The grid is cleared first, so no row of an earlier case survives into the next. Column 0 is
    // left to the page, and each given text is placed one column right and one row down, so the
    // first text of the first row lands in cell (1,1).
    void setRows(const QList<QStringList>& rows) {
        page->clearEntryGrid(false);
        for (int row = 0; row < rows.size(); ++row)
            for (int column = 0; column < rows.at(row).size(); ++column)
                grid->setCell(column + 1, row + 1, rows.at(row).at(column));
    }
    // A text that matches no item leaves the box's current choice as it was. In receive and issue
    // mode only the target matters, because the source box is hidden then.
    void chooseStores(const QString& source, const QString& target) {
        control<QComboBox>("ComboBox2")->setCurrentText(source);
        control<QComboBox>("ComboBox3")->setCurrentText(target);
    }
    // The stock of a product in a store; -1 without a stock row.
    int stock(const QString& product, const QString& store) {
        const QVariant value = office.value("select fb_sl from tb_cpzkb where fb_cph = :p and fb_ckh = :s",
                                            {{"p", product}, {"s", store}});
        // A null value covers both a missing row and a null quantity. toInt keeps only the whole
        // part of a fractional stock.
        return value.isNull() ? -1 : value.toInt();
    }
    // Gives 0 when there is no stock row, because a null QVariant converts to 0.0. The tests only
    // ask for prices of rows known to exist.
    double stockPrice(const QString& product, const QString& store) {
        return office
            .value("select fb_dj from tb_cpzkb where fb_cph = :p and fb_ckh = :s",
                   {{"p", product}, {"s", store}})
            .toDouble();
    }
    // The argument is pasted after "from", so callers pass a table name, optionally followed by a
    // where clause.
    int count(const QString& sql) { return office.value("select count(*) from " + sql).toInt(); }
    QStringList vouchers(const char* table, const char* column) {
        QStringList numbers;
        // Distinct values come back sorted and are trimmed, so any trailing blanks the column
        // returns do not upset the comparisons with built numbers.
        db::Statement list(office.data.IBTransaction3,
                           QStringLiteral("select distinct %1 from %2 order by 1").arg(column, table));
        list.execute();
        while (list.next())
            numbers << list.value(0).toString().trimmed();
        return numbers;
    }
};

// Chooses the radio button and the booking button in the loops below. Transfer uses RadioButton4,
// Receive and Issue share RadioButton3, and only Issue clicks Button40 instead of Button37.
enum class Mode { Receive, Issue, Transfer };

// The bookings of the tab one after another on one office, as a clerk makes them: each case books
// (or is refused) and leaves the stock and the vouchers as the store rules say.
TEST_F(FinishedStorePageTest, BookingsAndTheirRefusals) {
    openAs();
    office.exec("insert into ordertable(odid, cstid) values('D1', 'C1')");
    office.exec("insert into orderdtltable(id, cpid, cpmc, cpdw, cpdj) values('D1', 'P3', 4, '个', 12.5)");
    // These three answers have no once(), so they stay queued for the whole loop and every
    // confirmation gets Yes. The receipt question goes on past the text given here, which is why
    // the check below uses startsWith.
    responder.onMessage("是否入库到", ui::Button::Yes)
        .onMessage("现在进行调拨操作，是否继续?", ui::Button::Yes)
        .onMessage("现在进行出库操作，是否继续?", ui::Button::Yes);

    struct Stock {
        QString product;
        QString store;
        int quantity; // -1: no stock row
    };
    // The cases run in order on one database, so each expected stock is the total after all
    // earlier cases. P1 in A is 10 after the first receipt and 5 more make 15 after the second; no
    // refused case may move it.
    const struct {
        const char* name;
        Mode mode;
        QString source, target;
        QList<QStringList> rows; // product, quantity, unit, price; none: the lines of order D1
        QString box;             // the last box shown; empty: none
        QList<Stock> stock;
        int receipts, issues; // voucher lines booked by the case
        QString mark;         // column 0 of row 1, or of row 2 when it starts with "2:"
    } cases[] = {
        {"first receipt of 10",
         Mode::Receive,
         "",
         "A",
         {{"P1", "10", "个", "8.00"}},
         "",
         {{"P1", "A", 10}},
         1,
         0,
         ""},
        {"second receipt of 5",
         Mode::Receive,
         "",
         "A",
         {{"P1", "5", "个", "9.5"}},
         "",
         {{"P1", "A", 15}},
         1,
         0,
         ""},
        {"receipt into another store",
         Mode::Receive,
         "",
         "A",
         {{"P2", "10", "个", "3"}},
         "",
         {{"P2", "A", 10}},
         1,
         0,
         ""},
        {"issue 12 of 10",
         Mode::Issue,
         "",
         "A",
         {{"P2", "12", "个", "3"}},
         "库存不足，不能出库。",
         {{"P2", "A", 10}},
         0,
         0,
         "缺2"},
        {"two rows that fit alone only",
         Mode::Issue,
         "",
         "A",
         {{"P1", "8", "个", "9.5"}, {"P1", "8", "个", "9.5"}},
         "库存不足，不能出库。",
         {{"P1", "A", 15}},
         0,
         0,
         "2:缺1"},
        {"issue of 0",
         Mode::Issue,
         "",
         "A",
         {{"P1", "0", "个", "9.5"}},
         "待出库数据有误，数量或者单价内包含非法字符。",
         {{"P1", "A", 15}},
         0,
         0,
         "1"},
        {"issue of a product without stock",
         Mode::Issue,
         "",
         "B",
         {{"P1", "1", "个", "9.5"}},
         "库存不足，不能出库。",
         {{"P1", "B", -1}},
         0,
         0,
         "缺1"},
        {"receipt with a price that is no number",
         Mode::Receive,
         "",
         "A",
         {{"P1", "1", "个", "9,5"}},
         "待入库数据有误，数量或者单价内包含非法字符。",
         {{"P1", "A", 15}},
         0,
         0,
         "1"},
        {"transfer of 5 from A to B",
         Mode::Transfer,
         "A",
         "B",
         {{"P2", "5", "个", "3"}},
         "",
         {{"P2", "A", 5}, {"P2", "B", 5}},
         1,
         1,
         ""},
        {"transfer into the same store",
         Mode::Transfer,
         "A",
         "A",
         {{"P2", "1", "个", "3"}},
         "调拨操作时两个仓库号不能相同。",
         {{"P2", "A", 5}},
         0,
         0,
         "1"},
        {"transfer of more than the source holds",
         Mode::Transfer,
         "B",
         "A",
         {{"P2", "6", "个", "3"}},
         "调出仓库库存不足，不能调出。",
         {{"P2", "A", 5}, {"P2", "B", 5}},
         0,
         0,
         "缺1"},
        {"issue of the whole stock",
         Mode::Issue,
         "",
         "B",
         {{"P2", "5", "个", "3"}},
         "",
         {{"P2", "B", 0}},
         0,
         1,
         ""},
        {"receipt of an order's lines", Mode::Receive, "", "B", {}, "", {{"P3", "B", 4}}, 1, 0, ""},
    };
    // Both voucher tables are counted before each case, so a case is judged by the lines it added
    // and not by the running totals.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const int receiptsBefore = count("tb_cpcrkb");
        const int issuesBefore = count("tb_cpcckb");
        control<QRadioButton>(each.mode == Mode::Transfer ? "RadioButton4" : "RadioButton3")->click();
        chooseStores(each.source, each.target);
        // An empty row list means the rows come from order D1, typed into Edit6 and fetched with
        // Button34. The order line's price of 12.5 must appear in the grid with two decimals.
        if (each.rows.isEmpty()) {
            page->clearEntryGrid(false);
            control<QLineEdit>("Edit6")->setText("D1");
            click("Button34");
            EXPECT_EQ(grid->cell(4, 1), "12.50");
        } else {
            setRows(each.rows);
        }
        // once() keeps this refusal answer to the current case only.
        if (!each.box.isEmpty())
            responder.onMessage(each.box, ui::Button::Ok).once();
        // Only boxes shown after this point count, and the last one is taken as the case's
        // outcome. A confirmation question is treated as no box, to match an empty expected box.
        const qsizetype shown = responder.shown().size();
        click(each.mode == Mode::Issue ? "Button40" : "Button37");
        const QString last =
            responder.shown().size() > shown ? responder.shown().last().request.text : QString();
        const bool confirmed = last.startsWith("是否入库到") || last.startsWith("现在进行");
        EXPECT_EQ(confirmed ? QString() : last, each.box);
        for (const Stock& expected : each.stock)
            EXPECT_EQ(stock(expected.product, expected.store), expected.quantity)
                << expected.product.toStdString() << "@" << expected.store.toStdString();
        EXPECT_EQ(count("tb_cpcrkb") - receiptsBefore, each.receipts);
        EXPECT_EQ(count("tb_cpcckb") - issuesBefore, each.issues);
        // A mark starting with "2:" is checked on row 2. Two rows of 8 against a stock of 15 each
        // fit alone, but together they need 16, one more than the stock, so row 2 gets 缺1.
        if (QString(each.mark).startsWith("2:"))
            EXPECT_EQ(grid->cell(0, 2), QString(each.mark).mid(2));
        else if (!QString(each.mark).isEmpty())
            EXPECT_EQ(grid->cell(0, 1), each.mark);
        // Cases with an expected box are refusals and keep their rows. Only the booked cases check
        // that the product cell was emptied.
        if (each.box.isEmpty())
            EXPECT_EQ(grid->cell(1, 1), "") << "a booked grid is cleared";
    }

    // The second receipt overwrote the price; the receipt stamp names the clerk; the order's
    // 12.50 was stored as 12.5 in the voucher and the stock.
    EXPECT_DOUBLE_EQ(stockPrice("P1", "A"), 9.5);
    // The clerk column of P1's stock row in A must hold the login the fixture opened the page as.
    EXPECT_EQ(office.value("select fb_rkczr from tb_cpzkb where fb_cph = 'P1' and fb_ckh = 'A'").toString(),
              "keeper");
    EXPECT_FALSE(
        office.value("select fb_zhrksj from tb_cpzkb where fb_cph = 'P1' and fb_ckh = 'A'").isNull());
    // P2 in B was last changed by the case that issues the whole stock. That column must name the
    // same login, although the quantity is now 0.
    EXPECT_EQ(office.value("select fb_ckczr from tb_cpzkb where fb_cph = 'P2' and fb_ckh = 'B'").toString(),
              "keeper");
    EXPECT_DOUBLE_EQ(office.value("select fb_dj from tb_cpcrkb where fb_cph = 'P3'").toDouble(), 12.5);
    EXPECT_EQ(office.value("select fb_ddh from tb_cpcrkb where fb_cph = 'P3'").toString().trimmed(), "D1");
    EXPECT_DOUBLE_EQ(stockPrice("P3", "B"), 12.5);

    // Receipt vouchers of the day are numbered 0001, 0002, ... in booking order; the transfer
    // took one number of each kind.
    const QString today = testsql::value(office.data.IBTransaction3, "select CURRENT_DATE from rdb$database")
                              .toDate()
                              .toString("yyyyMMdd");
    // Five receipt vouchers: the three plain receipts, the receipt half of the transfer and the
    // order receipt. Each number is the database date plus a four-digit sequence, so the fourth is
    // the date followed by 0004.
    const QStringList receipts = vouchers("tb_cpcrkb", "fb_rkdh");
    ASSERT_EQ(receipts.size(), 5);
    for (int index = 0; index < receipts.size(); ++index)
        EXPECT_EQ(receipts.at(index), today + QString::number(index + 1).rightJustified(4, '0'));
    // Two issue vouchers: 0001 is the transfer's issue half from A, and 0002 is the whole-stock
    // issue from B.
    EXPECT_EQ(vouchers("tb_cpcckb", "fb_ckdh"), (QStringList{today + "0001", today + "0002"}));
    EXPECT_EQ(office.value("select fb_ckh from tb_cpcckb where fb_ckdh = :n", {{"n", today + "0001"}})
                  .toString()
                  .trimmed(),
              "A");
    // Receipt 0004 is the receipt half of the transfer, so it names the target store B.
    EXPECT_EQ(office.value("select fb_ckh from tb_cpcrkb where fb_rkdh = :n", {{"n", today + "0004"}})
                  .toString()
                  .trimmed(),
              "B");
}

// A transfer whose receipt half fails books nothing in either store, shows the database's own
// message, and leaves what the shared transaction holds as it was: neither committed nor lost.
TEST_F(FinishedStorePageTest, FailedTransferBooksNothing) {
    // The source holds 10 in A, so the 5 asked can pass the stock check; only the receipt side can
    // fail.
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_dw, fb_dj, fb_ckh) values('P1', 10, '个', 2, 'A')");
    office.exec("create exception no_receipt 'receipts into B are closed'");
    // The trigger refuses every receipt line into B, so the transfer breaks on its receipt half.
    office.exec("create trigger tb_cpcrkb_closed for tb_cpcrkb before insert as begin "
                "if (new.fb_ckh = 'B') then exception no_receipt; end");
    openAs();
    // An uncommitted row is written through the page's shared transaction before the booking. The
    // end of the test shows the failed transfer neither committed this row nor rolled it back.
    db::Statement pending(office.data.IBTransaction3, "insert into CKSDTABLE(CKM) values('Pending')");
    pending.execute();

    control<QRadioButton>("RadioButton4")->click();
    chooseStores("A", "B");
    setRows({{"P1", "5", "个", "2"}});
    responder.onMessage("现在进行调拨操作，是否继续?", ui::Button::Yes).once();
    responder.onMessage("调拨失败。", ui::Button::Ok).once();
    click("Button37");
    ASSERT_FALSE(responder.shown().isEmpty());
    // The table is named; the engine's words and the statement stay in the log.
    const QString failure = responder.shown().last().request.text;
    EXPECT_TRUE(failure.contains("新增记录失败（表 tb_cpcrkb）")) << failure.toStdString();
    EXPECT_FALSE(failure.contains("receipts into B are closed")) << failure.toStdString();
    EXPECT_FALSE(failure.contains("insert into", Qt::CaseInsensitive)) << failure.toStdString();
    EXPECT_FALSE(failure.contains("Success"));
    // A's stock is still 10 and B has no row at all, so the issue half was undone together with
    // the failed receipt half.
    EXPECT_EQ(stock("P1", "A"), 10);
    EXPECT_EQ(stock("P1", "B"), -1);
    EXPECT_EQ(count("tb_cpcckb"), 0);
    EXPECT_EQ(count("tb_cpcrkb"), 0);
    EXPECT_EQ(grid->cell(1, 1), "P1") << "a failed booking keeps the rows";

    // The shared transaction still holds its own uncommitted row, and nobody else sees it.
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE where CKM = 'Pending'").toInt(), 1);
    // A second connection opened with the page database's parameters has its own transaction and
    // sees only committed data. A count of 0 there, against 1 in the shared transaction, separates
    // "not committed" from "lost".
    db::Attachment other;
    other.open(office.data.IBDatabase3ord.params());
    db::Transaction otherTransaction(other);
    db::Statement seen(otherTransaction, "select count(*) from CKSDTABLE where CKM = 'Pending'");
    seen.execute();
    ASSERT_TRUE(seen.next());
    EXPECT_EQ(seen.value(0).toInt(), 0);
}

// A price the stock cannot hold is refused with the mistyped cells, on receipt and on issue,
// and the row's cell is made current: nothing is booked and no engine text is shown.
TEST_F(FinishedStorePageTest, PricesTheStockCannotHoldAreRefused) {
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_dw, fb_dj, fb_ckh) values('P1', 10, '个', 2, 'A')");
    openAs();
    chooseStores("", "A");
    responder.onMessage("是否入库到", ui::Button::Yes)
        .onMessage("现在进行出库操作，是否继续?", ui::Button::Yes);
    // Each price is tried on both booking buttons. 1e20 is finite but is expected to be refused
    // like nan and the infinities.
    for (const char* price : {"nan", "inf", "-inf", "1e20"}) {
        SCOPED_TRACE(price);
        for (const auto& [button, box] :
             {std::pair{"Button37", "待入库数据有误"}, std::pair{"Button40", "待出库数据有误"}}) {
            // Row 1 is valid and row 2 has the bad price, so the refusal must make row 2 current
            // and not stop at the first row.
            setRows({{"P2", "1", "个", "3"}, {"P1", "2", "个", price}});
            responder.onMessage(box, ui::Button::Ok).once();
            click(button);
            // An empty unexpected() means no box appeared beyond the queued refusal, so no engine
            // error reached the user.
            EXPECT_TRUE(responder.unexpected().isEmpty());
            EXPECT_EQ(grid->currentRow(), 2);
            EXPECT_EQ(grid->cell(1, 2), "P1") << "the rows are kept";
        }
    }
    // The valid P2 row was never booked either: the whole grid is refused, and neither voucher
    // table has a line.
    EXPECT_EQ(stock("P1", "A"), 10);
    EXPECT_EQ(stock("P2", "A"), -1);
    EXPECT_EQ(count("tb_cpcrkb") + count("tb_cpcckb"), 0);
}

// Shortage marks of an earlier check are cleared by the next one: a corrected row is issued, not
// dropped.
TEST_F(FinishedStorePageTest, CorrectedRowIsIssuedAfterAShortage) {
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_dw, fb_dj, fb_ckh) values('P1', 10, '个', 2, 'A')");
    openAs();
    chooseStores("", "A");
    // Asking 12 of a stock of 10 puts the mark 缺2 in column 0.
    setRows({{"P1", "12", "个", "2"}});
    responder.onMessage("现在进行出库操作，是否继续?", ui::Button::Yes);
    responder.onMessage("库存不足，不能出库。", ui::Button::Ok).once();
    click("Button40");
    EXPECT_EQ(grid->cell(0, 1), "缺2");
    // Lowering the quantity to 7 fits the stock. The second issue leaves 10 − 7 = 3, and column 0
    // goes back to the row number 1.
    grid->setCell(2, 1, "7");
    click("Button40");
    EXPECT_EQ(stock("P1", "A"), 3);
    EXPECT_EQ(count("tb_cpcckb"), 1);
    EXPECT_EQ(grid->cell(0, 1), "1");
}

// A typed order number, product or unit its column cannot hold is refused before anything is
// booked, naming the field (and its row), with the typing kept; texts that just fit are booked.
TEST_F(FinishedStorePageTest, TypedTextsMustFitTheirColumns) {
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_dw, fb_dj, fb_ckh) values('P1', 10, '个', 2, 'A')");
    openAs();
    chooseStores("", "A");
    responder.onMessage("是否入库到", ui::Button::Yes)
        .onMessage("现在进行出库操作，是否继续?", ui::Button::Yes);
    const QString chinese9(9, QChar(0x94FE)); // 18 bytes
    // The byte limits the refusals state are 18 for the product, 4 for the unit and 30 for the
    // order number. "个个" is 4 bytes and fits, while "个个个" is 6 and is refused.
    const struct {
        const char* what;
        Mode mode;
        QString order;
        QStringList row; // product, quantity, unit, price
        QString refusal; // empty: booked
        int column;      // the cell made current; -1: the order number has the focus
    } cases[] = {
        {"a product of 18 bytes and an order of 30",
         Mode::Receive,
         QString(30, '1'),
         {chinese9, "1", "个个", "2"},
         {},
         0},
        {"a product of 19 bytes",
         Mode::Receive,
         "",
         {chinese9 + "X", "1", "个", "2"},
         QString::fromUtf8(
             "第1行的产品编号最多18个字节（一个汉字算两个字节），现有19个字节，从“X”起放不下。"),
         1},
        {"a unit of 6 bytes",
         Mode::Receive,
         "",
         {"P1", "1", "个个个", "2"},
         QString::fromUtf8("第1行的单位最多4个字节"),
         3},
        {"an order number of 31 bytes",
         Mode::Receive,
         QString(31, '1'),
         {"P1", "1", "个", "2"},
         QString::fromUtf8("订单号最多30个字节"),
         -1},
        {"an issued unit with a character GBK lacks",
         Mode::Issue,
         "",
         {"P1", "1", QString::fromUtf8("😀"), "2"},
         QString::fromUtf8("第1行的单位含有数据库无法保存的字符“😀”"),
         3},
    };
    // Only the first case books, and it books the 18-byte product. Later refusal cases can
    // therefore still expect P1 in A to stay at 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int receipts = count("tb_cpcrkb");
        const int issues = count("tb_cpcckb");
        setRows({c.row});
        control<QLineEdit>("Edit6")->setText(c.order);
        // A fitting case must add exactly one voucher line across both tables, whichever button
        // was clicked.
        if (c.refusal.isEmpty()) {
            click(c.mode == Mode::Issue ? "Button40" : "Button37");
            EXPECT_EQ(count("tb_cpcrkb") + count("tb_cpcckb"), receipts + issues + 1);
            continue;
        }
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        click(c.mode == Mode::Issue ? "Button40" : "Button37");
        EXPECT_EQ(count("tb_cpcrkb"), receipts);
        EXPECT_EQ(count("tb_cpcckb"), issues);
        EXPECT_EQ(stock("P1", "A"), 10);
        // The refused typing must stay in the grid and in Edit6, so the user can correct it in
        // place.
        EXPECT_EQ(grid->cell(1, 1), c.row.at(0));
        EXPECT_EQ(grid->cell(3, 1), c.row.at(2));
        EXPECT_EQ(control<QLineEdit>("Edit6")->text(), c.order);
        // The order number is typed outside the grid, so its case checks no grid cell. Otherwise
        // the current cell is the offending field's column, 1 for the product and 3 for the unit.
        if (c.column >= 0) {
            EXPECT_EQ(grid->currentRow(), 1);
            EXPECT_EQ(grid->currentColumn(), c.column);
        }
    }
    // The single booked case put 1 of the 18-byte product into A.
    EXPECT_EQ(stock(chinese9, "A"), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// The buttons follow the rights on "$发货"; the mode switch relabels the stores and the button.
TEST_F(FinishedStorePageTest, RightsAndModes) {
    // With only 浏览 the two booking buttons are disabled, while the query button Button38 and the
    // export button Button39 stay enabled.
    openAs({"浏览"});
    EXPECT_FALSE(control("Button37")->isEnabled());
    EXPECT_FALSE(control("Button40")->isEnabled());
    EXPECT_TRUE(control("Button38")->isEnabled());
    EXPECT_TRUE(control("Button39")->isEnabled());
    // The list filter shows its all-stores item first and then A and B, hence 3 items. The target
    // box starts on A, the first store.
    EXPECT_EQ(control<QComboBox>("ComboBox4")->itemText(0), "全部仓库");
    EXPECT_EQ(control<QComboBox>("ComboBox4")->count(), 3);
    EXPECT_EQ(control<QComboBox>("ComboBox3")->currentText(), "A");

    // isVisibleTo(page) asks whether the widget would show once the page does, so the check works
    // whatever the top window's state is.
    EXPECT_FALSE(control<QComboBox>("ComboBox2")->isVisibleTo(page));
    // Transfer mode shows the source box, relabels the target's label and the booking button, and
    // hides the issue button.
    control<QRadioButton>("RadioButton4")->click();
    EXPECT_TRUE(control<QComboBox>("ComboBox2")->isVisibleTo(page));
    EXPECT_EQ(control<QLabel>("Label3")->text(), "目的仓库：");
    EXPECT_EQ(control("Button37")->text(), "调拨");
    EXPECT_FALSE(control("Button40")->isVisibleTo(page));
    control<QRadioButton>("RadioButton3")->click();
    EXPECT_EQ(control<QLabel>("Label3")->text(), "仓库号：");
    EXPECT_TRUE(control("Button40")->isVisibleTo(page));

    // The stores chosen stay chosen when the page is shown again; a store deleted meanwhile
    // falls back to the first.
    chooseStores("B", "B");
    control<QComboBox>("ComboBox4")->setCurrentText("B");
    // Store C is added between two showings. ComboBox3 then counting 3 (A, B and C) shows that
    // pageShown reloads the store lists.
    office.exec("insert into CKSDTABLE(CKM) values('C')");
    page->pageShown();
    EXPECT_EQ(control<QComboBox>("ComboBox2")->currentText(), "B");
    EXPECT_EQ(control<QComboBox>("ComboBox3")->currentText(), "B");
    EXPECT_EQ(control<QComboBox>("ComboBox4")->currentText(), "B");
    EXPECT_EQ(control<QComboBox>("ComboBox3")->count(), 3);
    // With B deleted, the target falls back to A and the list filter falls back to its all-stores
    // item.
    office.exec("delete from CKSDTABLE where CKM = 'B'");
    page->pageShown();
    EXPECT_EQ(control<QComboBox>("ComboBox3")->currentText(), "A");
    EXPECT_EQ(control<QComboBox>("ComboBox4")->currentText(), "全部仓库");

    // These two buttons switch the voucher query between issue and receipt numbers, as the label
    // text shows.
    control<QRadioButton>("RadioButton7")->click();
    EXPECT_EQ(control<QLabel>("Label7")->text(), "出库单号");
    control<QRadioButton>("RadioButton6")->click();
    EXPECT_EQ(control<QLabel>("Label7")->text(), "入库单号");
}

// Typing: letters become capitals, Enter on a product opens the pick list under the cell, and a
// pick fills code, price and unit; Enter on a quantity writes the unit and the last column leads
// to the next row.
TEST_F(FinishedStorePageTest, TypingAndThePickList) {
    // Exactly one product code starts with the typed AB12345, so the pick list holds one item.
    office.exec("insert into bombiao(id, cpbh, qtft, zong) values(1, 'AB1234567890123', 10, 2)");
    for (const auto& [name, rate] :
         {std::pair{"xiaosoufei", "10"}, {"guanlifei", "5"}, {"caiwufei", "3"}, {"shuiwufei", "17"}})
        office.exec("insert into fuzuxinxi(name, text) values(:n, :t)", {{"n", name}, {"t", rate}});
    openAs();
    // The form is made the active window so key events reach the grid and the pick list as they
    // would for a user.
    QApplication::setActiveWindow(form.get());
    typeIntoCell(grid, 1, 1, "ab12345");
    auto* list = control<QListWidget>("ListBox7");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(grid->cell(1, 1), "AB12345");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("AB1234567890123 "));
    // The price is the second space-separated field of the item's text, and picking must copy
    // exactly that text into column 4.
    const QString price = list->item(0)->text().split(' ', Qt::SkipEmptyParts).value(1);
    // In page coordinates the list's top lies below the bottom edge of the edited cell, so it
    // opens under the cell.
    EXPECT_GT(list->y(), grid->mapTo(page, grid->cellRect(1, 1).bottomLeft()).y());
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid->cell(1, 1), "AB1234567890123");
    EXPECT_EQ(grid->cell(4, 1), price);
    EXPECT_EQ(grid->cell(3, 1), "个");

    // Entering a quantity moves the current cell on to column 3, the unit.
    typeIntoCell(grid, 2, 1, "3");
    EXPECT_EQ(grid->cell(2, 1), "3");
    EXPECT_EQ(grid->currentColumn(), 3);
    // Typing in the last column of the last row appends one row and moves to column 1 of it. The
    // grid then has EntryGrid.rows + 1 rows, with the new one at index EntryGrid.rows.
    typeIntoCell(grid, 4, grid->rowCount() - 1, "1");
    EXPECT_EQ(grid->rowCount(), FinishedStorePage::EntryGrid.rows + 1);
    EXPECT_EQ(grid->currentRow(), FinishedStorePage::EntryGrid.rows);
    EXPECT_EQ(grid->currentColumn(), 1);

    // An unknown code shows the not-found box once and leaves the pick list hidden.
    responder.onMessage("该产品不存在.", ui::Button::Ok).once();
    typeIntoCell(grid, 1, 2, "zz");
    EXPECT_FALSE(list->isVisible());
}

// The queries: the stock rows of the period with their total, and the voucher list written to
// temp.txt in GBK and opened with the desktop's handler.
TEST_F(FinishedStorePageTest, StockListAndVoucherReport) {
    // Two bookings: P1 and P2 into A, then P1 into B. That gives three stock rows, two of them for
    // P1.
    openAs();
    chooseStores("", "A");
    setRows({{"P1", "4", "个", "2.5"}, {"P2", "1", "件", "10"}});
    responder.onMessage("是否入库到", ui::Button::Yes);
    click("Button37");
    chooseStores("", "B");
    setRows({{"P1", "2", "个", "3"}});
    click("Button37");

    // Filtering on A gives its two rows. Row 0's total of 10.00 is 4 × 2.50.
    control<QComboBox>("ComboBox4")->setCurrentText("A");
    click("Button38");
    auto* result = control<grid::DataGrid>("DBGridEh3");
    ASSERT_TRUE(result->dataset() && result->dataset()->isOpen());
    ASSERT_EQ(result->dataset()->rowCount(), 2);
    EXPECT_EQ(result->model()->index(0, 4).data().toString(), "10.00");
    EXPECT_EQ(result->model()->index(0, 3).data().toString(), "2.50");
    // All stores combined with the product text P1 finds P1 in A and in B, again two rows.
    control<QComboBox>("ComboBox4")->setCurrentText("全部仓库");
    control<QLineEdit>("Edit7")->setText("P1");
    click("Button38");
    EXPECT_EQ(result->dataset()->rowCount(), 2);

    // With RadioButton6 the query becomes the receipt-voucher report. It writes temp.txt and hands
    // it to the recorder, which counts one opened document.
    control<QRadioButton>("RadioButton6")->click();
    control<QLineEdit>("Edit7")->clear();
    click("Button38");
    ASSERT_EQ(recorder.documents().size(), 1);
    // Reads temp.txt from the office folder as GBK lines and drops the single empty line that a
    // closing line break leaves.
    const auto report = [&] {
        QStringList lines = gbktextfile::readLines(office.office.path("temp.txt")).value_or(QStringList{});
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    const QStringList lines = report();
    ASSERT_GE(lines.size(), 9) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(0), "入库单查询");
    EXPECT_EQ(lines.at(1), "查询仓库号：全部仓库");
    EXPECT_EQ(lines.at(5),
              "出入库单号\t\t订单号\t\t产品号\t\t出入库数量\t单位\t单价\t出入库时间\t仓库号\t录入人");
    const QString today = testsql::value(office.data.IBTransaction3, "select CURRENT_DATE from rdb$database")
                              .toDate()
                              .toString("yyyyMMdd");
    // The first receipt line: P1, 4 at 2.50 into A by keeper. Its voucher number uses the database
    // date, while the booking time column is compared with the local date.
    EXPECT_EQ(lines.at(6), today + "0001\t\tP1\t4\t个\t2.50\t" + QDate::currentDate().toString("yyyy-MM-dd") +
                               "\tA\tkeeper");
    EXPECT_TRUE(lines.last().startsWith("查询时间："));

    control<QLineEdit>("Edit7")->setText(today + "0002");
    click("Button38");
    const QStringList one = report();
    EXPECT_EQ(one.at(1), "查询单号：" + today + "0002");
    EXPECT_EQ(one.size(), 6);
}

// 导出到Excel: without a listed stock there is no data; each filter of the save dialog writes its
// own format under the name typed without extension, all rows or only the selected ones, and each
// file reads back with the grid's texts (the workbook through the sheet library's reader).
TEST_F(FinishedStorePageTest, ExportsInEveryFormat) {
    openAs();
    // Before any query the result grid has no dataset, so export only shows the no-data box.
    responder.onMessage("无数据", ui::Button::Ok).once();
    click("Button39");

    responder.onMessage("是否入库到", ui::Button::Yes);
    chooseStores("", "A");
    setRows({{"P1", "4", "个", "2.5"}, {"P2", "1", "件", "10"}});
    click("Button37");
    chooseStores("", "B");
    setRows({{"P3", "2", "个", "3"}});
    click("Button37");
    // The query over all stores lists the three stock rows that every export writes.
    click("Button38");
    auto* result = control<grid::DataGrid>("DBGridEh3");
    ASSERT_EQ(result->dataset()->rowCount(), 3);

    QTemporaryDir dir;
    const QString base = dir.filePath("stock");
    const QString titles = "产品编号\t数量\t单位\t单价\t总价\t仓库号";
    // Filters 2 and 3 write GBK text and CSV, each starting with the column titles; 4 and 5 are
    // read as UTF-8 and only searched for a value. Filter 1, the workbook, is checked afterwards.
    const struct {
        int filter;
        const char* extension;
        QString expected; // a piece of the file's text
    } formats[] = {
        {2, ".txt", "P1\t4\t个\t2.50\t10.00\tA\t"},
        {3, ".csv", "P1,4,个,2.50,10.00,A,"},
        {4, ".htm", "2.50"},
        {5, ".rtf", "10.00"},
    };
    // Each export says where its file went.
    responder.onMessage("数据已导出到：", ui::Button::Ok);
    for (const auto& each : formats) {
        SCOPED_TRACE(each.extension);
        // The save dialog is answered with the base name and a filter index. The page adds that
        // filter's extension, and the box names the full path with native separators.
        responder.onFile("导出数据", base, each.filter).once();
        click("Button39");
        EXPECT_TRUE(responder.wasShown("数据已导出到：" + QDir::toNativeSeparators(base + each.extension)));
        QFile file(base + each.extension);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString text = each.filter <= 3 ? gbk::decode(bytes) : QString::fromUtf8(bytes);
        EXPECT_TRUE(text.contains(each.expected)) << text.left(400).toStdString();
        // P3 was booked into B, so every format must hold the rows of both stores.
        EXPECT_TRUE(text.contains("P3"));
        if (each.filter <= 3)
            EXPECT_TRUE(text.startsWith(each.filter == 2 ? titles : QString(titles).replace('\t', ',')))
                << text.left(80).toStdString();
    }

    responder.onFile("导出数据", base, 1).once();
    click("Button39");
    sheet::TemplateWorkbook workbook;
    // The workbook is opened through a copy path. Its numbers read back without the grid's
    // padding: 2.5 and 10 rather than 2.50 and 10.00.
    ASSERT_TRUE(workbook.open(base + ".xlsx", dir.filePath("copy.xlsx"))) << workbook.error().toStdString();
    EXPECT_EQ(workbook.cellText(1, 1), "产品编号");
    EXPECT_EQ(workbook.cellText(1, 10), "出库人");
    // Row order in the sheet is not fixed, so P1 is searched for among data rows 2 to 4. Row 5
    // must then be empty, so no extra row was written.
    int p1 = 0;
    for (int row = 2; row <= 4; ++row)
        if (workbook.cellText(row, 1) == "P1")
            p1 = row;
    ASSERT_GT(p1, 0);
    EXPECT_EQ(workbook.cellText(p1, 2), "4");
    EXPECT_EQ(workbook.cellText(p1, 4), "2.5");
    EXPECT_EQ(workbook.cellText(p1, 5), "10");
    EXPECT_EQ(workbook.cellText(p1, 6), "A");
    EXPECT_EQ(workbook.cellText(5, 1), "");

    // Two of the three rows selected: only they are written.
    result->selectionModel()->select(result->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Rows 0 and 2 end up selected, so the text export must hold exactly two product lines after
    // its title line.
    result->selectionModel()->select(result->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    responder.onFile("导出数据", dir.filePath("chosen"), 2).once();
    click("Button39");
    const QStringList lines = gbktextfile::readLines(dir.filePath("chosen.txt")).value_or(QStringList{});
    EXPECT_EQ(lines.filter(QRegularExpression("^P[0-9]\t")).size(), 2) << lines.join('\n').toStdString();
    // The full title line has ten fields, the six checked by startsWith above plus two time and
    // clerk pairs, which matches the ten workbook columns.
    EXPECT_EQ(lines.first(), titles + "\t最后入库时间\t入库人\t最后出库时间\t出库人");
}

} // namespace
