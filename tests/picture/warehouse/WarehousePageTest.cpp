/*
 * Drives WarehousePage against a TestOffice main database through CatalogueDataModule. Each test
 * starts with supplier S1, parts P1 and P2, and a blue colour price for P1. ui::Responder answers
 * message boxes by their text, ui::Recorder captures launched programs, and NoticeBox holds the
 * last notice. Tests book receipts, returns and issues, then read figures back with plain SQL. The
 * page reads rights through a lambda, so a test may change them after attach.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include "Dataset.h"
#include "PageControls.h"
#include "Recorder.h"
#include "Responder.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/warehouse/PartsIssue.h"
#include "picture/warehouse/ReceiptEntryGrid.h"
#include "picture/warehouse/WarehousePage.h"
#include "picture/warehouse/WithheldTransferDialog.h"

using namespace picture;

namespace {

class WarehousePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.connectMain(office.mainParams());
        MaterialPageContext context;
        context.data = &data;
        context.loginName = [] { return QStringLiteral("张三"); };
        // Captures this rather than a copy, so each rights check sees the fixture's current value;
        // that is why setting pckxie after attach, and changing it inside a test, still takes
        // effect.
        context.rights = [this] { return rights; };
        page.attach(context);
        rights.pckxie = true;
        exec("insert into gysbiao(gysbn,gysgsm,xyed,wfk,ljjy) values('S1','供应商一',1000,0,0)");
        exec("insert into ljxinxib(ljbh,ljmc,kcdw,yans,bzjj,guig) values('P1','扣子','个','红',2,'10mm')");
        exec("insert into ljxinxib(ljbh,ljmc,kcdw,yans,bzjj) values('P2','链条','条','',1)");
        exec("insert into ljyanse(ljbh,yanse,jinjia) values('P1','蓝',2.5)");
        control<QLineEdit>(page, "Edit87")->setText("S1");
        // Clears the notice so every test compares only the notices its own steps raise.
        NoticeBox::instance()->ShowNotice(QString());
    }

    void exec(const QString& sql) { testsql::exec(data.IBTransaction1, sql); }
    double value(const QString& sql) {
        const QVariant v = testsql::value(data.IBTransaction1, sql);
        // Gives -1 when the query returns no value, so an absent row is not mistaken for a figure
        // of 0.
        return v.isValid() ? v.toDouble() : -1;
    }
    QString notice() const { return NoticeBox::instance()->text(); }

    // Fills the entry grid with rows of code, colour, unit, price and quantity.
    void enter(const QList<QStringList>& rows) {
        // setCell numbers data rows from 1, and clearRows leaves one empty data row, so row 1 is
        // filled directly and an empty row is added only for each later entry.
        ReceiptEntryGrid& grid = *control<ReceiptEntryGrid>(page, "StringGrid2");
        grid.clearRows();
        for (int r = 0; r < rows.size(); ++r) {
            if (r > 0)
                grid.addEmptyRow();
            for (int column = 0; column < rows[r].size(); ++column)
                grid.setCell(r + 1, column, rows[r][column]);
        }
    }

    TestOffice office;
    CatalogueDataModule data;
    ui::Responder responder;
    ui::Recorder recorder;
    picture::UserRights rights;
    WarehousePage page;
};

// With CheckBox18 checked, one booking is expected to launch reporthost once for receipt S11001.
// The row with no code is neither booked nor cleared, so it stays as the grid's only row with its
// quantity of 7.
TEST_F(WarehousePageTest, ReceiptBooksPrintsAndLeavesTheRowsWithoutCode) {
    responder.onMessage(QStringLiteral("确定进行合格配件入库？"), ui::Button::Yes);
    control<QCheckBox>(page, "CheckBox18")->setChecked(true);
    enter({{"P1", "红", "个", "2", "10"}, {"", "", "", "1", "7"}, {"P2", "", "条", "1", "4"}});

    ASSERT_TRUE(page.bookReceipt());
    EXPECT_EQ(notice(), QStringLiteral("入库完成！"));
    EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->dataRows(), 1);
    EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->cell(1, ReceiptEntryGrid::Quantity), "7");
    EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->horizontalHeaderItem(0)->text(),
              QStringLiteral("配件编号"));
    EXPECT_TRUE(control<QLineEdit>(page, "Edit41")->text().isEmpty());
    EXPECT_EQ(page.stockList().rowCount(), 2);
    // The supplier's unpaid figure goes from 0 to 2×10 + 1×4 = 24; the uncoded row adds nothing.
    EXPECT_EQ(value("select wfk from gysbiao where gysbn='S1'"), 24);
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_TRUE(recorder.programs().first().path.endsWith("reporthost"));
    EXPECT_EQ(
        recorder.programs().first().arguments,
        QStringList{QStringLiteral("指定报表名=入库单.fr3;视图条件=select * from ckrkb where rkdh='S11001';"
                                   "视图条件2=select * from gysbiao where gysbn='S1';打印组合=7;打印类型=0;"
                                   "单据流水号=1;")});

    // Designing the form launches the same report with conditions that can match no row (1<>1) and
    // print type 2 instead of 0.
    page.designReceiptForm();
    ASSERT_EQ(recorder.programs().size(), 2);
    EXPECT_EQ(recorder.programs().last().arguments,
              QStringList{QStringLiteral("指定报表名=入库单.fr3;视图条件=select * from ckrkb where 1<>1;"
                                         "视图条件2=select * from gysbiao where 1<>1;打印组合=7;打印类型=2;"
                                         "单据流水号=1;")});
}

// A receipt's quantity and price are typed positive (a return has its own command): a receipt of
// -10 lowered the stock from 100 to 90 with a receipt row of -10. Refused naming the row, the
// stock and the receipts as they were.
TEST_F(WarehousePageTest, NegativeOrHugeReceiptValuesAreRefusedByRow) {
    // A valid receipt of 100 first, so each refused case can be checked against a non-zero stock
    // and receipt count that must not move.
    responder.onMessage(QStringLiteral("确定进行合格配件入库？"), ui::Button::Yes);
    enter({{"P1", "红", "个", "2", "100"}});
    ASSERT_TRUE(page.bookReceipt());
    const double stock = value("select sum(shul) from ljckb where pjbh='P1'");
    const double receipts = value("select count(*) from ckrkb");
    const struct {
        const char* name;
        QStringList row;
        QString refusal;
    } cases[] = {
        {"negative quantity", {"P1", "红", "个", "2", "-10"}, "第1行的数量不能为负数（“-10”）。"},
        {"negative price", {"P1", "红", "个", "-2", "10"}, "第1行的单价不能为负数（“-2”）。"},
        {"huge quantity", {"P1", "红", "个", "2", "1e20"}, "第1行的数量“1e20”超出允许的范围"},
    };
    // One row per case, each built to fail on row 1, so every refusal names 第1行.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter({c.row});
        EXPECT_FALSE(page.bookReceipt());
        EXPECT_TRUE(notice().startsWith(c.refusal)) << notice().toStdString();
        EXPECT_EQ(value("select sum(shul) from ljckb where pjbh='P1'"), stock);
        EXPECT_EQ(value("select count(*) from ckrkb"), receipts);
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// Row 2 carries a colour of thirteen Chinese characters, and its failure message is answered Ok.
// Nothing from row 1 may remain either: no ckrkb or ljckb rows and the supplier's xyed still 1000.
// The grid keeps both rows with row 2 current, CheckBox18 is cleared and no report is launched.
TEST_F(WarehousePageTest, FailingRowKeepsTheGridAndNamesTheRow) {
    responder.onMessage(QStringLiteral("确定进行毛胚配件入库？"), ui::Button::Yes);
    responder.onMessage(QStringLiteral("第2行"), ui::Button::Ok);
    control<QCheckBox>(page, "CheckBox18")->setChecked(true);
    enter({{"P1", "红", "个", "2", "10"}, {"P2", "一二三四五六七八九十一二三", "条", "1", "4"}});

    EXPECT_FALSE(page.bookBlankReceipt());
    EXPECT_TRUE(responder.wasShown(QStringLiteral("第2行")));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
    EXPECT_FALSE(control<QCheckBox>(page, "CheckBox18")->isChecked());
    EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->dataRows(), 2);
    EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->currentGridRow(), 2);
    EXPECT_EQ(value("select count(*) from ckrkb"), 0);
    EXPECT_EQ(value("select count(*) from ljckb"), 0);
    EXPECT_EQ(value("select xyed from gysbiao where gysbn='S1'"), 1000);
    EXPECT_TRUE(recorder.programs().isEmpty());
}

// A blank receipt of 10 at 2 is booked first, so only blank stock (mpSHUL) exists and the parts
// stock (shul) is 0.
TEST_F(WarehousePageTest, ReturnTakesTheChosenKindAndReportsOnlyWhatItBooked) {
    responder.onMessage(QStringLiteral("确定进行毛胚配件入库？"), ui::Button::Yes);
    enter({{"P1", "红", "个", "2", "10"}});
    ASSERT_TRUE(page.bookBlankReceipt());

    // No to the return's question: the grid keeps its quantities as typed.
    responder.onMessage(QStringLiteral("您真的要把上述配件退回给供应商吗？"), ui::Button::No).once();
    enter({{"P1", "红", "个", "2", "3"}});
    NoticeBox::instance()->ShowNotice(QString());
    EXPECT_FALSE(page.bookReturn());
    EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->cell(1, ReceiptEntryGrid::Quantity), "3");
    EXPECT_TRUE(notice().isEmpty());

    // A return of parts where only blanks are in stock is refused.
    responder.onMessage(QStringLiteral("您真的要把上述配件退回给供应商吗？"), ui::Button::Yes);
    responder.onMessage(QStringLiteral("退货数量超过配件库存"), ui::Button::Ok);
    // Kind 0 draws on parts stock, which is 0 here, so the return of 3 is refused.
    control<QComboBox>(page, "ReturnKindBox")->setCurrentIndex(0);
    EXPECT_FALSE(page.bookReturn());
    EXPECT_NE(notice(), QStringLiteral("退货成功。"));

    // Kind 1 takes blanks: mpSHUL goes from 10 to 7, the supplier's unpaid goes from 20 to 20 −
    // 3×2 = 14, and receipt S11002 books −3.
    control<QComboBox>(page, "ReturnKindBox")->setCurrentIndex(1);
    EXPECT_TRUE(page.bookReturn());
    EXPECT_EQ(notice(), QStringLiteral("退货成功。"));
    EXPECT_EQ(value("select mpSHUL from ljckb where pjbh='P1'"), 7);
    EXPECT_EQ(value("select shul from ljckb where pjbh='P1'"), 0);
    EXPECT_EQ(value("select wfk from gysbiao where gysbn='S1'"), 14);
    EXPECT_EQ(value("select rksl from ckrkb where rkdh='S11002'"), -3);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// Each case starts from the same state (right granted, supplier S1, one valid row), then prepare
// breaks exactly one thing, so each notice is tied to one cause.
TEST_F(WarehousePageTest, RefusalsBookNothing) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> run;
        QString notice;
        int focusedRow; // 0: not checked
    };
    const QString noRight = QStringLiteral("您没有此权限！该操作被取消。");
    const Case cases[] = {
        {"no warehouse right", [this] { rights.pckxie = false; }, [this] { return page.bookReceipt(); },
         noRight, 0},
        {"no warehouse right, return", [this] { rights.pckxie = false; },
         [this] { return page.bookReturn(); }, noRight, 0},
        {"only row empty",
         [this] {
             enter({{"", "", "", "1", "1"}});
         },
         [this] { return page.bookReceipt(); }, QStringLiteral("请输入需入库的商品编号和数量。"), 0},
        {"only row empty, return", [this] { enter({{""}}); }, [this] { return page.bookReturn(); },
         QStringLiteral("请输入需退货的商品编号和数量。"), 0},
        {"no supplier for the return", [this] { control<QLineEdit>(page, "Edit87")->clear(); },
         [this] { return page.bookReturn(); }, QStringLiteral("请先选择要退货的供应商。"), 0},
        {"price not a number on row 2",
         [this] {
             enter({{"P1", "红", "个", "2", "1"}, {"P2", "", "条", "x", "1"}});
         },
         [this] { return page.bookReceipt(); }, QStringLiteral("入库数据中有错误，数量或价格有错误，请检查"),
         2},
        {"unknown supplier", [this] { control<QLineEdit>(page, "Edit87")->setText("S9"); },
         [this] { return page.bookReceipt(); },
         QStringLiteral("您所指定的供应商不存在，操作无法继续，请检查或先建立供应商信息"), 0},
    };
    responder.onMessage(QStringLiteral("确定进行合格配件入库？"), ui::Button::Yes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rights.pckxie = true;
        control<QLineEdit>(page, "Edit87")->setText("S1");
        enter({{"P1", "红", "个", "2", "1"}});
        c.prepare();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(notice(), c.notice);
        // focusedRow 2 checks that the grid moves to the row with the bad price.
        if (c.focusedRow)
            EXPECT_EQ(control<ReceiptEntryGrid>(page, "StringGrid2")->currentGridRow(), c.focusedRow);
        EXPECT_EQ(value("select count(*) from ckrkb"), 0);
    }
    // The last case leaves the supplier label red.
    EXPECT_TRUE(control<QLabel>(page, "SupplierLabel")->styleSheet().contains("red"));
}

// The applicant and the remarks take no more than their columns hold (GBK bytes, a Chinese
// character never cut in two) and say so; an applicant set longer from elsewhere stops the issue
// before anything is booked.
// The applicant box shows the nine characters its column holds; the withheld conversion's grid
// shows its last column whole.
TEST_F(WarehousePageTest, BoxesAndGridsShowWhatTheyHoldWhole) {
    auto* applicant = control<QComboBox>(page, "ComboBox17");
    const QString longest = QStringLiteral("申领人申领人申领人");
    // The box must be at least as wide as nine two-byte characters drawn in its own font.
    EXPECT_GE(applicant->minimumWidth(), applicant->fontMetrics().horizontalAdvance(longest));

    PartsIssue issue(data.IBDatabase1);
    WithheldTransferDialog form(issue);
    form.show();
    // Lets the shown dialog lay out before its header and viewport sizes are read.
    QCoreApplication::processEvents();
    auto* grid = form.findChild<QTableWidget*>("StringGrid1");
    ASSERT_NE(grid, nullptr);
    QHeaderView* header = grid->horizontalHeader();
    const int last = grid->columnCount() - 1;
    // The last column must end inside the viewport and be no narrower than its size hint, so it is
    // shown whole.
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), grid->viewport()->width());
    EXPECT_GE(header->sectionSize(last), header->sectionSizeHint(last));
}

// 预扣转存 refused because another workstation changed a withheld record meanwhile: the window
// reads the records again, the changed one as stored, the deduction typed for the other kept, so
// that 确定 converts them.
TEST_F(WarehousePageTest, AWithheldConversionRefusedReadsTheRecordsAgain) {
    // Two withheld records: id 1 has 10 in stock with 4 withheld (beiyong6), and id 2 has 5 with 2
    // withheld.
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,shul,danj,zong,beiyong6,ztai) "
         "values(1,'P1','扣子','个',10,2,20,4,'在库')");
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,shul,danj,zong,beiyong6,ztai) "
         "values(2,'P2','链条','条',5,1,5,2,'在库')");
    PartsIssue issue(data.IBDatabase1);
    WithheldTransferDialog form(issue);
    form.loadWithheldParts();
    auto* grid = form.findChild<QTableWidget*>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 2);
    // Types a deduction of 1 in column 5 for the second record before the other workstation's
    // change.
    grid->item(1, 5)->setText("1");
    // A second connection commits a change to id 1's withheld value from 4 to 3, so the rows the
    // form read earlier are stale.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    testsql::exec(other.IBTransaction1, "update ljckb set beiyong6=3 where id=1");

    responder.onMessage(QStringLiteral("是否进行库存预扣值抵扣？"), ui::Button::Yes);
    // The first transfer is refused and converts nothing. The form re-reads id 1 and shows 3 in
    // both columns 4 and 5, and keeps the 1 typed for id 2.
    form.transferWithheld();
    EXPECT_TRUE(notice().contains(QStringLiteral("已被其他工作站修改"))) << notice().toStdString();
    EXPECT_EQ(value("select beiyong6 from ljckb where id=2"), 2) << "nothing converted";
    EXPECT_EQ(grid->item(0, 4)->text(), "3");
    EXPECT_EQ(grid->item(0, 5)->text(), "3");
    EXPECT_EQ(grid->item(1, 5)->text(), "1") << "the typing stays";

    // The Yes answer registered earlier still applies. The second transfer converts the refreshed
    // values: id 1's stock goes 10 − 3 = 7 with nothing left withheld, and id 2 goes from 2 to 2 −
    // 1 = 1 withheld.
    form.transferWithheld();
    EXPECT_EQ(value("select shul from ljckb where id=1"), 7);
    EXPECT_EQ(value("select beiyong6 from ljckb where id=1"), 0);
    EXPECT_EQ(value("select beiyong6 from ljckb where id=2"), 1);
}

// The limits are GBK bytes: 18 for the applicant and 48 for each remark.
TEST_F(WarehousePageTest, OverLongInputIsRefusedAsItIsTyped) {
    auto* applicant = control<QComboBox>(page, "ComboBox17")->lineEdit();
    const struct {
        QLineEdit* edit;
        const char* field;
        int bytes;
    } edits[] = {{applicant, "申领人", 18},
                 {control<QLineEdit>(page, "Edit120"), "入库备注", 48},
                 {control<QLineEdit>(page, "Edit121"), "出库备注", 48}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.field);
        const QString said = QStringLiteral("%1最多允许%2个字符，一个汉字算两个字符。")
                                 .arg(QString::fromUtf8(e.field))
                                 .arg(e.bytes);
        e.edit->clear();
        NoticeBox::instance()->ShowNotice(QString());
        // Five keystrokes past the limit are dropped, and the notice names the field and its byte
        // count.
        QTest::keyClicks(e.edit, QString(e.bytes + 5, QChar('A')));
        EXPECT_EQ(e.edit->text(), QString(e.bytes, QChar('A')));
        EXPECT_EQ(notice(), said);

        e.edit->setText(QStringLiteral("A"));
        e.edit->end(false);
        // After one A, each committed 链 costs two bytes, so (bytes − 1) / 2 of them fit: 8 for 18
        // bytes (17 bytes used) and 23 for 48 (47 used); one more would overrun.
        for (int i = 0; i < e.bytes; ++i) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("链"));
            QCoreApplication::sendEvent(e.edit, &commit);
        }
        EXPECT_EQ(e.edit->text(), 'A' + QString((e.bytes - 1) / 2, QChar(u'链')));
    }

    // setEditText is not typing, so the 19 bytes go in unchecked; the issue must then refuse
    // before any ckckb row is written.
    control<QComboBox>(page, "ComboBox17")->setEditText(QString(19, QChar('B')));
    EXPECT_FALSE(page.issueItems());
    EXPECT_TRUE(notice().startsWith(QStringLiteral("申领人最多允许18个字符"))) << notice().toStdString();
    EXPECT_EQ(value("select count(*) from ckckb"), 0);
}

TEST_F(WarehousePageTest, EntryRowsFromThePartMaster) {
    ReceiptEntryGrid& grid = *control<ReceiptEntryGrid>(page, "StringGrid2");
    enter({{"P1"}});
    // Loading P1 from the master fills colour, unit, specification and the price, shown with four
    // decimals.
    ASSERT_TRUE(page.LoadPartIntoEntryRow(1));
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Colour), QStringLiteral("红"));
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Unit), QStringLiteral("个"));
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Price), "2.0000");
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Specification), "10mm");
    // The part's master colour comes first, followed by the colours listed for it in ljyanse.
    EXPECT_EQ(page.partColours("P1"), (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
    // The colour cell's drop-down offers the part's colours; picking one reloads the price.
    grid.setCurrentCell(0, ReceiptEntryGrid::Colour);
    // The model index counts rows from 0 while cell counts data rows from 1, so index row 0 is
    // cell row 1.
    grid.edit(grid.model()->index(0, ReceiptEntryGrid::Colour));
    auto* colours = grid.findChild<QComboBox*>("ComboBox1");
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->count(), 2);
    EXPECT_EQ(colours->currentText(), QStringLiteral("红"));
    // Picking 蓝 takes the colour's own price of 2.5 from ljyanse and moves the cursor to the price
    // column.
    emit colours->activated(1);
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Colour), QStringLiteral("蓝"));
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Price), "2.5000");
    EXPECT_EQ(grid.currentColumn(), ReceiptEntryGrid::Price);

    // Enter on the quantity works out the amount and opens the next row.
    grid.enterInCell(1, ReceiptEntryGrid::Quantity);
    EXPECT_EQ(notice(), QStringLiteral("请输入一个数量！"));
    grid.setCell(1, ReceiptEntryGrid::Quantity, "4");
    grid.enterInCell(1, ReceiptEntryGrid::Quantity);
    EXPECT_EQ(grid.cell(1, ReceiptEntryGrid::Amount), "10.00");
    EXPECT_EQ(grid.dataRows(), 2);
    EXPECT_EQ(grid.currentGridRow(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("配件编号(2）"));

    // P9 is not in the part master, so loading it is refused with a notice.
    grid.setCell(2, ReceiptEntryGrid::Code, "P9");
    EXPECT_FALSE(page.LoadPartIntoEntryRow(2));
    EXPECT_EQ(notice(), QStringLiteral("该编号不存在，无法入库，请先填写物料主档"));

    // Typing "p" in the code cell lists the parts beginning with "P"; Down picks the second,
    // Enter in the list takes it into the row.
    grid.setCurrentCell(1, ReceiptEntryGrid::Code);
    grid.edit(grid.model()->index(1, ReceiptEntryGrid::Code));
    auto* codeEditor = grid.findChild<QLineEdit*>();
    ASSERT_NE(codeEditor, nullptr);
    codeEditor->selectAll();
    // A lower-case p is shown as P, and both P1 and P2 begin with it, so the list holds two
    // entries.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p");
    QCoreApplication::sendEvent(codeEditor, &typed);
    EXPECT_EQ(codeEditor->text(), "P");
    EXPECT_EQ(control<QListWidget>(page, "ListBox4")->count(), 2);
    EXPECT_FALSE(control<QListWidget>(page, "ListBox4")->isHidden());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(codeEditor, &down);
    EXPECT_EQ(control<QListWidget>(page, "ListBox4")->currentRow(), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter in the list puts the chosen part into row 2 with its unit filled and hides the list.
    QCoreApplication::sendEvent(control<QListWidget>(page, "ListBox4"), &enter);
    EXPECT_EQ(grid.cell(2, ReceiptEntryGrid::Code), "P2");
    EXPECT_EQ(grid.cell(2, ReceiptEntryGrid::Unit), QStringLiteral("条"));
    EXPECT_TRUE(control<QListWidget>(page, "ListBox4")->isHidden());

    // removeEmptyRows drops the added empty row, and clearEntries leaves a single empty row with
    // the header back at (1）.
    grid.addEmptyRow();
    grid.removeEmptyRows();
    EXPECT_EQ(grid.dataRows(), 2);
    page.clearEntries();
    EXPECT_EQ(grid.dataRows(), 1);
    EXPECT_TRUE(grid.cell(1, ReceiptEntryGrid::Code).isEmpty());
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("配件编号(1）"));
}

} // namespace
