#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

#include "ProcessFixture.h"
#include "Recorder.h"
#include "TemplateWorkbook.h"
#include "ZipPackage.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/process/SettleAndShipDialog.h"
#include "ordermgr/process/StageStore.h"

using namespace ordermgr;

namespace {

// Order O1 with the lines P1 (completed 100, shipped 60, price 2) and P2 (completed 10, nothing
// shipped, price 1.5), each with lists of its own, and P1's supplement still in 组装; the shipping
// and payment window over it.
class StageTest : public ProcessTest {
protected:
    std::unique_ptr<SettleAndShipDialog> stages;

    void SetUp() override {
        ProcessTest::SetUp();
        office.exec("update orderdtltable set wcsl=100, fhsl=60, fhcs=1, cpdj=2 where cpid='P1'");
        office.exec("update m_gongxu set dqgx='包装;', wcgx='电镀;' where cpid='P1'");
        addLine("P2", 10, 0, "组装;");
        office.exec("update orderdtltable set wcsl=10, cpdj=1.5 where cpid='P2'");
        office.exec("insert into orderdtltable(id, cpid, cpmc) values('O1X补', 'P1补', 3)");
        office.exec("insert into m_gongxu(ddid, cpid, dqgx, wcgx, tg_gongxu) values('O1', 'P1补', '组装;', "
                    "'电镀;', '')");
        stages = std::make_unique<SettleAndShipDialog>(office.data, main.get());
        stages->setBus(sender.get());
    }

