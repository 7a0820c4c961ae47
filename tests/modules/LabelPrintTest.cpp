/*
 * Tests labelprint.so by loading it with QLibrary, resolving showreport and calling it as a host
 * program does, with a GBK-encoded text argument and a Statement on the fixture's transaction. The
 * call blocks in the module's modal form, so call() first starts a QTimer that finds that form,
 * lets the test act on it, reads back the checked radio button's text and the code column of
 * Stringgrid1, and closes the form so the entry can return. SetUp writes a one-field ZPL layout
 * and commits a settings row and one order line before each test. stored() reads a single value
 * back on the same transaction.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Attachment.h"
#include "Gbk.h"
#include "Recorder.h"
#include "ReportModuleEntries.h"
#include "Responder.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

// Built from the compile-time OMRANE_BIN_DIR, so the module under test is the one from the build
// output.
const QString LabelPrint = QStringLiteral(OMRANE_BIN_DIR "/labelprint.so");

// What the caller's user saw in the label form before closing it with the close box.
struct Seen {
    QString printer;
    QStringList codes;
    // Stays -1 when the entry cannot be resolved, because call() then returns before invoking it.
    int result = -1;
};

// labelprint.so loaded as a program loads a module, called on a real main database with an order.
class LabelPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layout has a single ^FD field holding %TM% between ^XA and ^XZ; it is written before
        // the module is ever loaded.
        QFile layout(office.path("codemob.mob"));
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("^XA\r\n^FD%TM%^FS\r\n^XZ\r\n");
        layout.close();
        main.open(office.mainParams());
        transaction.start();
        db::Statement::executeImmediate(transaction,
                                        "insert into fuzuxinxi(name,text) values('tiaomaxishu','4')");
        db::Statement::executeImmediate(transaction, "insert into ORDERDTLTABLE(ID,CPID,CPMC,CPDW,CPDJ) "
                                                     "values('D2026-007','AB-00123',2,'DZ',24)");
        // commitRetaining makes the rows durable but keeps the transaction open, so call() can
        // still lend it to the module through a Statement.
        transaction.commitRetaining();
    }
    void TearDown() override {
        // Commits only if the transaction is still active, so one already ended is not committed a
        // second time.
        if (transaction.isActive())
            transaction.commit();
    }

    // act: what the user does in the form before it is closed.
    Seen call(const QString& text, const std::function<void(QDialog&)>& act = {}) {
        Seen seen;
        QLibrary module(LabelPrint);
        EXPECT_TRUE(module.load()) << module.errorString().toStdString();
        // resolve() returns null when the symbol is not exported, and in that case seen keeps its
        // defaults.
        auto entry = reinterpret_cast<ShowReportEntry>(module.resolve("showreport"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return seen;
        QTimer user;
        // The timer fires every 50 ms inside the module's modal loop and does nothing until a
        // visible modal QDialog is active.
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            // The timer is stopped before act runs, because act may spin the event loop
            // (qWaitForWindowActive does) and a further tick would start reading the form again.
            user.stop();
            if (act)
                act(*form);
            // If more than one radio button reports checked, the last one found wins.
            for (QRadioButton* button : form->findChildren<QRadioButton*>())
                if (button->isChecked())
                    seen.printer = button->text();
            auto* grid = form->findChild<grid::StringGrid*>("Stringgrid1");
            // Row 0 is skipped as the header. With no grid the loop never runs and codes stays
            // empty, while an empty first row gives {""}.
            for (int row = 1; grid && row < grid->rowCount(); ++row)
                seen.codes.append(grid->cell(0, row));
            // Closing the form ends its modal loop, which lets entry return its result.
            form->close();
        });
        // Started before the call because entry does not return until the form is closed.
        user.start(50);
        db::Statement statement(transaction);
        const QByteArray argument = gbk::encode(text);
        // Only the third argument varies between calls. The Statement is passed last, so the
        // module reads the rows this transaction has committed.
        seen.result = entry(nullptr, "rir", argument.constData(), "rir", "rir", nullptr, &statement);
        return seen;
    }

    QVariant stored(const QString& sql) {
        db::Statement select(transaction, sql);
        select.execute();
        const QVariant value = select.next() ? select.value(0) : QVariant();
        select.close();
        // Committing retaining after each read keeps the transaction open for later reads and for
        // TearDown.
        transaction.commitRetaining();
        return value;
    }

    // Members are built in order, so main exists before transaction is constructed from it, and
    // the transaction is destroyed first. responder and recorder are read by the tests through
    // shown() and programs().
    TestOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
    db::Attachment main;
    db::Transaction transaction{main};
};

// Neither text is an order number, so the grid's first data row stays empty. Only the checked
// printer differs: the TSC radio button for "TSC", the generic one otherwise.
TEST_F(LabelPrintTest, PrinterWordsChooseThePrinterWithoutLookingForAnOrder) {
    const Seen tsc = call(QStringLiteral("TSC"));
    EXPECT_EQ(tsc.printer, QStringLiteral("TSC条码机"));
    EXPECT_EQ(tsc.codes, QStringList{""});
    EXPECT_EQ(tsc.result, 2);
    EXPECT_TRUE(responder.shown().isEmpty());

    const Seen none = call(QStringLiteral("rir"));
    EXPECT_EQ(none.printer, QStringLiteral("通用条码机"));
    EXPECT_EQ(none.codes, QStringList{""});
    EXPECT_EQ(none.result, 2);
}

TEST_F(LabelPrintTest, AnOrderNumberLoadsItsLinesOnTheCallersTransaction) {
    // The order line inserted in SetUp is found on the lent transaction, and its product code
    // fills the first row.
    const Seen order = call(QStringLiteral("D2026-007"));
    EXPECT_EQ(order.printer, QStringLiteral("通用条码机"));
    EXPECT_EQ(order.codes, QStringList{"AB-00123"});
    EXPECT_EQ(order.result, 2);
    EXPECT_TRUE(responder.shown().isEmpty());
}

// What the module's build of the label form does differently from the catalogue's: no lookup
// while a code is typed (the list comes with Enter, by containment, and takes the focus), the
// label price always worked out by the formula (the product's stored last price is not read), and
// a print stores no price back into the product.
TEST_F(LabelPrintTest, TheModulesFormLooksUpOnEnterPricesByFormulaAndStoresNoPrice) {
    // Both codes contain "B-0012", and each row stores 99 in beiyong12, the value the form must
    // neither show nor overwrite.
    for (const char* code : {"AB-00123", "AB-00124"})
        db::Statement::executeImmediate(
            transaction, QStringLiteral("insert into bombiao(id,cpbh,mingc,zong,qtft,beiyong12) "
                                        "values(gen_id(NEWID,1),'%1','手链',2,1,99)")
                             .arg(QString::fromLatin1(code)));
    transaction.commitRetaining();
    bool listWhileTyping = true;
    bool listAfterEnter = false;
    QStringList listed;
    QString price;
    call(QStringLiteral("rir"), [&](QDialog& form) {
        auto* grid = form.findChild<grid::StringGrid*>("Stringgrid1");
        auto* list = form.findChild<QListWidget*>("ListBox1");
        ASSERT_TRUE(grid && list);
        // The form is made the active window first so that the key clicks reach the grid through
        // focusWidget().
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        grid->selectCell(0, 1);
        // The text is typed in lower case, yet the test expects both upper-case codes to be listed
        // after Enter.
        for (const char* c = "b-0012"; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        // Read while typing has finished but before Enter; it must still be false.
        listWhileTyping = list->isVisible();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The list must be both visible and holding the focus; a visible list without the focus
        // fails this check.
        listAfterEnter = list->isVisible() && QApplication::focusWidget() == list;
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // Choosing the first row with Enter fills the grid row, and the price in column 1 is read
        // before it is overwritten with 15.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Return);
        price = grid->cell(1, 1);
        grid->setCell(1, 1, "15");
        grid->setCell(2, 1, "1");
        // Button2 prints with price 15 and quantity 1; recorder.programs() must then hold exactly
        // one program.
        form.findChild<QPushButton*>("Button2")->click();
    });
    EXPECT_FALSE(listWhileTyping);
    EXPECT_TRUE(listAfterEnter);
    EXPECT_TRUE(listed.contains("AB-00123") && listed.contains("AB-00124")) << listed.join(',').toStdString();
    EXPECT_FALSE(price.isEmpty());
    EXPECT_NE(price.toDouble(), 99) << "the stored last price is not read";
    EXPECT_EQ(recorder.programs().size(), 1) << "the labels were printed";
    // Both rows still hold 99 after the print, including AB-00124, which was never chosen.
    EXPECT_DOUBLE_EQ(stored("select beiyong12 from bombiao where cpbh='AB-00123'").toDouble(), 99);
    EXPECT_DOUBLE_EQ(stored("select beiyong12 from bombiao where cpbh='AB-00124'").toDouble(), 99);
}

} // namespace
