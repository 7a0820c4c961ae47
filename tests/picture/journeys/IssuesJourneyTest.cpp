/*
 * Walks the parts warehouse page from end to end. The office holds one stock row for part P100,
 * with 10 in stock and 4 withheld in beiyong6, and the issue module lies beside the program. The
 * test first opens the issue dialog and leaves it, then issues 3 and finally converts what is
 * still withheld. Each dialog is a blocking modal window, so a 20 ms timer acts on it from inside
 * its event loop. Results are read from the notice and from the database.
 */
#include "JourneyFixture.h"

#include <QDialog>
#include <QGroupBox>
#include <QTableWidget>

#include "OfficeRows.h"
#include "StringGrid.h"

using namespace picture;

namespace {

// The warehouse clerk issues parts through the issue dialog of the module beside the program, and
// converts withheld parts into issued stock.
class IssuesJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        // prepareOffice runs in SetUp before the program starts, so the module is in place when
        // Button6 looks for it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMRANE_BIN_DIR "/multiout.so"), home() + "multiout.so"));
        addOfficeRows(home(), {"insert into ljckb(pjbh,pjpm,kcdw,BLGDD,shul,danj,beiyong6,ztai) "
                               "values('P100','扣子','个','红',10,2,4,'在库')"});
    }
};

TEST_F(IssuesJourney, PartsAreIssuedThroughTheModuleAndWithheldPartsConverted) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    auto* applicant = find<QComboBox>("ComboBox17");
    ASSERT_TRUE(applicant);
    applicant->setEditText(QStringLiteral("王五"));

    // The dialog left without issuing uses no number: the next issue takes the one it was shown.
    QTimer leaver;
    leaver.setInterval(20);
    QObject::connect(&leaver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Any other modal window is left alone, and the timer keeps polling until the issue dialog
        // shows.
        if (!dialog || dialog->objectName() != "TForm1")
            return;
        // The timer stops before rejecting, so it cannot fire again on a later dialog.
        leaver.stop();
        dialog->reject();
    });
    leaver.start();
    click("Button6");
    leaver.stop();

    // The confirmation that follows the dialog's Button1 is answered Yes in advance.
    responder.onMessage(QStringLiteral("确认要把这些配件出库吗？"), ui::Button::Yes);
    QStringList seen;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "TForm1")
            return;
        user.stop();
        seen << dialog->windowTitle();
        auto* grid = dialog->findChild<grid::StringGrid*>("StringGrid1");
        grid->selectCell(0, 1);
        QTest::keyClicks(grid, "p100");
        grid->setCell(0, 1, "P100");
        // Return on the code makes the dialog fill in the part's name, stock and colour, which are
        // checked as "扣子 10 红".
        QTest::keyClick(grid, Qt::Key_Return);
        seen << grid->cell(1, 1) + ' ' + grid->cell(3, 1) + ' ' + grid->cell(4, 1);
        grid->setCell(5, 1, "3");
        dialog->findChild<QPushButton*>("Button1")->click();
    });
    user.start();
    click("Button6");
    user.stop();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("配件出库"), QStringLiteral("扣子 10 红")}));
    // A number ending in 0001 shows that the dialog left earlier used no number.
    EXPECT_EQ(lastNotice(), QStringLiteral("出库完毕！本单出库：1 款。单号：") +
                                QDate::currentDate().toString("yyyyMMdd") + "0001");
    EXPECT_EQ(count("select count(*) from ckckb where ckcpbh='P100' and cksl=3 and slbm='王五'"), 1);
    EXPECT_EQ(value("select ckdh from ckckb where ckcpbh='P100'").toString().trimmed(),
              QDate::currentDate().toString("yyyyMMdd") + "0001");
    // Issuing 3 takes the stock from 10 to 7 and the withheld count from 4 to 1.
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where pjbh='P100'").toDouble(), 7);
    EXPECT_DOUBLE_EQ(value("select beiyong6 from ljckb where pjbh='P100'").toDouble(), 1);

    // 预扣转存: the withheld 1 is deducted from the stock.
    responder.onMessage(QStringLiteral("是否进行库存预扣值抵扣？"), ui::Button::Yes);
    QString rows;
    QTimer converter;
    converter.setInterval(20);
    QObject::connect(&converter, &QTimer::timeout, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!form || form->objectName() != "Tykbc_Form")
            return;
        converter.stop();
        auto* table = form->findChild<QTableWidget*>("StringGrid1");
        for (int column = 0; column < table->columnCount(); ++column)
            rows += table->item(0, column)->text() + ' ';
        form->findChild<QPushButton*>("Button1")->click();
    });
    converter.start();
    // The grid needs the focus so that the context menu offers the entry.
    focus("DBGridEh12");
    chooseFromContextMenu(QStringLiteral("预扣转存"));
    converter.stop();
    EXPECT_EQ(rows, QStringLiteral("1 P100 红 7 1 1 "));
    // The conversion takes the remaining withheld 1 from the stock, 7 to 6, and clears the
    // withheld count.
    EXPECT_DOUBLE_EQ(value("select shul from ljckb where pjbh='P100'").toDouble(), 6);
    EXPECT_DOUBLE_EQ(value("select beiyong6 from ljckb where pjbh='P100'").toDouble(), 0);
}

} // namespace
