#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLibrary>
#include <QRadioButton>
#include <QTimer>

#include "Attachment.h"
#include "Gbk.h"
#include "ReportModuleEntries.h"
#include "Responder.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

const QString LabelPrint = QStringLiteral(OMRANE_BIN_DIR "/labelprint.so");

// What the caller's user saw in the label form before closing it with the close box.
struct Seen {
    QString printer;
    QStringList codes;
    int result = -1;
};

// labelprint.so loaded as a program loads a module, called on a real main database with an order.
class LabelPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile layout(office.path("codemob.mob"));
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("^XA\r\n^FD%TM%^FS\r\n^XZ\r\n");
        layout.close();
        main.open(office.mainParams());
        transaction.start();
        db::Statement::executeImmediate(transaction, "insert into fuzuxinxi(name,text) values('tiaomaxishu','4')");
        db::Statement::executeImmediate(transaction, "insert into ORDERDTLTABLE(ID,CPID,CPMC,CPDW,CPDJ) "
                                                     "values('D2026-007','AB-00123',2,'DZ',24)");
        transaction.commitRetaining();
    }
    void TearDown() override {
        if (transaction.isActive())
            transaction.commit();
    }

    Seen call(const QString& text) {
        Seen seen;
        QLibrary module(LabelPrint);
        EXPECT_TRUE(module.load()) << module.errorString().toStdString();
        auto entry = reinterpret_cast<ShowReportEntry>(module.resolve("showreport"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return seen;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            user.stop();
            for (QRadioButton* button : form->findChildren<QRadioButton*>())
                if (button->isChecked())
                    seen.printer = button->text();
            auto* grid = form->findChild<grid::StringGrid*>("Stringgrid1");
            for (int row = 1; grid && row < grid->rowCount(); ++row)
                seen.codes.append(grid->cell(0, row));
            form->close();
        });
        user.start(50);
        db::Statement statement(transaction);
        const QByteArray argument = gbk::encode(text);
        seen.result = entry(nullptr, "rir", argument.constData(), "rir", "rir", nullptr, &statement);
        return seen;
    }

    TestOffice office;
    ui::Responder responder;
    db::Attachment main;
    db::Transaction transaction{main};
};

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
    const Seen order = call(QStringLiteral("D2026-007"));
    EXPECT_EQ(order.printer, QStringLiteral("通用条码机"));
    EXPECT_EQ(order.codes, QStringList{"AB-00123"});
    EXPECT_EQ(order.result, 2);
    EXPECT_TRUE(responder.shown().isEmpty());
}

} // namespace
