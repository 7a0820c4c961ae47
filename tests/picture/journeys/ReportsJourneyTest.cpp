/*
 * Seeds two stock rows and copies the catsummary.so module into the home folder. It then opens the
 * stock list's context menu to print the category summaries and reads the preview's page texts.
 * chooseReport polls every 20 ms for the modal window: a preview has its pages' texts collected
 * and is closed, and any other modal window, such as the period dialog, goes to the given
 * callback.
 */
#include "JourneyFixture.h"

#include <QFile>
#include <QPushButton>

#include "Dataset.h"
#include "PreviewWindow.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/warehouse/WarehousePage.h"

namespace {

// The warehouse clerk's road to the stock category summary: the module installed beside the
// program, the context menu of the stock list, the period dialog, the preview.
class ReportsJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        // P1 is stored today and P2 sixty days ago, with totals 30 and 70 and distinct class
        // codes, so the reports can tell them apart by class and by age.
        execute("insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,dalei,zilei,rksj,ztai) "
                "values('P1','铜扣','个',10,3,30,'AB','CD',current_date,'入库')");
        execute("insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,dalei,zilei,rksj,ztai) "
                "values('P2','银链','条',1,70,70,'EF','GH',current_date - 60,'入库')");
        // A failed copy of the module fails the setup.
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMRANE_BIN_DIR "/catsummary.so"), home() + "catsummary.so"));
    }

    // The entry chosen while a timer plays the user: the period dialog answered by dialog, the
    // preview's pages read and the preview closed.
    QString chooseReport(const QString& path, const std::function<void(QWidget&)>& dialog = {}) {
        QString pages;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = qobject_cast<report::PreviewWindow*>(modal)) {
                for (const report::PreparedPage& page : preview->report().pages)
                    pages += page.texts().join('\n');
                // Rejecting the preview ends its modal loop, so chooseFromContextMenu returns and
                // the collected texts are handed back.
                preview->reject();
            } else if (modal && dialog) {
                dialog(*modal);
            }
        });
        user.start();
        chooseFromContextMenu(path);
        user.stop();
        return pages;
    }
};

TEST_F(ReportsJourney, TheClerkPrintsTheStockSummaryByClassAndByAge) {
    logInAsAdministrator();
    form->Settings->ViewLevel = 9;
    showPage(QStringLiteral("配件仓库"));
    // The context menu opened afterwards is the one of the stock list DBGridEh12.
    focus("DBGridEh12");

    QStringList lines = chooseReport(QStringLiteral("分类汇总表/按大类")).split('\n');
    EXPECT_TRUE(lines.contains("仓库分类汇总表"));
    EXPECT_TRUE(lines.contains("大类号"));
    EXPECT_TRUE(lines.contains("按大类"));
    EXPECT_TRUE(lines.contains("EF") && lines.contains("AB"));
    EXPECT_TRUE(lines.contains("70.00") && lines.contains("30.00"));

    lines = chooseReport(QStringLiteral("时段分类汇总表/按配件编号……"), [](QWidget& dialog) {
                if (auto* ok = dialog.findChild<QPushButton*>("Button1"))
                    ok->click();
            }).split('\n');
    EXPECT_TRUE(lines.contains("时段分类汇总表"));
    // With the dialog's defaults the target is an age over 30 days, so P2 at 60 days is listed and
    // P1, stored today, is not.
    EXPECT_TRUE(lines.contains("目标：库龄大于：30 天"));
    EXPECT_TRUE(lines.contains("P2"));
    EXPECT_FALSE(lines.contains("P1"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

} // namespace
