/*
 * Drives the label-printing dialog against a throw-away office database and folder, mostly through
 * its public calls and in two tests through typed keys. SetUp writes a three-column label
 * template, inserts three products and a two-line order, and commits them with commitRetaining, so
 * the one transaction stays open for the form built on it and for every helper. Each test then
 * sets rows or loads an order, prints with one printer kind, and checks the result in several
 * places: the CODEPRINT_TMP job rows, the label price stored in bombiao, the file at
 * tscFilePath(), the bytes a PrinterPipe received, and the boxes the Responder answered and
 * programs the Recorder saw started.
 */
#include "Attachment.h"
#include "BarcodeLabelDialog.h"
#include "Gbk.h"
#include "PrinterPipe.h"
#include "Recorder.h"
#include "Responder.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TestOffice.h"
#include "Transaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using labels::BarcodeLabelDialog;
using labels::LabelPrinter;
using labels::LabelRow;

namespace {

// The label form on a fresh office: three products, an order of two lines, the Zebra template
// in the office folder, boxes and program starts recorded.
class LabelFormTest : public ::testing::Test {
protected:
    // The template's first line is a //cols=3 setting, and its body uses the %BH%, %TM% and %QTY%
    // placeholders; the port test below compares the received bytes against exactly these lines
    // filled in.
    void SetUp() override {
        QFile layout(office.path("codemob.mob"));
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("//cols=3\r\n^XA\r\n^FD%BH%|%TM%|%QTY%^FS\r\n^XZ\r\n");
        layout.close();
        QDir(office.home()).mkpath("fr3_files");
        main.open(office.mainParams());
        transaction.start();
        product(1, "AB-00123", "手链");
        product(2, "AC-00200", "项链");
        product(3, "BA-00999", "耳环");
        db::Statement::executeImmediate(transaction,
                                        "insert into fuzuxinxi(name,text) values('tiaomaxishu','4')");
        // Quantity 3 in unit "DZ " (with its trailing space) at 24.0 is what the first test
        // expects back as 36 pieces at 2.00; the second line stays 2 at 5.50.
        orderLine("D2026-001", "AB-00123", 3, "DZ ", 24.0);
        orderLine("D2026-001", "AC-00200", 2, "PCS", 5.5);
        // commitRetaining makes the rows permanent but keeps this transaction open, since the form
        // below is built on it and every helper reads through it.
        transaction.commitRetaining();
        form = std::make_unique<BarcodeLabelDialog>(transaction);
        form->setZebraPause(0);
        form->show();
    }
    void TearDown() override {
        // The form is destroyed first, while the transaction it was given is still open, and only
        // then is any open work committed.
        form.reset();
        if (transaction.isActive())
            transaction.commit();
    }

    // The five fixed class, colour and finish values are the ones each line of the
    // LabelPrinter::Tsc file repeats after the name; beiyong12, the stored label price, is left
    // unset.
    void product(int id, const char* code, const char* name) {
        db::Statement insert(transaction,
                             "insert into bombiao(id,cpbh,mingc,dalei,zhilei,qise,duse,xiaoguo,zong,qtft) "
                             "values(:i,:c,:n,'A饰品','B合金','红','金','亮',2,1)");
        insert.setParams({{"i", id}, {"c", QString::fromUtf8(code)}, {"n", QString::fromUtf8(name)}});
        insert.execute();
    }
    // The order table's columns are bound as they stand: quantity goes into CPMC, unit into CPDW
    // and price into CPDJ.
    void orderLine(const char* order, const char* code, double quantity, const char* unit, double price) {
        db::Statement insert(transaction,
                             "insert into ORDERDTLTABLE(ID,CPID,CPMC,CPDW,CPDJ) values(:o,:c,:q,:u,:p)");
        insert.setParams({{"o", QString::fromUtf8(order)},
                          {"c", QString::fromUtf8(code)},
                          {"q", quantity},
                          {"u", QString::fromUtf8(unit)},
                          {"p", price}});
        insert.execute();
    }
    // -1 means the count returned no row at all, which no test expects.
    int jobRows(const QString& key) {
        db::Statement count(transaction, "select count(*) from CODEPRINT_TMP where JOBKEY=:k");
        count.setParam("k", key);
        count.execute();
        return count.next() ? count.value(0).toInt() : -1;
    }
    // The tests read an invalid QVariant, from a null column or a missing product, as no label
    // price stored.
    QVariant storedPrice(const char* code) {
        db::Statement select(transaction, "select beiyong12 from bombiao where cpbh=:c");
        select.setParam("c", QString::fromUtf8(code));
        select.execute();
        return select.next() ? select.value(0) : QVariant();
    }

