#include "JourneyFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "DataGrid.h"
#include "ImageBytes.h"
#include "OfficeRows.h"

using namespace picture;

namespace {

// The warehouse clerk looks through the stock list: today's receipts of the warehouse, all of
// them, the stock alerts, a part's picture, the export of the list, and removes a part's stock.
class StockListJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QString before = QDate::currentDate().addDays(-5).toString("yyyy-MM-dd");
        addOfficeRows(
            home(),
            {"insert into fuzuxinxi(name,text) values('ckh','甲')",
             "insert into fuzuxinxi(name,text) values('ckh','乙')",
             "insert into ljxinxib(ljbh,ljmc,kcdw,aqcl,bhd) values('P100','扣子','个',5,8)",
             "insert into ljxinxib(ljbh,ljmc,kcdw,aqcl,bhd) values('P200','链条','条',1,1)",
             "insert into ljckb(pjbh,pjpm,BLGDD,shul,mpSHUL,rksj,ckh) values('P100','扣子','红',3,0,'" +
                 today + "','甲')",
             "insert into ljckb(pjbh,pjpm,BLGDD,shul,mpSHUL,rksj,ckh) values('P100','扣子','蓝',6,0,'" +
                 today + "','甲')",
             "insert into ljckb(pjbh,pjpm,BLGDD,shul,mpSHUL,rksj,ckh) values('P200','链条','',9,1.5,'" +
                 before + "','甲')",
             "insert into ljckb(pjbh,pjpm,BLGDD,shul,mpSHUL,rksj,ckh) values('P200','链条','',4,0,'" + today +
                 "','乙')"});
        // P100's picture is in the picture cache already.
        QDir(home()).mkpath("temp");
        QFile cached(home() + "temp/P100.jpg");
        ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
        cached.write(imageBytes(QSize(60, 80), Qt::darkRed, "JPEG"));
    }

    grid::DataGrid* stockGrid() { return find<grid::DataGrid>("DBGridEh12"); }
    QStringList shownCodes() {
        QStringList codes;
        grid::DataGrid* grid = stockGrid();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            codes << grid->model()->index(row, 0).data().toString().trimmed();
        return codes;
    }
};

