/*
 * Tests the warehouse page's multi-item issue, which runs multiout.so after SetUp copies it into
 * the office folder. SetUp connects the data module to the office's main database, attaches the
 * page with a login name and one right, sets the applicant in ComboBox17 and clears the notice
 * box. issue() schedules a lambda that polls for the visible TForm1 dialog while issueItems
 * blocks, hands the dialog to the test and closes it if it is still open. The tests then check
 * issueItems' result, the notice text and the rows in ljckb and ckckb, read through exec and value
 * on IBTransaction1.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "PartsStock.h"
#include "Responder.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/warehouse/PartsIssue.h"
#include "picture/warehouse/WarehousePage.h"

using namespace picture;

namespace {

const QString MultiOut = QStringLiteral(OMRANE_BIN_DIR "/multiout.so");

// The multi-item issue of the warehouse page through multiout.so, loaded from the office folder
// as the program loads it; the dialog is driven by its controls' names as a user would use it.
class MultiOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page loads the module from the office folder, so the copy has to exist before any
        // issue.
        ASSERT_TRUE(QFile::copy(MultiOut, office.path("multiout.so")));
        data.connectMain(office.mainParams());
        MaterialPageContext context;
        context.data = &data;
        // The login name ends up as ckz in ckckb and the applicant "李四" as slbm, as the first test
        // checks.
        context.loginName = [] { return QStringLiteral("张三"); };
        context.rights = [] {
            UserRights rights;
            // Only pckxie is set in the rights.
            rights.pckxie = true;
            return rights;
        };
        page.attach(context);
        page.findChild<QComboBox*>("ComboBox17")->setEditText(QStringLiteral("李四"));
        // Cleared so that notice() returns only the text the issue under test shows.
        NoticeBox::instance()->ShowNotice(QString());
    }

    // Rows and checks on the main transaction, committed as the program commits its own.
    void exec(const QString& sql) {
        db::Statement statement(data.IBTransaction1, sql);
        statement.execute();
        // Committed so the rows are visible to the dialog and the issue.
        data.IBTransaction1.commitRetaining();
    }
    double value(const QString& sql) {
        db::Statement statement(data.IBTransaction1, sql);
        statement.execute();
        // Returns -1 when there is no row, which a check expecting 0 or a stock value will not
        // mistake for a real value.
        return statement.next() ? statement.value(0).toDouble() : -1;
    }
    QString notice() const { return NoticeBox::instance()->text(); }
    QString bookedNumber() {
        db::Statement statement(data.IBTransaction1, "select max(ckdh) from ckckb");
        statement.execute();
        // max(ckdh) takes the highest slip number; the tests expect a yyyyMMdd date followed by a
        // four-digit serial.
        return statement.next() ? statement.value(0).toString().trimmed() : QString();
    }

    // Runs the issue; user works the dialog once it shows, then anything still open is closed.
    bool issue(const std::function<void(QDialog&)>& user, int kind = QualifiedParts) {
        bool ran = false;
        std::function<void()> look;
        // First run at zero delay, then every 10 ms, inside the event loop that issueItems enters
        // while the dialog is open.
        look = [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window);
                    dialog && dialog->isVisible() && dialog->objectName() == "TForm1") {
                    ran = true;
                    user(*dialog);
                    // The test's own actions may already have closed the dialog, for example
                    // through Button1.
                    if (dialog->isVisible())
                        dialog->close();
                    return;
                }
            QTimer::singleShot(10, look);
        };
        QTimer::singleShot(0, look);
        const bool booked = page.issueItems(kind);
        EXPECT_TRUE(ran) << "the dialog did not show";
        return booked;
    }

    static grid::StringGrid& gridOf(QDialog& dialog) {
        return *dialog.findChild<grid::StringGrid*>("StringGrid1");
    }
    // Return is sent after the text is set, so the grid's Enter handling (filling rows, moving the
    // cursor, checking stock) runs as it does for a typed entry.
    static void enter(grid::StringGrid& grid, int column, int row, const QString& text) {
        grid.selectCell(column, row);
        grid.setCell(column, row, text);
        QTest::keyClick(&grid, Qt::Key_Return);
    }
    static void click(QDialog& dialog, const char* name) { dialog.findChild<QPushButton*>(name)->click(); }

    TestOffice office;
    CatalogueDataModule data;
    ui::Responder responder;
    WarehousePage page;
};

TEST_F(MultiOutTest, TwoColourRecordsFillTwoRowsAndAreIssued) {
    // Two records of part P1 that differ only in colour (BLGDD), with 5 and 3 in stock.
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(1,'P1','扣子','个','红',5,2)");
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(2,'P1','扣子','个','蓝',3,2)");
    responder.onMessage(QStringLiteral("确认要把这些配件出库吗？"), ui::Button::Yes);
    QStringList rows;
    const bool booked = issue([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("配件出库"));
        grid::StringGrid& grid = gridOf(dialog);
        // Entering P1 fills one row per colour record, with stock in column 3 and colour in column
        // 4.
        enter(grid, 0, 1, "P1");
        for (int row = 1; row <= 2; ++row)
            rows << grid.cell(0, row) + '|' + grid.cell(3, row) + '|' + grid.cell(4, row);
        EXPECT_EQ(grid.currentColumn(), 5) << "the cursor goes to the quantity";
        // 2 is within the stock of 5, so Enter moves the cursor to the next code. Row 2's quantity
        // of 3 is set without Enter.
        enter(grid, 5, 1, "2");
        EXPECT_EQ(grid.currentColumn(), 0) << "a quantity within the stock moves on to the next code";
        grid.setCell(5, 2, "3");
        click(dialog, "Button1");
    });
    EXPECT_EQ(rows, (QStringList{QStringLiteral("P1|5|红"), QStringLiteral("P1|3|蓝")}));
    EXPECT_TRUE(booked);
    EXPECT_EQ(notice(), QStringLiteral("出库完毕！本单出库：2 款。单号：") + bookedNumber());
    // Record 1 keeps 5 − 2 = 3. Record 2 is issued down to 0 and its row is gone. Both items share
    // one slip number.
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where id=1"), 3);
    EXPECT_DOUBLE_EQ(value("select count(*) from ljckb where id=2"), 0);
    EXPECT_DOUBLE_EQ(value("select count(distinct ckdh) from ckckb"), 1);
    EXPECT_DOUBLE_EQ(value("select count(*) from ckckb where slbm='李四' and ckz='张三' and yclldh='p'"), 2);
}

// The lookup under the code cell lists each part once, however many colour records it has.
TEST_F(MultiOutTest, TheCodeLookupListsEachPartOnce) {
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(1,'P1','扣子','个','红',5,2)");
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(2,'P1','扣子','个','蓝',3,2)");
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(3,'P2','珠子','个','红',4,1)");
    QStringList listed;
    issue([&](QDialog& dialog) {
        grid::StringGrid& grid = gridOf(dialog);
        grid.selectCell(0, 1);
        grid.setFocus();
        // A single key in the code cell opens the lookup: three records but two distinct codes.
        QTest::keyClick(&grid, 'P');
        auto* lookup = dialog.findChild<QListWidget*>();
        ASSERT_NE(lookup, nullptr);
        for (int i = 0; i < lookup->count(); ++i)
            listed << lookup->item(i)->text();
    });
    EXPECT_EQ(listed, (QStringList{"P1", "P2"}));
}

TEST_F(MultiOutTest, ProductsSharingAPartSumIntoOneRow) {
    // Two records of P1 with 20 and 5 blanks (mpSHUL), 25 in all, which column 3 of the summed row
    // shows.
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,mpSHUL,danj) values(1,'P1','扣子','个','',1,20,2)");
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,mpSHUL,danj) values(2,'P1','扣子','个','',1,5,2)");
    // Product C1 uses 2 of P1 and C2 uses 3.
    exec("insert into pjyyb(id,cpbh,pjbh,pjmc,danwei,yanse,shul) values(1,'C1','P1','扣子','个','',2)");
    exec("insert into pjyyb(id,cpbh,pjbh,pjmc,danwei,yanse,shul) values(2,'C2','P1','扣子','个','',3)");
    // once() lets the first answer, 2, be used only once, so the prompt for C1 gets 2 and the
    // prompt for C2 gets 1.
    responder.onInput(QStringLiteral("请输入数量"), "2").once().onInput(QStringLiteral("请输入数量"), "1");
    responder.onMessage(QStringLiteral("确认要把这些毛胚出库吗？"), ui::Button::Yes);
    QStringList row;
    issue(
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("毛胚出库"));
            // Button6 shows GroupBox1; Button7 adds Edit1's product to CheckListBox1, and Button9
            // hides the panel and fills the grid.
            click(dialog, "Button6");
            auto* panel = dialog.findChild<QGroupBox*>("GroupBox1");
            EXPECT_TRUE(panel->isVisible());
            // The window grows beside the panel: every column of the grid stays in sight.
            QCoreApplication::processEvents();
            EXPECT_FALSE(gridOf(dialog).horizontalScrollBar()->isVisible());
            auto* edit = dialog.findChild<QLineEdit*>("Edit1");
            for (const char* product : {"C1", "C2"}) {
                edit->setText(product);
                click(dialog, "Button7");
            }
            EXPECT_EQ(dialog.findChild<QListWidget*>("CheckListBox1")->count(), 2);
            click(dialog, "Button9");
            EXPECT_FALSE(panel->isVisible());
            grid::StringGrid& grid = gridOf(dialog);
            for (int column = 0; column < 6; ++column)
                row << grid.cell(column, 1);
            EXPECT_TRUE(grid.cell(0, 2).isEmpty()) << "one row for the shared part";
            click(dialog, "Button1");
        },
        Blanks);
    // Blanks: 2 x 2 + 3 x 1 of the 25 blanks of the part's records.
    EXPECT_EQ(row, (QStringList{"P1", QStringLiteral("扣子"), QStringLiteral("个"), "25", "", "7"}));
    EXPECT_DOUBLE_EQ(value("select cksl from ckckb"), 7);
    // 20 − 7 = 13, so the whole quantity comes out of record 1.
    EXPECT_DOUBLE_EQ(value("select mpshul from ljckb where id=1"), 13);
}

TEST_F(MultiOutTest, QuantityAboveStockIsRefusedOnEnterAndByIssue) {
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(1,'P1','扣子','个','',3,2)");
    responder.onMessage(QStringLiteral("库存数量不足，请适当减少出库数量！"), ui::Button::Ok)
        .onMessage(QStringLiteral("确认要把这些配件出库吗？"), ui::Button::Yes)
        .onMessage(QStringLiteral("行出库数量大于库存"), ui::Button::Ok);
    bool stillOpen = false;
    const bool booked = issue([&](QDialog& dialog) {
        grid::StringGrid& grid = gridOf(dialog);
        enter(grid, 0, 1, "P1");
        // 5 is above the stock of 3: Enter warns and keeps the cursor on row 1, column 5, and
        // Button1 then refuses with a row message and leaves the dialog open.
        enter(grid, 5, 1, "5");
        EXPECT_EQ(grid.currentRow(), 1);
        EXPECT_EQ(grid.currentColumn(), 5);
        click(dialog, "Button1");
        stillOpen = dialog.isVisible();
    });
    EXPECT_TRUE(responder.wasShown(QStringLiteral("库存数量不足，请适当减少出库数量！")));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("第：1 行出库数量大于库存。")));
    EXPECT_TRUE(stillOpen);
    // issue() closes the dialog that stayed open, and nothing is booked.
    EXPECT_FALSE(booked);
    EXPECT_DOUBLE_EQ(value("select count(*) from ckckb"), 0);
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where id=1"), 3);
}

TEST_F(MultiOutTest, CloseBoxBooksNothingAndAnEmptyApplicantIsRefusedFirst) {
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(1,'P1','扣子','个','',3,2)");
    const bool booked = issue([&](QDialog& dialog) {
        grid::StringGrid& grid = gridOf(dialog);
        enter(grid, 0, 1, "P1");
        grid.setCell(5, 1, "1");
        // Closing the dialog with the close box after filling a valid row books nothing and leaves
        // the stock as it was.
        dialog.close();
    });
    EXPECT_FALSE(booked);
    EXPECT_DOUBLE_EQ(value("select count(*) from ckckb"), 0);
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where id=1"), 3);
    // The number drawn for the slip stays in Edit41, and the next issue takes it: a box closed
    // uses none up.
    const QString drawn = page.findChild<QLineEdit*>("Edit41")->text();
    // The drawn number is today's date with serial 0001, and the next issue books under that same
    // number.
    EXPECT_EQ(drawn, QDate::currentDate().toString("yyyyMMdd") + "0001");
    responder.onMessage(QStringLiteral("确认要把这些配件出库吗？"), ui::Button::Yes);
    EXPECT_TRUE(issue([&](QDialog& dialog) {
        grid::StringGrid& grid = gridOf(dialog);
        enter(grid, 0, 1, "P1");
        grid.setCell(5, 1, "1");
        click(dialog, "Button1");
    }));
    EXPECT_EQ(bookedNumber(), drawn);

    // With an empty applicant issueItems returns false before any dialog shows, so it is called
    // directly instead of through issue().
    page.findChild<QComboBox*>("ComboBox17")->setEditText(QString());
    EXPECT_FALSE(page.issueItems());
    EXPECT_EQ(notice(), PartsIssue::NoApplicantText);
}

// 打印并出库 on a workstation without a printer: the slip goes to the office's pdf folder, the user
// is told that there is no printer and where the file is, and the list is issued as usual.
TEST_F(MultiOutTest, PrintWithoutPrinterSaysWhereThePdfIs) {
    // Skipped when a default printer exists, since the PDF path is then not taken.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here; the PDF stand-in is not used";
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj) values(1,'P1','扣子','个','',3,2)");
    responder.onMessage(QStringLiteral("没有安装打印机"), ui::Button::Ok);
    const bool booked = issue([&](QDialog& dialog) {
        grid::StringGrid& grid = gridOf(dialog);
        enter(grid, 0, 1, "P1");
        grid.setCell(5, 1, "1");
        // Button4 prints the slip and issues the list in one step.
        click(dialog, "Button4");
    });
    EXPECT_TRUE(booked);
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where id=1"), 2);
    const QStringList pdfs = QDir(office.path("pdf")).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << "the slip is kept in the office's pdf folder";
    // The notice is matched by the path in native separators.
    const QString pdf = QDir(office.path("pdf")).absoluteFilePath(pdfs.first());
    EXPECT_TRUE(responder.wasShown(QDir::toNativeSeparators(pdf))) << "the notice names the file";
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();

    // The slip and the closing notice carry the number the issue was booked under.
    const QString number = bookedNumber();
    ASSERT_EQ(number, QDate::currentDate().toString("yyyyMMdd") + "0001");
    QProcess pdftotext;
    // Needs pdftotext on the PATH and allows 30 s for it.
    pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString slip = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(slip.contains(QStringLiteral("单号：") + number)) << slip.toStdString();
    EXPECT_EQ(notice(), QStringLiteral("出库完毕！本单出库：1 款。单号：") + number);
}

// A stock record deleted on the warehouse page (marked "出库" / "删除", its row kept) is out of
// stock: the stock list, the dialog's lookup and the issue all pass it by.
TEST_F(MultiOutTest, ARecordMarkedDeletedIsNeitherListedNorOfferedNorIssued) {
    // Two records in stock. markDeleted(1) marks record 1 while keeping its row, which must hide
    // it from the list, the lookup and the issue.
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj,rksj,ztai) "
         "values(1,'D4004','扣子','个','金',20,2,current_date,'在库')");
    exec("insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,danj,rksj,ztai) "
         "values(2,'D4005','扣子','个','金',3,2,current_date,'在库')");
    ASSERT_TRUE(stock::PartsStock(data.IBDatabase1).markDeleted(1));
    // Registered as the answer for the message the test expects when the deleted code is entered.
    responder.onMessage(QStringLiteral("仓库查无此货"), ui::Button::Ok);
    data.IBTransaction1.commitRetaining();

    page.findChild<QCheckBox*>("CheckBox17")->setChecked(false); // every warehouse
    page.ActivateWarehousePage();
    QStringList listed;
    for (int row = 0; row < page.stockList().rowCount(); ++row)
        listed << page.stockList().value(row, "pjbh").toString().trimmed();
    EXPECT_EQ(listed, QStringList{"D4005"});

    QStringList offered;
    QString stockShown;
    issue([&](QDialog& dialog) {
        grid::StringGrid& grid = gridOf(dialog);
        grid.selectCell(0, 1);
        grid.setFocus();
        QTest::keyClick(&grid, 'D');
        if (auto* lookup = dialog.findChild<QListWidget*>()) {
            for (int i = 0; i < lookup->count(); ++i)
                offered << lookup->item(i)->text();
            lookup->hide();
        }
        // Entering the deleted code brings no stock into column 3.
        enter(grid, 0, 1, "D4004");
        stockShown = grid.cell(3, 1);
    });
    EXPECT_EQ(offered, QStringList{"D4005"});
    EXPECT_TRUE(stockShown.isEmpty()) << stockShown.toStdString();

    // An item listed before the record was deleted finds no stock when it is booked.
    IssueHeader header;
    header.number = "202603050001";
    header.applicant = QStringLiteral("李四");
    header.date = QDate::currentDate();
    // Booked directly through PartsIssue with an item parsed for D4004, as if the item had been
    // listed before the deletion. summary.booked is 0 and the stock stays at 20.
    const IssueSummary summary =
        PartsIssue(data.IBDatabase1).issueAll(header, parseStockOutItems(QStringLiteral("D4004;金^5@")));
    EXPECT_EQ(summary.booked, 0);
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where id=1"), 20);
    EXPECT_DOUBLE_EQ(value("select count(*) from ckckb"), 0);
}

} // namespace
