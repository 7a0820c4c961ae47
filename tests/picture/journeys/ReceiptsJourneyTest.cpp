#include "JourneyFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>

#include "OfficeRows.h"
#include "picture/warehouse/ReceiptBooking.h"
#include "picture/warehouse/ReceiptEntryGrid.h"

using namespace picture;

namespace {

// A supplier and a part of the office, as the suppliers and parts pages leave them.
const char* const MasterRows[] = {
    "insert into gysbiao(gysbn,gysgsm,gysxm,xyed,wfk,ljjy) values('GZ01','广州饰品','陈',1000,0,0)",
    "insert into gysbiao(gysbn,gysgsm,gysxm,xyed,wfk,ljjy) values('SH02','上海五金','李',1000,0,0)",
    "insert into ljxinxib(ljbh,ljmc,kcdw,yans,bzjj,guig,leib) "
    "values('P100','扣子','个','红',2.5,'10mm','扣')",
};

class ReceiptsJourney : public JourneyTest {
protected:
    void addMasterRows() {
        QStringList statements;
        for (const char* sql : MasterRows)
            statements << QString::fromUtf8(sql);
        addOfficeRows(home(), statements);
    }

    // The notice box takes the activation when it shows; the user clicks back into the window.
    void doubleClick(QWidget* widget) {
        ASSERT_TRUE(widget);
        QTest::mouseDClick(widget, Qt::LeftButton);
        settle();
    }

    // Types where the focus is, as the keyboard does.
    void typeKeys(const QString& text) {
        for (const QChar c : text) {
            // The first key in a cell opens its editor, which takes the next ones.
            QWidget* target = QApplication::focusWidget();
            ASSERT_TRUE(target);
            QTest::keyClicks(target, QString(c));
            settle();
        }
    }

    void restartProgram() {
        form->closeWithoutQuestion();
        form.reset();
        startProgram();
    }

    // The report host as the program starts it, printing into a PDF file; returns its text.
    QString printWithReportHost(const QStringList& arguments) {
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../bin/reporthost");
        EXPECT_TRUE(QFile::exists(program)) << program.toStdString();
        const QString pdf = home() + QStringLiteral("receipt.pdf");
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OMRANE_HOME", home());
        environment.insert("OMRANE_PRINT_TO_PDF", pdf);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        host.setProcessEnvironment(environment);
        host.start(program, arguments);
        if (!host.waitForFinished(60000)) {
            host.kill();
            host.waitForFinished();
            ADD_FAILURE() << "the report host did not end: " << host.readAllStandardError().toStdString();
            return {};
        }
        EXPECT_TRUE(QFile::exists(pdf)) << host.readAllStandardError().toStdString();
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
};

TEST_F(ReceiptsJourney, ReceiptByKeysIsBookedPrintedFromTheOfficeTemplateAndKeepsItsWarehouse) {
    ASSERT_TRUE(QFile::exists(home() + QStringLiteral("fr3_files/入库单.fr3")))
        << "the office tool installed no receipt template";
    addMasterRows();
    responder.onInput(QStringLiteral("请输入要添加的仓库号"), QStringLiteral("一号仓"));
    responder.onMessage(QStringLiteral("确定进行合格配件入库？"), ui::Button::Yes);
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));

    // The warehouse list gets its first entry by a double-click on its box.
    auto* warehouses = find<QComboBox>("ComboBox16");
    ASSERT_TRUE(warehouses);
    doubleClick(warehouses->lineEdit());
    EXPECT_EQ(lastNotice(), QStringLiteral("添加成功！"));
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='ckh' and text='一号仓'"), 1);
    activate();
    choose(warehouses, QStringLiteral("一号仓"));

    // The supplier by the initials of its company name: 广州 is G Z.
    typeInto("Edit87", QStringLiteral("gz"));
    auto* suppliers = find<QListWidget>("ListBox3");
    ASSERT_TRUE(suppliers);
    ASSERT_TRUE(suppliers->isVisible()) << "the pinyin lookup shows no list";
    ASSERT_EQ(suppliers->count(), 1);
    EXPECT_EQ(suppliers->item(0)->text(), QStringLiteral("广州饰品 ^ GZ01"));
    press(QKeySequence(Qt::Key_Down));
    EXPECT_EQ(QApplication::focusWidget(), suppliers);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(find<QLineEdit>("Edit87")->text(), QStringLiteral("GZ01"));
    EXPECT_FALSE(suppliers->isVisible());

