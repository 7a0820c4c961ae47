#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPrinterInfo>
#include <QSignalSpy>

#include "DataGrid.h"
#include "Dataset.h"
#include "LocalDb.h"
#include "StringGrid.h"
#include "ordermgr/core/OrderDataModule.h"

namespace {

// The piece-rate report on the administrator's road: line P1 of order A1 has finished 电镀; the
// process tab lists it among the finished lines, 工序报表 opens the report over A1's lines only,
// a rate typed into the grid lands in the workstation's local file with its subtotal, and every
// button of the report reaches its routine.
class PieceReportJourneyTest : public OrderJourneyTest {
protected:
    QWidget* report = nullptr;

    void openReport() {
        OrderDataModule& data = form->data();
        testsql::exec(data.IBTransaction3, "insert into gxsdtable(gxm) values('电镀')");
        testsql::exec(data.IBTransaction3,
                      "insert into m_gongxu(ddid, cpid, wcgx) values('A1', 'P1', '电镀;')");
        testsql::exec(
            data.IBTransaction3,
            "insert into ddcpgxtable(ddcph, gxm, gj, bdcps, hgs) values('A1:P1', '电镀', 0.5, 100, 98)");
        testsql::exec(
            data.IBTransaction3,
            "insert into ddcpgxtable(ddcph, gxm, gj, bdcps, hgs) values('A10:P9', '电镀', 9, 50, 50)");
        data.IBTransaction3.commitRetaining();
        QFile formulas(home() + "电镀.txt");
        ASSERT_TRUE(formulas.open(QIODevice::WriteOnly));
        formulas.write("\xc1\xd0\x32\x2a\xc1\xd0\x35\r\n"); // 列2*列5 in GBK
        formulas.close();

        clickTab(OrderMainWindow::ProcessPage);
        auto* processes = form->pageSheet(PageHost::ProcessPage)->findChild<QComboBox*>("ComboBox1");
        auto* lines = form->pageSheet(PageHost::ProcessPage)->findChild<grid::StringGrid*>("StringGrid5");
        ASSERT_TRUE(processes && lines);
        processes->setFocus();
        for (int i = 0; i < processes->count() && processes->currentText() != "电镀"; ++i)
            QTest::keyClick(processes, Qt::Key_Down);
        ASSERT_EQ(processes->currentText(), "电镀");
        settle();
        QTest::mouseClick(form->pageSheet(PageHost::ProcessPage)->findChild<QCheckBox*>("CheckBox9"),
                          Qt::LeftButton);
        settle();
        ASSERT_EQ(lines->cell(1, 1).trimmed(), "A1");
        const QRect cell = lines->visualRect(lines->cellModel()->indexOf(1, 1));
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cell.center());
        clickButton(form->pageSheet(PageHost::ProcessPage), "Button19");
        settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "TGX_report_form" && window->isVisible())
                report = window;
        ASSERT_TRUE(report) << "the report window is shown";
    }

    double local(const char* field) {
        localdb::LocalDb file;
        file.open(home() + "GJ2006.db");
        const auto rows =
            file.query(QStringLiteral("select %1 from ddtable where ddid = 'A1' and cpid = 'P1' "
                                      "and gx = ?")
                           .arg(QLatin1String(field)),
                       {QStringLiteral("电镀")});
        return rows.empty() ? -1 : rows[0][0].toDouble();
    }
};

TEST_F(PieceReportJourneyTest, FromTheProcessTabAnEditReachesTheLocalFile) {
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    openReport();
    if (HasFatalFailure())
        return;
    auto* grid = report->findChild<grid::DataGrid*>("DBGridEh1");
    ASSERT_TRUE(grid && grid->dataset());
    EXPECT_EQ(report->windowTitle(), "工序报表");
    ASSERT_EQ(grid->dataset()->rowCount(), 1) << "A10's line stays on the server";
    EXPECT_EQ(grid->dataset()->value(0, "cpid").toString(), "P1");
    EXPECT_DOUBLE_EQ(local("xj"), 49);

    // The rate cell lies in the frozen columns: a click on it in the current row opens its editor
    // there once no double click can follow; then the keys of the new rate and Enter.
    const QModelIndex rate = grid->model()->index(0, grid->columnByField("gj")->index());
    QTableView* frozen = grid->findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(frozen && frozen->isVisible());
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(rate).center());
    EXPECT_EQ(grid->currentIndex(), rate);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ASSERT_TRUE(grid->isEditing());
    QWidget* editor = frozen->indexWidget(rate);
    ASSERT_TRUE(editor) << "the editor opens over the frozen columns";
    QTest::keyClicks(editor, "0.8");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_DOUBLE_EQ(local("gj"), 0.8);
    EXPECT_NEAR(local("xj"), 0.8 * 98, 1e-9);
    EXPECT_EQ(stored("select gj from ddcpgxtable where ddcph = 'A1:P1'").toDouble(), 0.5)
        << "the server keeps its rate until 提交工价";
    report->close();
    EXPECT_FALSE(report->isVisible());
}

// Every button of the report reaches its routine: a box, a dialog or the list read again.
TEST_F(PieceReportJourneyTest, ReportButtonCensus) {
    openReport();
    if (HasFatalFailure())
        return;
    auto* grid = report->findChild<grid::DataGrid*>("DBGridEh1");
    ASSERT_TRUE(grid && grid->dataset());
    QSignalSpy reread(grid->dataset(), &db::Dataset::afterOpen);
    bool dialogShown = false;
    struct Entry {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> reached; // besides a box
    };
    const auto none = [] { return false; };
    const QList<Entry> census{
        {"Button1", [&] { responder.onMessage("是否保存到服务器", ui::Button::No).once(); }, none},
        {"Button2", [&] { responder.onInputCancelled("请输入要在当前工序显示的订单号").once(); }, none},
        // 打印: the print dialog, or without a printer a PDF in the office's pdf folder and a
        // box that says where.
        {"Button3",
         [&] {
             if (QPrinterInfo::defaultPrinter().isNull())
                 responder.onMessage(QDir::toNativeSeparators(home() + "pdf/"), ui::Button::Ok).once();
             else
                 whenModal([&](QWidget* dialog) {
                     dialogShown = true;
                     qobject_cast<QDialog*>(dialog)->reject();
                 });
         },
         [&] {
             return dialogShown ||
                    !QDir(home() + "pdf").entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty();
         }},
        {"Button4", [&] { responder.onFile("导出数据", QString()).once(); }, none},
        {"Button5", [&] { responder.onMessage("真的要删除一个订单", ui::Button::No).once(); }, none},
        {"Button6", [] {}, [&] { return !reread.isEmpty(); }},
    };
    QStringList actual;
    for (QAbstractButton* button : report->findChildren<QPushButton*>())
        actual << button->objectName();
    QStringList known;
    for (const Entry& entry : census)
        known << entry.name;
    actual.sort();
    EXPECT_EQ(actual, known) << "the census and the report differ";
    for (const Entry& entry : census) {
        SCOPED_TRACE(entry.name);
        entry.prepare();
        const qsizetype boxes = responder.shown().size();
        clickButton(report, entry.name);
        settle();
        EXPECT_TRUE(responder.shown().size() > boxes || entry.reached()) << "nothing happened";
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("\n").toStdString();
    report->close();
}

} // namespace