TEST_F(StockListJourney, TheClerkLooksThroughExportsAndCleansTheStockList) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    EXPECT_EQ(find<QLabel>("StatusBar1Panel5")->text(), QStringLiteral("您可以进行入库和出库操作。"));
    EXPECT_FALSE(form->quickToolBar()->isVisible());
    EXPECT_EQ(shownCodes(), (QStringList{"P100", "P100"})) << "today's records of the first warehouse";

    // Red bold stock figures, and the thumbnail of P100 in the picture column.
    grid::DataGrid* grid = stockGrid();
    EXPECT_TRUE(grid->columnByField("shul")->look().bold);
    EXPECT_EQ(grid->columnByField("leiji")->look().textColour, QColor(Qt::red));

    click("Button16");
    EXPECT_EQ(shownCodes().size(), 3) << "every day of the warehouse";
    click("CheckBox17");
    EXPECT_EQ(shownCodes(), (QStringList{"P100", "P100", "P200"})) << "today in every warehouse";

    // A double-click on the picture opens it in the viewer.
    int pictureColumn = -1;
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i)->pictures())
            pictureColumn = i;
    ASSERT_GE(pictureColumn, 0);
    ASSERT_TRUE(grid->column(pictureColumn)->isVisible()) << "the office's layout shows the picture";
    const QRect cell = grid->visualRect(grid->model()->index(0, pictureColumn));
    const QString viewer = whileModal([&] {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    });
    EXPECT_TRUE(viewer.contains("PictureView"))
        << viewer.toStdString() << " at " << cell.x() << ',' << cell.y();

    // The list exported as CSV; the name gets its extension and the file is opened.
    focus("DBGridEh12");
    responder.onFile(QStringLiteral("导出数据"), home() + "stock", 3);
    chooseFromContextMenu(QStringLiteral("导出数据……"));
    QFile csv(home() + "stock.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 4) << "titles and three rows";
    ASSERT_FALSE(recorder.documents().isEmpty());
    EXPECT_TRUE(recorder.documents().last().toLocalFile().endsWith("stock.csv"));

    // The reorder alert: only the low records, each with its own part.
    focus("DBGridEh12");
    chooseFromContextMenu(QStringLiteral("仓库报表/库存小于补货点的"));
    grid::DataGrid* alerts = stockGrid();
    EXPECT_EQ(alerts->dataset()->rowCount(), 2) << "P100 at 3 and 6 under its reorder point 8";
    for (int row = 0; row < alerts->dataset()->rowCount(); ++row) {
        EXPECT_EQ(alerts->dataset()->value(row, "pjbh").toString().trimmed(), "P100");
        EXPECT_EQ(alerts->dataset()->value(row, "ljbh"), alerts->dataset()->value(row, "pjbh"));
        // The columns of the stock list that come from the part or are worked out.
        for (const char* field : {"zongliang", "youxiaoqi", "muju", "guige", "img"})
            EXPECT_GE(alerts->dataset()->fieldIndex(field), 0) << field;
        EXPECT_DOUBLE_EQ(alerts->dataset()->value(row, "leiji").toDouble(),
                         alerts->dataset()->value(row, "shul").toDouble());
    }

    // 删除当前 on a P100 row removes both of its colours.
    ASSERT_TRUE(alerts->dataset()->locate("pjbh", "P100"));
    responder.onMessage(QStringLiteral("是否删除当前？"), ui::Button::Yes);
    click("Button15");
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P100'"), 0);
    EXPECT_EQ(count("select count(*) from ljckb where pjbh='P200'"), 2);

    // 列定义… says when the layout applies and opens the layout file.
    responder.onMessage(QStringLiteral("修改配置文件后请重新启动程序。"), ui::Button::Ok);
    click("Button23");
    EXPECT_TRUE(responder.wasShown(QStringLiteral("修改配置文件后请重新启动程序。")));
    EXPECT_TRUE(recorder.documents().last().toLocalFile().endsWith(QStringLiteral("配件仓设置.txt")));

    // The user administration of the settings page exports nothing.
    showPage(QStringLiteral("系统设置"));
    auto* users = find<QWidget>("UserAdministration");
    ASSERT_TRUE(users);
    QCheckBox* right = users->findChild<QCheckBox*>();
    ASSERT_TRUE(right);
    activate();
    right->setFocus(Qt::MouseFocusReason);
    settle();
    chooseFromContextMenu(QStringLiteral("导出数据……"));
    EXPECT_EQ(lastNotice(), QStringLiteral("无效区域。"));

    // Leaving the parts page's unit box names the unit in the receipt price's hint.
    showPage(QStringLiteral("配件资料"));
    auto* units = find<QComboBox>("ComboBox2");
    ASSERT_TRUE(units);
    focus("ComboBox2");
    units->setEditText(QStringLiteral("条"));
    focus("Edit44");
    EXPECT_EQ(find<QWidget>("Edit61")->toolTip(), QStringLiteral("每条的入库价"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// An office whose stock table predates the newer columns: the start upgrades it once and raises
// the version row; a current office starts without a box and keeps its columns.
class StockUpgradeJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        addOfficeRows(home(), {"drop view ljckbview"});
        addOfficeRows(home(),
                      {"alter table ljckb drop mpSHUL, drop mpDANJ, drop bzgs, drop mjyw, drop beiyong1, "
                       "drop beiyong2, drop beiyong3, drop beiyong4, drop beiyong5, drop beiyong6, "
                       "drop beiyong7"});
        addOfficeRows(home(), {"insert into ljckb(pjbh,pjpm,shul) values('OLD','旧',4)",
                               "delete from fuzuxinxi where name='Version'",
                               "insert into fuzuxinxi(name,text) values('Version','PP:5.6;请升级。;;')"});
    }
};

TEST_F(StockUpgradeJourney, AnOldStockTableIsUpgradedOnceAtStart) {
    EXPECT_DOUBLE_EQ(value("select mpSHUL from ljckb where pjbh='OLD'").toDouble(), 0);
    EXPECT_TRUE(value("select mpSHUL from ljckb where pjbh='OLD'").isValid()) << "0, not null";
    EXPECT_EQ(count("select count(*) from rdb$relation_fields where rdb$relation_name='LJCKB' and "
                    "rdb$field_name in ('MPSHUL','MPDANJ','BZGS','MJYW','BEIYONG1','BEIYONG7')"),
              6);
    EXPECT_TRUE(value("select text from fuzuxinxi where name='Version'").toString().startsWith("PP:5.7"));

    // The next start finds the current layout: nothing is added, no box shows.
    execute("update fuzuxinxi set text='PP:5.6;请升级。;;' where name='Version'");
    form->closeWithoutQuestion();
    form.reset();
    startProgram();
    EXPECT_TRUE(value("select text from fuzuxinxi where name='Version'").toString().startsWith("PP:5.7"));
    EXPECT_TRUE(responder.shown().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// "导出数据……" on the page just shown exports its stock list, before any click into the grid.
TEST_F(StockListJourney, ExportOnThePageJustShownTakesTheStockList) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    // Every warehouse's records, the focus left where the page put it.
    find<QCheckBox>("CheckBox17")->click();
    settle();
    responder.onFile(QStringLiteral("导出数据"), home() + "fresh", 3);
    chooseFromContextMenu(QStringLiteral("导出数据……"));
    QFile csv(home() + "fresh.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << lastNotice().toStdString();
    EXPECT_EQ(csv.readAll().trimmed().split('\n').size(), 4) << "titles and three rows";
}

// What the user reads around the pages: the warehouse page's status words only while it is shown,
// a supplier's entry whole in its box, and no type-ahead list opening by itself as the products
// page shows its product.
TEST_F(StockListJourney, WordsAndFitsAroundThePages) {
    execute("insert into gysbiao(gysbn,gysgsm,gysxm,xyed,wfk,ljjy) values('HM001','华美电镀厂','王',0,0,0)");
    logInAsAdministrator();
    showPage(QStringLiteral("配件仓库"));
    auto* panel = find<QLabel>("StatusBar1Panel5");
    EXPECT_EQ(panel->text(), QStringLiteral("您可以进行入库和出库操作。"));
    auto* suppliers = find<QComboBox>("ComboBox28");
    const int item = suppliers->findText(QStringLiteral("华美电镀厂"), Qt::MatchStartsWith);
    ASSERT_GE(item, 0);
    EXPECT_GE(suppliers->width(), suppliers->fontMetrics().horizontalAdvance(suppliers->itemText(item)) + 24)
        << suppliers->itemText(item).toStdString();

    for (const char* page : {"产品资料", "配件资料"}) {
        SCOPED_TRACE(page);
        showPage(QString::fromUtf8(page));
        settle(400);
        EXPECT_TRUE(panel->text().isEmpty()) << panel->text().toStdString();
        auto* lookup = form->findChild<QListWidget*>("ListBox5");
        EXPECT_TRUE(!lookup || !lookup->isVisible()) << "a type-ahead list opened by itself";
    }
}

} // namespace