    void openStage(const QString& stage) {
        stages->SetStage(stage + " ");
        stages->SetOrderId("O1");
        stages->setOpenerCompletedList("电镀;");
        stages->show();
        QApplication::processEvents();
    }
    grid::StringGrid* grid() const { return stages->findChild<grid::StringGrid*>("StringGrid1"); }
    QString lists(const QString& product) {
        return trimmed("select dqgx from m_gongxu where cpid='" + product + "'") + '|' +
               trimmed("select wcgx from m_gongxu where cpid='" + product + "'");
    }
};

// A shipment may bring a line up to its completed quantity and no further; a refused shipment
// books nothing on any line. Quantities must be numbers above 0. Each line keeps its own lists,
// and a second shipment does not add the stage twice.
TEST_F(StageTest, ShippingInProgress) {
    openStage("$发货");
    EXPECT_EQ(grid()->cell(5, 0), "上次发货数量");
    EXPECT_EQ(grid()->cell(8, 0), "本次发货");
    EXPECT_EQ(grid()->cell(1, 1), "P1");
    EXPECT_EQ(grid()->cell(7, 1), "60");
    EXPECT_FALSE(stages->findChild<QLineEdit*>("Edit1")->isVisible());

    stages->lineCellDoubleClicked(8, 1, Qt::ControlModifier);
    EXPECT_EQ(grid()->cell(8, 1), "40");
    EXPECT_EQ(grid()->cell(8, 2), "10");

    struct Case {
        QString p1, p2, refusal;
    };
    for (const Case& c : QList<Case>{{"41", "", "累计发货数不能多于生产完成数"},
                                     {"40", "11", "累计发货数不能多于生产完成数"},
                                     {"0", "", "应是大于0的数字"},
                                     {"-1", "", "应是大于0的数字"}}) {
        grid()->setCell(8, 1, c.p1);
        grid()->setCell(8, 2, c.p2);
        ui::Responder answers;
        answers.onMessage("开始发货", ui::Button::Yes).onMessage(c.refusal, ui::Button::Ok);
        stages->markShippingInProgress();
        EXPECT_TRUE(answers.unexpected().isEmpty()) << c.p1.toStdString();
        EXPECT_DOUBLE_EQ(stored("select fhsl from orderdtltable where cpid='P1'").toDouble(), 60);
    }
    EXPECT_TRUE(postedSteps().isEmpty());

    // Each booking from the window as shown for it (a booking closes the window).
    for (const auto& [p1, p2] : QList<std::pair<QString, QString>>{{"40", ""}, {"", "5"}}) {
        openStage("$发货");
        grid()->setCell(8, 1, p1);
        grid()->setCell(8, 2, p2);
        ui::Responder answers;
        answers.onMessage("开始发货", ui::Button::Yes);
        stages->markShippingInProgress();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    EXPECT_DOUBLE_EQ(stored("select fhsl from orderdtltable where cpid='P1'").toDouble(), 100);
    EXPECT_EQ(stored("select fhcs from orderdtltable where cpid='P1'").toInt(), 2);
    EXPECT_DOUBLE_EQ(stored("select scfhs from orderdtltable where cpid='P2'").toDouble(), 5);
    EXPECT_EQ(stored("select fhcs from orderdtltable where cpid='P2'").toInt(), 1);
    EXPECT_EQ(lists("P1"), "包装;$发货;|电镀;");
    EXPECT_EQ(lists("P2"), "组装;$发货;|");
    EXPECT_EQ(trimmed("select oddqzt from ordertable where odid='O1'"), "发货进行中");
    EXPECT_EQ(postedSteps(), (QList<qintptr>{4, 4}));
    EXPECT_EQ(transport.sent.mid(0, 2),
              (QStringList{"$2504$$发货^O1", "$2123$O1^^^^来自工序^发货进行中^^^^^^"}));

    openStage("$发货");
    ui::Responder answers;
    answers.onMessage("完成发货", ui::Button::Yes);
    stages->markShippingDone();
    EXPECT_EQ(lists("P1"), "包装;|电镀;$发货;");
    EXPECT_EQ(lists("P2"), "组装;|$发货;");
    EXPECT_EQ(lists("P1补"), "组装;|电镀;");
    EXPECT_EQ(trimmed("select oddqzt from ordertable where odid='O1'"), "发货完成");
    EXPECT_EQ(postedSteps().last(), 5);
}

// A shipment the grid allows but the stored totals refuse (another workstation shipped since
// the window opened) is refused, and the grid then shows the stored totals.
TEST_F(StageTest, ShipmentRefusedByStoredTotalsShowsThem) {
    openStage("$发货");
    ASSERT_EQ(grid()->cell(7, 1), "60");
    office.exec("update orderdtltable set fhsl=90 where cpid='P1'");
    grid()->setCell(8, 1, "40");
    ui::Responder answers;
    answers.onMessage("开始发货", ui::Button::Yes).onMessage("累计发货数不能多于生产完成数", ui::Button::Ok);
    stages->markShippingInProgress();
    EXPECT_TRUE(answers.wasShown("累计发货数不能多于生产完成数"));
    EXPECT_DOUBLE_EQ(stored("select fhsl from orderdtltable where cpid='P1'").toDouble(), 90);
    EXPECT_EQ(grid()->cell(7, 1), "90");
    EXPECT_TRUE(postedSteps().isEmpty());
}

// Payment: the summary of an order never paid, the sums of a column, the sum copied into the
// payment field, and the bookings counted on the order.
TEST_F(StageTest, Payment) {
    openStage("$结帐");
    EXPECT_EQ(grid()->cell(5, 0), "单价");
    EXPECT_EQ(grid()->cell(8, 0), "实发小计");
    EXPECT_EQ(grid()->cell(8, 1), "120");
    EXPECT_TRUE(stages->findChild<QLabel*>("Label2")->text().contains(
        "收款次数：0次  上次收款：0.00  上次收款日期：无  累计收款：0.00"))
        << stages->findChild<QLabel*>("Label2")->text().toStdString();
    stages->lineCellDoubleClicked(8, 1, {});
    EXPECT_EQ(stages->findChild<QLabel*>("Label4")->text(), "实发总金额：120");
    stages->lineCellDoubleClicked(3, 1, {});
    EXPECT_EQ(stages->findChild<QLabel*>("Label4")->text(), "生产完成总数：110");
    stages->lineCellDoubleClicked(1, 1, {});
    EXPECT_EQ(stages->findChild<QLabel*>("Label4")->text(), "");
    stages->lineCellDoubleClicked(8, 1, {});
    stages->copyTotalToPayment();
    EXPECT_EQ(stages->findChild<QLineEdit*>("Edit1")->text(), "120");

    // A booked payment leaves the field empty, and so does showing the window again.
    {
        ui::Responder answers;
        answers.onMessage("开始结帐", ui::Button::Yes);
        stages->bookPaymentInProgress();
        EXPECT_EQ(stages->findChild<QLineEdit*>("Edit1")->text(), "");
        stages->findChild<QLineEdit*>("Edit1")->setText("99");
        stages->hide();
        openStage("$结帐");
        EXPECT_EQ(stages->findChild<QLineEdit*>("Edit1")->text(), "");
        stages->findChild<QLineEdit*>("Edit1")->setText("30.5");
        stages->bookFinalPayment();
        EXPECT_TRUE(answers.unexpected().isEmpty());
    }
    EXPECT_EQ(stored("select skcs from ordertable where odid='O1'").toInt(), 2);
    EXPECT_DOUBLE_EQ(stored("select ysk from ordertable where odid='O1'").toDouble(), 150.5);
    EXPECT_DOUBLE_EQ(stored("select scsk from ordertable where odid='O1'").toDouble(), 30.5);
    EXPECT_EQ(trimmed("select oddqzt from ordertable where odid='O1'"), "结帐完成");
    EXPECT_EQ(lists("P1"), "包装;|电镀;$结帐;");
    EXPECT_EQ(lists("P2"), "组装;|$结帐;");
    EXPECT_EQ(lists("P1补"), "组装;|电镀;");
    EXPECT_EQ(postedSteps(), (QList<qintptr>{6, 7}));

    ui::Responder answers;
    answers.onMessage("收款金额不能为空", ui::Button::Ok);
    stages->findChild<QLineEdit*>("Edit1")->clear();
    stages->bookPaymentInProgress();
    EXPECT_TRUE(answers.unexpected().isEmpty());
}

// Another workstation, on a connection of its own, books on O1 while the window shows it. The
// window's booking, decided on what it showed, writes nothing, names the order and what is
// stored now, and the window shows what is stored: a payment is booked once per window shown,
// and a paid order never goes back to 等待结帐.
TEST_F(StageTest, BookingOnAnOrderBookedElsewhereSinceItWasShownWritesNothing) {
    OtherWorkstation other(office.data);
    OrderBook otherBook(other.attachment);
    StageStore theirs(*other.transaction, otherBook);
    const auto payHere = [this](const char* amount, bool final) {
        return [this, amount, final] {
            stages->findChild<QLineEdit*>("Edit1")->setText(amount);
            final ? stages->bookFinalPayment() : stages->bookPaymentInProgress();
        };
    };
    const auto shipP1Here = [this] {
        grid()->setCell(8, 1, "40");
        stages->markShippingInProgress();
    };
    struct Case {
        const char* name;
        const char* stage;
        const char* status; // oddqzt, skcs and ysk when the window opens
        int payments;
        double received;
        std::function<void()> elsewhere;
        std::function<void()> here;
        const char* refusal;
        const char* stored; // oddqzt/skcs/ysk/fhsl of P1/fhsl of P2 afterwards
    };
    const Case cases[] = {
        {"paid in full twice", "$结帐", "发货完成", 0, 0,
         [&] {
             ASSERT_TRUE(theirs.pay("O1", "$结帐", {"P1", "P2"}, 1137.5, true).done);
         },
         payHere("1137.5", true),
         "订单 O1 在本窗口显示之后已被另一工作站修改，现在是：订单状态“结帐完成”，收款次数 1 次，累计收款 "
         "1137.50。本次收款没有写入",
         "结帐完成/1/1137.5/60/0"},
        {"a payment in progress after the order was paid", "$结帐", "发货完成", 0, 0,
         [&] {
             ASSERT_TRUE(theirs.pay("O1", "$结帐", {"P1", "P2"}, 1137.5, true).done);
         },
         payHere("10", false), "现在是：订单状态“结帐完成”", "结帐完成/1/1137.5/60/0"},
        {"paid in full after a payment elsewhere", "$结帐", "等待结帐", 1, 5,
         [&] {
             ASSERT_TRUE(theirs.pay("O1", "$结帐", {"P1", "P2"}, 10, false).done);
         },
         payHere("30", true), "现在是：订单状态“等待结帐”，收款次数 2 次，累计收款 15.00",
         "等待结帐/2/15/60/0"},
        {"a payment in progress on an order shown paid", "$结帐", "结帐完成", 1, 100, nullptr,
         payHere("10", false), "订单 O1 已经结帐完成（收款 1 次，累计收款 100.00），不能再改为“等待结帐”",
         "结帐完成/1/100/60/0"},
        {"another line shipped elsewhere", "$发货", "发货进行中", 0, 0,
         [&] {
             ASSERT_TRUE(theirs.ship("O1", "$发货", {"P2"}, {{"P2", 5}}, false).done);
         },
         shipP1Here, "现在是：P2 累计实发 5，发货 1 次。本次发货没有写入", "发货进行中/0/0/60/5"},
        {"shipping finished elsewhere", "$发货", "发货进行中", 0, 0,
         [&] {
             ASSERT_TRUE(theirs.ship("O1", "$发货", {"P1", "P2"}, {}, true).done);
         },
         shipP1Here, "现在是：订单状态“发货完成”", "发货完成/0/0/60/0"},
        {"a shipment on an order shown paid", "$发货", "结帐完成", 1, 100, nullptr, shipP1Here,
         "订单 O1 已经结帐完成（收款 1 次，累计收款 100.00），不能再发货", "结帐完成/1/100/60/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        office.exec("update ordertable set oddqzt=:s, skcs=:n, ysk=:y, scsk=0 where odid='O1'",
                    {{"s", c.status}, {"n", c.payments}, {"y", c.received}});
        office.exec("update orderdtltable set fhsl=0, fhcs=0 where cpid='P2'");
        office.exec("update orderdtltable set fhsl=60, fhcs=1 where cpid='P1'");
        office.exec("update m_gongxu set dqgx='包装;', wcgx='电镀;' where cpid='P1'");
        office.exec("update m_gongxu set dqgx='组装;', wcgx='' where cpid='P2'");
        office.data.IBTransaction3.commitRetaining();
        stages->hide();
        openStage(c.stage);
        if (c.elsewhere)
            c.elsewhere();
        const QString lists = this->lists("P1") + this->lists("P2");
        ui::Responder answers;
        answers.onMessage("开始", ui::Button::Yes).onMessage(c.refusal, ui::Button::Ok);
        c.here();
        EXPECT_TRUE(answers.wasShown(c.refusal));
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        EXPECT_EQ(trimmed("select oddqzt from ordertable where odid='O1'") + '/' +
                      trimmed("select skcs from ordertable where odid='O1'") + '/' +
                      trimmed("select ysk from ordertable where odid='O1'") + '/' +
                      trimmed("select fhsl from orderdtltable where cpid='P1'") + '/' +
                      trimmed("select fhsl from orderdtltable where cpid='P2'"),
                  c.stored);
        EXPECT_EQ(this->lists("P1") + this->lists("P2"), lists);
        EXPECT_TRUE(postedSteps().isEmpty());
        // The window shows what is stored now.
        const QStringList stored = QString(c.stored).split('/');
        if (QString(c.stage) == "$结帐")
            EXPECT_TRUE(
                stages->findChild<QLabel*>("Label2")->text().contains("收款次数：" + stored.at(1) + "次"));
        else
            EXPECT_EQ(grid()->cell(7, 2), stored.at(4));
    }
}

// The export: the title over A1:I1, who printed it, the headers and lines, the heights, the rows
// repeated on every page and the page footer.
TEST_F(StageTest, Export) {
    openStage("$发货");
    QTemporaryDir dir;
    const QString path = dir.filePath("O1.xlsx");
    ASSERT_TRUE(stages->exportTo(path));
    sheet::TemplateWorkbook cells;
    ASSERT_TRUE(cells.open(path, dir.filePath("copy.xlsx"))) << cells.error().toStdString();
    EXPECT_EQ(cells.cellText(1, 1), "O1数据");
    EXPECT_TRUE(cells.cellText(2, 1).startsWith("wang  打印时间:"));
    EXPECT_EQ(cells.cellText(3, 1), "产品编号");
    EXPECT_EQ(cells.cellText(3, 9), "单位");
    EXPECT_EQ(cells.cellText(4, 1), "P1");
    EXPECT_EQ(cells.cellText(5, 1), "P2");
    EXPECT_EQ(cells.cellText(6, 1), "");
    sheet::ZipPackage package;
    ASSERT_TRUE(package.open(path));
    const QString xml = QString::fromUtf8(package.read("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(xml.contains("<mergeCell ref=\"A1:I1\"/>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<mergeCell ref=\"A2:E2\"/>"));
    EXPECT_EQ(xml.count("ht=\"25\" customHeight=\"1\""), 5);
    EXPECT_TRUE(xml.contains("<oddFooter>&amp;C第 &amp;P 页，共 &amp;N 页</oddFooter>"));
    const QString workbook = QString::fromUtf8(package.read("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains("_xlnm.Print_Titles"));
    EXPECT_TRUE(workbook.contains("$1:$3"));
}

// 导出… writes the workbook into the office's documents folder and opens it; where nothing opens
// it, the user is told where it is, not that it failed.
TEST_F(StageTest, ExportGoesToTheDocumentsFolder) {
    openStage("$发货");
    ui::Recorder recorder;
    stages->exportLines();
    ASSERT_EQ(recorder.documents().size(), 1);
    const QFileInfo opened(recorder.documents().first().toLocalFile());
    EXPECT_EQ(opened.absolutePath(), QDir(office.office.path("文档")).absolutePath());
    EXPECT_TRUE(opened.fileName().startsWith("O1数据-")) << opened.fileName().toStdString();
    EXPECT_GT(opened.size(), 0);

    recorder.setStartsSucceed(false);
    ui::Responder answers;
    answers.onMessage(QDir::toNativeSeparators(office.office.path("文档/O1数据-")), ui::Button::Ok);
    stages->exportLines();
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    EXPECT_FALSE(QDir(office.office.path("文档")).entryList({"O1数据-*.xlsx"}, QDir::Files).isEmpty());
}

} // namespace