    // Construction follows this order: main before the transaction that refers to it, the
    // Responder and Recorder before any form exists, and form last so it is destroyed first.
    TestOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
    db::Attachment main;
    db::Transaction transaction{main};
    std::unique_ptr<BarcodeLabelDialog> form;
};

// 3 DZ at 24.0 becomes 36 pieces at 2.00 (3 × 12 and 24 ÷ 12); 36 + 2 gives the 38 products, and
// 38 × 1.02 = 38.76 rounds to the 39 labels.
TEST_F(LabelFormTest, OrderLinesBecomeLabelRowsInPieces) {
    form->setOrderNumber("D2026-001");
    form->loadOrderLines();
    const QList<LabelRow> rows = form->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, "AB-00123");
    EXPECT_EQ(rows[0].price, "2.00");
    EXPECT_EQ(rows[0].quantity, "36");
    EXPECT_EQ(rows[1].price, "5.50");
    EXPECT_EQ(rows[1].quantity, "2");
    EXPECT_EQ(form->statusText(), QStringLiteral("总计产品数：38 需标签数：39个"));

    // A number typed to break out of its literal finds nothing and changes nothing.
    responder.onMessage(QStringLiteral("该订单不存在"), ui::Button::Ok);
    // The quote is taken as part of the order number, so no order is found, the box is shown, and
    // the rows fall back to one blank row instead of keeping the two loaded above.
    form->setOrderNumber("x' or '1'='1");
    form->loadOrderLines();
    EXPECT_TRUE(responder.wasShown(QStringLiteral("该订单不存在或订单内没有相应的物品！")));
    EXPECT_EQ(form->rows().size(), 1);
    EXPECT_TRUE(form->rows()[0].code.isEmpty());
}

// Label counts here follow quantity × 1.02 rounded half to even: 25 gives 25.5 and so 26, 75 gives
// 76.5 and so 76, 10 gives 10.2 and so 10.
TEST_F(LabelFormTest, StatusRoundsHalvesToEven) {
    struct Case {
        const char* quantity;
        const char* status;
    };
    const Case cases[] = {{"25", "总计产品数：25 需标签数：26个"},
                          {"75", "总计产品数：75 需标签数：76个"},
                          {"10", "总计产品数：10 需标签数：10个"}};
    for (const Case& c : cases) {
        form->setRows({{"AB-00123", "12.5", QString::fromUtf8(c.quantity)}});
        EXPECT_EQ(form->statusText(), QString::fromUtf8(c.status));
    }
    // A row without a code does not count.
    form->setRows({{"", "12.5", "40"}, {"AB-00123", "12.5", "25"}});
    EXPECT_EQ(form->statusText(), QStringLiteral("总计产品数：25 需标签数：26个"));
}

// Two rows under the job key 'other' are committed with commitRetaining so they already exist when
// this form prints.
TEST_F(LabelFormTest, LaserJobsOfTwoWorkstationsStaySeparate) {
    // Another workstation's job, waiting for its report host.
    for (int i = 0; i < 2; ++i) {
        db::Statement insert(transaction,
                             "insert into CODEPRINT_TMP(cpbh,dj,JOBKEY) values('BA-00999','9.9','other')");
        insert.execute();
    }
    transaction.commitRetaining();

    form->choosePrinter(LabelPrinter::Laser);
    form->setRows({{"AB-00123", "12.5", "5"}});
    form->printAllRows();
    // Quantity 5 gives five job rows under this form's key, one per label, while the other key
    // keeps its two.
    EXPECT_EQ(jobRows(form->jobKey()), 5);
    EXPECT_EQ(jobRows("other"), 2);
    ASSERT_EQ(recorder.programs().size(), 1);
    // The started program's first argument carries the whole request: report name, the select
    // limited to this form's JOBKEY, and the print type.
    const QString request = recorder.programs()[0].arguments.value(0);
    EXPECT_TRUE(request.contains(QStringLiteral("指定报表名=激光打条码.fr3;")));
    EXPECT_TRUE(
        request.contains(QStringLiteral("select * from CODEPRINT_TMP where JOBKEY='%1'").arg(form->jobKey())))
        << request.toStdString();
    EXPECT_TRUE(request.contains(QStringLiteral("打印类型=0;")));
    // A finished print clears the rows, leaving a first row with no code.
    EXPECT_TRUE(form->rows()[0].code.isEmpty());

    // The next print replaces this workstation's rows only.
    form->setRows({{"AC-00200", "3.0", "1"}});
    form->printAllRows();
    EXPECT_EQ(jobRows(form->jobKey()), 1);
    EXPECT_EQ(jobRows("other"), 2);
}