    // One row by keys: the code picked from the part list, Enter over the price, the quantity.
    auto* grid = find<ReceiptEntryGrid>("StringGrid2");
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::MouseFocusReason);
    grid->setCurrentCell(0, ReceiptEntryGrid::Code);
    settle();
    typeKeys(QStringLiteral("p1"));
    ASSERT_TRUE(find<QListWidget>("ListBox4")->isVisible()) << "no part list under the code cell";
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Code), QStringLiteral("P100"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Colour), QStringLiteral("红"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Price), QStringLiteral("2.5000"));
    press(QKeySequence(Qt::Key_Return));
    typeKeys(QStringLiteral("30"));
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Amount), QStringLiteral("75.00"));

    auto* printAfter = find<QCheckBox>("CheckBox18");
    if (!printAfter->isChecked())
        click("CheckBox18");
    QString numberShown;
    QObject::connect(form->noticeBox, &NoticeBox::noticeShown, form.get(), [&](const QString& text) {
        if (text == QStringLiteral("入库完成！"))
            numberShown = find<QLineEdit>("Edit41")->text();
    });
    click("Button5");

    EXPECT_EQ(lastNotice(), QStringLiteral("入库完成！"));
    EXPECT_EQ(numberShown, QStringLiteral("GZ011001"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P100' and BLGDD='红' and shul=30 and danj=2.5 "
                    "and ckh='一号仓'"),
              1);
    EXPECT_EQ(count("select count(*) from ckrkb where rkdh='GZ011001' and rkcpbh='P100' and rksl=30"), 1);
    EXPECT_DOUBLE_EQ(value("select wfk from gysbiao where gysbn='GZ01'").toDouble(), 75);
    EXPECT_DOUBLE_EQ(value("select ljjy from gysbiao where gysbn='GZ01'").toDouble(), 75);
    EXPECT_EQ(count("select xyed from gysbiao where gysbn='GZ01'"), 1001);

    ASSERT_EQ(recorder.programs().size(), 1);
    const ui::Recorder::ProgramStart& start = recorder.programs().first();
    EXPECT_TRUE(start.path.endsWith(QStringLiteral("/reporthost"))) << start.path.toStdString();
    ASSERT_EQ(start.arguments.size(), 1);
    EXPECT_TRUE(start.arguments.first().startsWith(QStringLiteral("指定报表名=入库单.fr3;")))
        << start.arguments.first().toStdString();
    const QString text = printWithReportHost(start.arguments);
    EXPECT_TRUE(text.contains(QStringLiteral("配件入库单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GZ011001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("广州饰品"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("P100"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("75.00"))) << text.toStdString();

    // The warehouse list comes back from the settings table at the next start.
    restartProgram();
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    EXPECT_EQ(find<QComboBox>("ComboBox16")->currentText(), QStringLiteral("一号仓"));
}

// A receipt refused for its supplier, then the part taken again: the price goes back to the part's,
// the amount follows it, and the receipt is booked at what the row shows. The title counts the
// rows the grid holds.
TEST_F(ReceiptsJourney, PriceAmountAndBookingAgreeWhenThePartIsTakenAgain) {
    addMasterRows();
    responder.onMessage(QStringLiteral("确定进行合格配件入库？"), ui::Button::Yes);
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));

    auto* grid = find<ReceiptEntryGrid>("StringGrid2");
    ASSERT_TRUE(grid);
    const auto takePart = [&] {
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentCell(0, ReceiptEntryGrid::Code);
        settle();
        typeKeys(QStringLiteral("p1"));
        press(QKeySequence(Qt::Key_Return));
    };
    takePart();
    typeKeys(QStringLiteral("0.4"));
    press(QKeySequence(Qt::Key_Return));
    typeKeys(QStringLiteral("100"));
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Price), QStringLiteral("0.4"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Amount), QStringLiteral("40.00"));
    EXPECT_EQ(grid->dataRows(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("配件编号(2）"));

    // No supplier: refused; the empty row goes as the focus leaves the grid, and the title says so.
    click("Button5");
    EXPECT_EQ(lastNotice(), picture::ReceiptBooking::NoSupplierText);
    EXPECT_EQ(grid->dataRows(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("配件编号(1）"));

    takePart();
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Price), QStringLiteral("2.5000"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Quantity), QStringLiteral("100"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Amount), QStringLiteral("250.00"));
    // A price typed over it moves the amount at once.
    grid->setCell(1, ReceiptEntryGrid::Price, QStringLiteral("abc"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Amount), QString());
    grid->setCell(1, ReceiptEntryGrid::Price, QStringLiteral("0.5"));
    EXPECT_EQ(grid->cell(1, ReceiptEntryGrid::Amount), QStringLiteral("50.00"));

    find<QLineEdit>("Edit87")->setText(QStringLiteral("GZ01"));
    click("Button5");
    EXPECT_EQ(lastNotice(), QStringLiteral("入库完成！"));
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P100' and shul=100 and danj=0.5 and zong=50"), 1);
    EXPECT_EQ(count("select count(*) from ckrkb where rkcpbh='P100' and rksl=100 and rkdj=0.5 and rkxj=50"),
              1);
}

TEST_F(ReceiptsJourney, PinyinLookupKeepsEverySupplierForAQuestionMarkAndNoneForUnknownInitials) {
    addMasterRows();
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    auto* suppliers = find<QListWidget>("ListBox3");
    ASSERT_TRUE(suppliers);

    typeInto("Edit87", QStringLiteral("?"));
    EXPECT_TRUE(suppliers->isVisible());
    EXPECT_EQ(suppliers->count(), 2);
    typeInto("Edit87", QStringLiteral("sh"));
    ASSERT_EQ(suppliers->count(), 1);
    EXPECT_EQ(suppliers->item(0)->text(), QStringLiteral("上海五金 ^ SH02"));
    QTest::mouseClick(suppliers->viewport(), Qt::LeftButton, {},
                      suppliers->visualItemRect(suppliers->item(0)).center());
    settle();
    EXPECT_EQ(find<QLineEdit>("Edit87")->text(), QStringLiteral("SH02"));
    EXPECT_FALSE(suppliers->isVisible());

    // A typed code of five or more bytes is a code, not initials.
    typeInto("Edit87", QStringLiteral("GZ011"));
    EXPECT_FALSE(suppliers->isVisible());
}

} // namespace
