/*
 * Drives the warehouse and product pages as a user would and checks the report files the program
 * writes into the home folder, read back as GBK text split into CRLF lines. The fixture seeds
 * three receipts of part P100 (two dated today, one in March 2024), one issue in March 2024 and
 * product C1 with one part line. Each test triggers a report from a button, the Enter key or the
 * context menu, and answers any modal window through withWindow or the responder. It then compares
 * the file's lines and the last document the recorder saw opened.
 */
#include "JourneyFixture.h"

#include <QDialog>
#include <QFile>

#include "Gbk.h"
#include "OfficeRows.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/warehouse/ReceiptEntryGrid.h"
#include "picture/warehouse/WarehousePage.h"

using namespace picture;

namespace {

// The warehouse clerk lists a period's receipts, looks a document up and prints a part's stock
// card; the product clerk prints the shown product for a quantity.
class RecordsJourney : public JourneyTest {
protected:
    // R001 and R002 are dated today, while R003 and C001 fall in March 2024, which splits them
    // between the period list and the stock card; the '<script>' texts check that reports escape
    // HTML.
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        addOfficeRows(
            home(),
            {"insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,kczl,fkzt,rkbz) "
             "values('R001','P100','扣子','" +
                 today + "',10,'个',2.5,25,'张三','G01',10,'配件','首批')",
             "insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,kczl,fkzt,rkbz) "
             "values('R002','P100','扣子','" +
                 today + "',-4,'个',2.5,-10,'张三','G01',6,'配件','<script>')",
             "insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,kczl,fkzt,rkbz) "
             "values('R003','P100','扣子','2024-03-05',20,'个',2,40,'张三','G01',20,'配件','')",
             "insert into ckckb(ckdh,ckcpbh,ckcpm,ckrq,cksl,ckdw,ckdj,ckxj,ckz,slbm,sysl,yclldh,ckbz) "
             "values('C001','P100','扣子','2024-03-06',5,'个',2,10,'李四','车间',15,'p','')",
             "insert into bombiao(id,cpbh,mingc,lbie,jlz,sming) values(1,'C1','发夹','开放','admin',"
             "'<script>alert(1)</script>')",
             "insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danjia,cben) values(1,'C1','P100','扣',2,2.5,5)"});
    }
    // A missing file gives an empty list, so a report that was never written fails the checks
    // instead of crashing the test. Empty lines are dropped, so indexes such as card[4] count only
    // non-empty lines.
    QStringList fileLines(const QString& name) const {
        QFile file(home() + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return gbk::decode(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    // Runs the step while the user, once the window with that name shows, clicks its button.
    void withWindow(const QString& windowName, const char* button, const std::function<void()>& step) {
        // The local timer is captured by reference and keeps firing inside the modal window's own
        // event loop that step() enters, which is how the click reaches a window that blocks the
        // step.
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Other modal windows, or none yet, are skipped and polled again 20 ms later; stopping
            // at the first match clicks the button once.
            if (!dialog || dialog->objectName() != windowName)
                return;
            user.stop();
            seenTitle = dialog->windowTitle();
            QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        user.start();
        step();
        user.stop();
    }
    QString seenTitle;
};

TEST_F(RecordsJourney, PeriodListsOfTheWarehousePage) {
    logInAsAdministrator();
    form->Settings->ViewLevel = 9;
    showPage(QStringLiteral("配件仓库"));
    withWindow("timeoption", "Button11", [&] { click("ReceiptsButton"); });
    EXPECT_EQ(seenTitle, QStringLiteral("选择时间"));
    // Two R00 rows and a total of 15.00 match the rows dated today, R001 at 25 and R002 at -10;
    // the negative row shows in red as a return, with its remark escaped.
    const QStringList page = fileLines("rir.htm");
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 align= center>入库明细</h1>")));
    EXPECT_EQ(page.filter("<td>R00").size(), 2);
    EXPECT_EQ(page.filter(QStringLiteral("<font color=red> 退货 &lt;script&gt;</font>")).size(), 1);
    EXPECT_TRUE(
        page.contains(QStringLiteral("<h4 align= right><font color=Blue>总金额：15.00元      </font></h4>")));
    ASSERT_FALSE(recorder.documents().isEmpty());
    EXPECT_EQ(recorder.documents().last().toLocalFile(), home() + "rir.htm");

    // A user whose view level is below 3 is refused.
    form->Settings->ViewLevel = 2;
    // Not marked once, so this answer holds for every showing of that message.
    responder.onMessage(QStringLiteral("数据不存在。"), ui::Button::Ok);
    const int opened = recorder.documents().size();
    EXPECT_EQ(whileModal([&] { click("IssuesButton"); }), QString());
    EXPECT_TRUE(responder.wasShown(QStringLiteral("数据不存在。")));
    EXPECT_EQ(recorder.documents().size(), opened);
}

TEST_F(RecordsJourney, VoucherLookupAndStockCard) {
    logInAsAdministrator();
    form->Settings->ViewLevel = 9;
    showPage(QStringLiteral("配件仓库"));
    typeInto("Edit41", "C001");
    press(Qt::Key_Return);
    EXPECT_EQ(fileLines("chaxun.txt").mid(0, 3),
              QStringList({QStringLiteral("出库单"), QStringLiteral("领料部门：车间"),
                           QStringLiteral("单号：C001")}));
    // C001's total of 10.00 is its 5 pieces at 2 each.
    EXPECT_EQ(fileLines("chaxun.txt").last(), QStringLiteral("总计金额：10.00"));

    // An unbooked row in the entry grid stops the lookup.
    QFile::remove(home() + "chaxun.txt");
    form->warehousePage()
        ->findChild<ReceiptEntryGrid*>("StringGrid2")
        ->setCell(1, ReceiptEntryGrid::Code, "P100");
    // The code in row 1 of StringGrid2 makes the lookup stop with the notice; chaxun.txt was
    // removed first, so its absence shows nothing was written.
    click("Button32");
    EXPECT_EQ(lastNotice(), QStringLiteral("有配件数据未被出入库，查询无法继续。"));
    EXPECT_FALSE(QFile::exists(home() + "chaxun.txt"));
    // Cleared again so the entry grid does not block the later steps.
    form->warehousePage()
        ->findChild<ReceiptEntryGrid*>("StringGrid2")
        ->setCell(1, ReceiptEntryGrid::Code, "");

    // The stock card of a part typed in, over March and April 2024.
    responder.onInput(QStringLiteral("请输入一个配件编号"), "P100")
        .onInput(QStringLiteral("请输入起始月份"), "2024-3")
        .onInput(QStringLiteral("请输入结束月份"), "2024-4");
    click("Button34");
    const QStringList card = fileLines("ka.htm");
    // The receipts dated today fall outside March–April 2024 and are absent. The balance column
    // reads 20 after R003's 20 in, then 15 after C001's 5 out.
    ASSERT_EQ(card.size(), 7);
    EXPECT_EQ(card[1], QStringLiteral("<h3 align= left>日期：2024-3 to 2024-4   配件编号：P100</h3>"));
    EXPECT_EQ(card[4],
              QStringLiteral("<tr ><td>2024-03-05</td><td>R003</td><td>个</td><td>2.0000</td><td>20</td>"
                             "<td>0</td><td>20</td><td>配件入库</td></tr>"));
    EXPECT_EQ(card[5],
              QStringLiteral("<tr ><td>2024-03-06</td><td>C001</td><td>个</td><td>2.0000</td><td>0</td>"
                             "<td>5</td><td>15</td><td>配件出库</td></tr>"));
    EXPECT_EQ(recorder.documents().last().toLocalFile(), home() + "ka.htm");
}

TEST_F(RecordsJourney, StockCardRefusesAMonthThatIsNoDate) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    responder.onInput(QStringLiteral("请输入一个配件编号"), "P100")
        .onInput(QStringLiteral("请输入起始月份"), "2024-13")
        .onInput(QStringLiteral("请输入结束月份"), "2024-4");
    chooseFromContextMenu(QStringLiteral("仓库报表/时段物料库存卡"));
    // Month 13 fails the date check, so no card is written.
    EXPECT_EQ(lastNotice(), QStringLiteral("日期格式不对！必须为 xxxx-x 形式。"));
    EXPECT_FALSE(QFile::exists(home() + "ka.htm"));
}

TEST_F(RecordsJourney, ShownProductPrintedForAQuantity) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    // The longer wait lets the page show product C1 before the print reads it.
    settle(400);
    responder.onInput(QStringLiteral("请输入数量"), "2x").once();
    chooseFromContextMenu(QStringLiteral("打印(&P)/预览和打印当前"));
    const QStringList page = fileLines("h.htm");
    ASSERT_FALSE(page.isEmpty());
    // The answer 2x is printed as typed, beside the escaped product text and C1's single part
    // line.
    EXPECT_TRUE(page.filter(QStringLiteral("<tr><td>本单数量2x个</td><td>总额")).size() == 1);
    EXPECT_TRUE(page.contains(QStringLiteral("</td><td>&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_EQ(page.filter(QStringLiteral("<td>P100</td><td>扣</td>")).size(), 1);
    EXPECT_EQ(page.last(), QStringLiteral("</table><center>***报表结束***</center></body></html>"));
    EXPECT_EQ(recorder.documents().last().toLocalFile(), home() + "h.htm");

    // An emptied box writes nothing.
    QFile::remove(home() + "h.htm");
    // An empty answer stops the print; h.htm was removed above, so its absence shows nothing was
    // written.
    responder.onInput(QStringLiteral("请输入数量"), "").once();
    chooseFromContextMenu(QStringLiteral("打印(&P)/预览和打印当前"));
    EXPECT_FALSE(QFile::exists(home() + "h.htm"));

    // The warehouse page has its own reports: the notice, and a page without record rows.
    showPage(QStringLiteral("配件仓库"));
    chooseFromContextMenu(QStringLiteral("打印(&P)/预览和打印当前"));
    EXPECT_EQ(lastNotice(), QStringLiteral("请使用在右键菜单内的仓库报表功能。"));
    // On the warehouse page the same entry shows the notice yet still writes and opens an h.htm of
    // three lines with no record rows.
    EXPECT_EQ(fileLines("h.htm").size(), 3);
    EXPECT_EQ(recorder.documents().last().toLocalFile(), home() + "h.htm");
}

} // namespace