// Row 2's quantity 0 is refused before anything is written, so row 1's valid 15 is not stored
// either and no program starts.
TEST_F(LabelFormTest, EveryRowIsCheckedBeforeAnyPriceIsStored) {
    form->choosePrinter(LabelPrinter::General);
    responder.onMessage(QStringLiteral("行的数量或价格无效"), ui::Button::Ok);
    form->setRows({{"AB-00123", "15", "2"}, {"AC-00200", "8", "0"}});
    form->printAllRows();
    EXPECT_TRUE(responder.wasShown(QStringLiteral("第：2 行的数量或价格无效！请更正。")));
    EXPECT_FALSE(storedPrice("AB-00123").isValid());
    EXPECT_TRUE(recorder.programs().isEmpty());

    form->setRows({{"AB-00123", "15", "2"}, {"AC-00200", "8.5", "1"}});
    form->printAllRows();
    EXPECT_DOUBLE_EQ(storedPrice("AB-00123").toDouble(), 15);
    EXPECT_FALSE(storedPrice("AC-00200").isValid());
    // Once both rows pass, only AB-00123 has its typed price stored, and the job holds 2 + 1 = 3
    // rows, one per label.
    EXPECT_EQ(jobRows(form->jobKey()), 3);
}

// Each label is one CRLF-ended GBK line of code, name, the five fixed product fields and the price
// as typed, so quantity 2 writes AB-00123's line twice.
TEST_F(LabelFormTest, TscFileHasALinePerLabel) {
    form->choosePrinter(LabelPrinter::Tsc);
    form->setRows({{"AB-00123", "12.5", "2"}, {"BA-00999", "3.0", "1"}});
    form->printAllRows();
    QFile file(BarcodeLabelDialog::tscFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray line1 = gbk::encode(
        QStringLiteral("\"AB-00123\",\"手链\",\"A饰品\",\"B合金\",\"红\",\"金\",\"亮\",\"12.5\"\r\n"));
    const QByteArray line2 = gbk::encode(
        QStringLiteral("\"BA-00999\",\"耳环\",\"A饰品\",\"B合金\",\"红\",\"金\",\"亮\",\"3.0\"\r\n"));
    // Both sides are decoded before comparing so that a mismatch prints readable text rather than
    // raw bytes.
    EXPECT_EQ(gbk::decode(file.readAll()).toStdString(), gbk::decode(line1 + line1 + line2).toStdString());
    ASSERT_EQ(recorder.programs().size(), 1);
    // The one program started has a path ending in tagwriter and gets the file's absolute path as
    // its only argument.
    EXPECT_TRUE(recorder.programs()[0].path.endsWith("tagwriter"));
    EXPECT_EQ(recorder.programs()[0].arguments, QStringList{QFileInfo(file).absoluteFilePath()});
}

// A row whose code names no product prints nothing on the printers that fill the label from the
// product, says so and keeps every row; nothing is stored, queued or started.
TEST_F(LabelFormTest, ARowWithoutItsProductIsSaidAndKept) {
    for (const LabelPrinter kind : {LabelPrinter::Laser, LabelPrinter::Tsc}) {
        // SCOPED_TRACE tags every failure in the pass with the printer kind's number.
        SCOPED_TRACE(int(kind));
        form->choosePrinter(kind);
        responder.onMessage(QStringLiteral("行的产品编号 ZZ-9999 不存在"), ui::Button::Ok);
        form->setRows({{"AB-00123", "15", "2"}, {"ZZ-9999", "8", "1"}});
        form->printAllRows();
        EXPECT_TRUE(responder.wasShown(QStringLiteral("第：2 行的产品编号 ZZ-9999 不存在")));
        ASSERT_EQ(form->rows().size(), 2);
        EXPECT_EQ(form->rows()[1].code, "ZZ-9999") << "the row stays to be mended";
        EXPECT_FALSE(storedPrice("AB-00123").isValid());
        EXPECT_EQ(jobRows(form->jobKey()), 0);
        EXPECT_FALSE(QFile::exists(BarcodeLabelDialog::tscFilePath()));

        // 打印并删除首行 with the unknown row first: the row stays.
        form->setRows({{"ZZ-9999", "8", "1"}, {"AB-00123", "15", "2"}});
        // printAndRemoveFirstRow checks the code the same way, so an unknown code in row 1 stops
        // it and keeps that row.
        form->printAndRemoveFirstRow();
        EXPECT_TRUE(responder.wasShown(QStringLiteral("第：1 行的产品编号 ZZ-9999 不存在")));
        ASSERT_FALSE(form->rows().isEmpty());
        EXPECT_EQ(form->rows()[0].code, "ZZ-9999");
        EXPECT_TRUE(recorder.programs().isEmpty());
    }
    // unexpected() is checked across both printer kinds, so no box may have been shown without a
    // registered answer.
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(LabelFormTest, ZebraRowsGoToThePortOneJobEach) {
    PrinterPipe printer(office.path("lp0"));
    ASSERT_TRUE(printer.isOpen());
    QFile ini(office.path("omrane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // LPT1 in the office's omrane.ini names the PrinterPipe's path, so the form's writes arrive
    // where the test reads them.
    ini.write("[Printers]\nLPT1=" + printer.path().toUtf8() + "\n");
    ini.close();
    responder.onMessage(QStringLiteral("第：2 行的条码"), ui::Button::Ok);
    form->setRows({{"AB-00123", "12.5", "10"}, {"AB-0012X", "1.0", "1"}});
    form->printAllRows();
    // Only row 1's job reaches the port: 10 × 1.02 = 10.2 rounds to 10 labels, three a row gives
    // ceil(10 ÷ 3) = 4 for %QTY%; row 2's AB-0012X yields a barcode with a non-digit and is
    // refused with the box.
    EXPECT_EQ(printer.received().toStdString(),
              std::string("^XA\r\n^FDAB-00123|0020012301254|4^FS\r\n^XZ\r\n"));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("第：2 行的条码")));
}

// No printer at the port, or a port that is no printer device: 打印 says which path and keeps the
// rows, and nothing is created in the printer's place.
TEST_F(LabelFormTest, ZebraWithoutPrinterSaysThePortAndKeepsTheRows) {
    const QString plainFile = office.path("labels.txt");
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Two failing ports are tried: a path where nothing exists, and a plain empty file that is no
    // printer device.
    for (const QString& port : {office.path("lp0"), plainFile}) {
        QFile ini(office.path("omrane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Printers]\nLPT1=" + port.toUtf8() + "\n");
        ini.close();
        // Each pass registers an answer for one box carrying its own port's path.
        responder.onMessage(port, ui::Button::Ok).once();
        form->setRows({{"AB-00123", "12.5", "10"}, {"BA-00999", "3.0", "1"}});
        form->printAllRows();
        EXPECT_TRUE(responder.wasShown(port)) << port.toStdString();
        // Where the port is set, as the TSC printer's message says it.
        EXPECT_TRUE(responder.wasShown(QDir::toNativeSeparators(office.path("omrane.ini")) +
                                       QStringLiteral(" 中设置")));
        EXPECT_TRUE(responder.wasShown("[Printers]\nLPT1="));
        EXPECT_EQ(form->rows().size(), 2) << "the rows stay to print again";
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
    }
    EXPECT_FALSE(QFile::exists(office.path("lp0")));
    EXPECT_EQ(QFileInfo(plainFile).size(), 0);
}

// cell(0, 1) is column 0 of row 1, the code column; the lowercase keys typed appear there as
// capitals.
TEST_F(LabelFormTest, TooShortATypedCodeIsNotSearched) {
    auto* grid = form->findChild<grid::StringGrid*>("Stringgrid1");
    ASSERT_NE(grid, nullptr);
    form->activateWindow();
    // Key clicks go to the focus widget, so the form must be the active window before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();
    grid->selectCell(0, 1);
    auto type = [](const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    type("ab");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid->cell(0, 1), "AB");
    responder.onMessage(QStringLiteral("输入太少"), ui::Button::Ok);
    // Enter on just two characters shows the too-short box instead of searching.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(responder.wasShown(QStringLiteral("输入太少会导致搜索返回结果过多，请多输入几位关键字。")));

    // Four characters search by containment and show the codes.
    type("-00");
    // The cell now holds AB-00, and Enter searches by containment, showing ListBox1 with AB-00123
    // first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* list = form->findChild<QListWidget*>("ListBox1");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_GE(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "AB-00123");
}

// A code taken from the list with Enter leaves the cursor in that row's quantity cell, where the
// next digits go.
TEST_F(LabelFormTest, EnterInTheCodeListLeadsToTheQuantity) {
    auto* grid = form->findChild<grid::StringGrid*>("Stringgrid1");
    auto* list = form->findChild<QListWidget*>("ListBox1");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(list, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A fourth product, AB-00124, makes B-001 match at least two codes, so the list has more than
    // one item.
    product(4, "AB-00124", "戒指");
    grid->setFocus();
    grid->selectCell(0, 1);
    for (const char* c = "b-001"; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(list->isVisible());
    ASSERT_GE(list->count(), 2);
    // Down from the cell editor moves focus into the list, whose current item then becomes the
    // code taken.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), list);
    const QString chosen = list->currentItem()->text();

    QTest::keyClick(list, Qt::Key_Return);

    // After Enter the code sits in column 0 of row 1 and the cursor in column 2 of that row, so
    // the 5 typed and committed by Tab lands in cell(2, 1).
    EXPECT_EQ(grid->cell(0, 1), chosen);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
    QTest::keyClick(QApplication::focusWidget(), '5');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->cell(2, 1), "5");
}

// Another workstation stored a product's label price after this form read it: 打印 writes nothing
// over it, prints nothing and names the product with its price now; a price left as it was read is
// not written again. Once the form has said it, a second 打印 stores the price typed.
TEST_F(LabelFormTest, ALabelPriceStoredElsewhereIsNotWrittenOver) {
    // A second attachment on the same database acts as the other workstation; each helper commits
    // its own transaction so its change is visible to the form's.
    db::Attachment other;
    other.open(office.mainParams());
    const auto otherStores = [&](double price) {
        db::Transaction t(other);
        t.start();
        db::Statement update(t, "update bombiao set beiyong12=:p where cpbh='AB-00123'");
        update.setParam("p", price);
        update.execute();
        t.commit();
    };
    const auto storedNow = [&] {
        db::Transaction t(other);
        t.start();
        db::Statement select(t, "select beiyong12 from bombiao where cpbh='AB-00123'");
        select.execute();
        const double price = select.next() ? select.value(0).toDouble() : -1;
        t.commit();
        return price;
    };
    struct Case {
        const char* what;
        const char* typed;
        bool refused;
    };
    // Both passes store 15, read it into a fresh form, then store 18 elsewhere; typing 15 leaves
    // the price as read, so nothing is written and the print goes ahead, while typing 20 is
    // refused and its row kept.
    const Case cases[] = {
        {"the price read, left as it was", "15", false},
        {"a price typed over one stored elsewhere since", "20", true},
    };
    responder.onMessage(QStringLiteral("产品 AB-00123 的标签价格已被其他工作站改为 18"), ui::Button::No);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        otherStores(15);
        // A fresh form each pass makes takeListedCode read the 15 just stored as the row's price.
        form = std::make_unique<BarcodeLabelDialog>(transaction);
        form->choosePrinter(LabelPrinter::Laser);
        form->show();
        form->takeListedCode("AB-00123");
        ASSERT_EQ(form->rows().value(0).price, "15");
        otherStores(18);
        form->setRows({{"AB-00123", QString::fromUtf8(c.typed), "2"}});
        form->printAllRows();
        EXPECT_EQ(responder.wasShown(QStringLiteral("改为 18，本次打印没有写入任何数据。")), c.refused);
        EXPECT_DOUBLE_EQ(storedNow(), 18);
        EXPECT_EQ(form->rows().value(0).code.isEmpty(), !c.refused) << "a refused print keeps its rows";
    }
    // Only the first pass printed; the retry below prints the kept row of 20, which is now stored
    // over 18 because the form has already reported that price.
    EXPECT_EQ(recorder.programs().size(), 1) << "the refused print started nothing";
    form->printAllRows();
    EXPECT_DOUBLE_EQ(storedNow(), 20);
    EXPECT_EQ(recorder.programs().size(), 2);
    // The form's own price is no other workstation's: the next one typed is stored over it.
    form->setRows({{"AB-00123", "25", "1"}});
    form->printAllRows();
    EXPECT_DOUBLE_EQ(storedNow(), 25);
}

} // namespace
