/*
 * Loads the category summary module the way the program does, by QLibrary and its showreport
 * entry, over a throw-away office database, and records what a user would see. The call helper
 * starts a timer that plays the user: it records and rejects any preview, and hands the period
 * dialog to a per-test callback or rejects it. stock() writes dated stock records so each test can
 * check grouping, shares of the whole stock value, age and period filters, refused dates and a
 * zero-value stock. The last test runs the program's own ReportModules loader fifty times and
 * checks that the library is unmapped afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Attachment.h"
#include "Dataset.h"
#include "PreviewWindow.h"
#include "ReportModuleEntries.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/reports/ReportModules.h"

namespace {

const QString CatSummary = QStringLiteral(OMRANE_BIN_DIR "/catsummary.so");

// What a user of the summary saw: the preview's pages, or none, and the entry's result.
struct Shown {
    bool previewed = false;
    QString title;     // what its print and its PDF are named for
    QStringList pages; // the texts of each page, one per line
    // result is the entry's return value, expected to be 1 whether or not a preview appeared.
    int result = 0;
    QString all() const { return pages.join('\n'); }
};

// The category summary over a real main database: stock records received on days relative to
// today, the module loaded as the program loads it, its period dialog and preview answered by a
// timer as a user would answer them.
class CatSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.open(office.mainParams());
        transaction.start();
    }
    void TearDown() override {
        if (transaction.isActive())
            transaction.commit();
    }

    // The unit price is value ÷ quantity, or 0 for quantity 0; rksj is today minus daysAgo, and
    // each row is committed while the transaction stays open.
    void stock(const QString& part, const QString& name, double quantity, double value, const QString& cls,
               const QString& subclass, int daysAgo, const QString& state = QStringLiteral("入库")) {
        db::Statement insert(transaction,
                             "insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,dalei,zilei,rksj,ztai) "
                             "values(:p,:n,'个',:q,:d,:z,:c,:s,:r,:t)");
        insert.setParams({{"p", part},
                          {"n", name},
                          {"q", quantity},
                          {"d", quantity == 0 ? 0 : value / quantity},
                          {"z", value},
                          {"c", cls},
                          {"s", subclass},
                          {"r", QDate::currentDate().addDays(-daysAgo)},
                          {"t", state}});
        insert.execute();
        transaction.commitRetaining();
    }

    // The module's entry called with the flags; dialog answers the period dialog when it shows.
    Shown call(const char* a, const char* b, const char* c,
               const std::function<void(QDialog&)>& dialog = {}) {
        Shown shown;
        // The module is loaded afresh for each call and unloaded at the end, so nothing it holds
        // carries over between calls.
        QLibrary module(CatSummary);
        EXPECT_TRUE(module.load()) << module.errorString().toStdString();
        auto entry = reinterpret_cast<ShowReportEntry>(module.resolve("showreport"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return shown;
        QTimer user;
        user.setInterval(20);
        // The entry shows its dialogs modally, and their event loops keep this 20 ms timer firing;
        // a preview is checked for first, recorded and rejected, and any other modal dialog goes
        // to the callback or is rejected.
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = qobject_cast<report::PreviewWindow*>(modal)) {
                shown.previewed = true;
                shown.title = preview->report().title;
                for (const report::PreparedPage& page : preview->report().pages)
                    shown.pages << page.texts().join('\n');
                preview->reject();
            } else if (auto* period = qobject_cast<QDialog*>(modal)) {
                if (dialog)
                    dialog(*period);
                else
                    period->reject();
            }
        });
        user.start();
        // The three flags follow the parent window, with "rir" as the fourth string; the query and
        // statement on this transaction are lent to the module.
        shown.result = entry(&window, a, b, c, "rir", &query, &statement);
        user.stop();
        module.unload();
        return shown;
    }

    static void ageMode(QDialog& dialog, const QString& days) {
        auto* edit = dialog.findChild<QLineEdit*>("Edit1");
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, days);
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    }
    // Choosing RadioButton2 must enable both date pickers before the dates are set and Button1
    // pressed.
    static void periodMode(QDialog& dialog, const QDate& first, const QDate& second) {
        auto* period = dialog.findChild<QRadioButton*>("RadioButton2");
        ASSERT_TRUE(period);
        period->click();
        auto* from = dialog.findChild<QDateEdit*>("DateTimePicker1");
        auto* to = dialog.findChild<QDateEdit*>("DateTimePicker2");
        ASSERT_TRUE(from && to && from->isEnabled() && to->isEnabled());
        from->setDate(first);
        to->setDate(second);
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    }

    TestOffice office;
    db::Attachment main;
    db::Transaction transaction{main};
    db::Dataset query{transaction};
    db::Statement statement{transaction};
    QWidget window;
    ui::Responder responder;
};

// P4's 出库 state leaves it out, so the whole stock is 300 + 100 + 600 = 1000: P3 is 60.00, P1
// 30.00, P2 10.00, class A's 400 is 40.00, and groups are listed largest first.
TEST_F(CatSummaryTest, GroupsByPartClassOrSubclassWithSharesOfTheWholeStock) {
    stock("P1", "铜扣", 10, 300, "A", "A1", 5);
    stock("P2", "铁扣", 4, 100, "A", "A2", 5);
    stock("P3", "银链", 2, 600, "B", "B1", 5);
    // Marked as deleted: outside the stock and its value.
    stock("P4", "旧链", 1, 1000, "B", "B1", 5, "出库");

    const struct {
        const char* b;
        const char* c;
        const char* caption;
        const char* subtitle;
        QStringList rows; // group, then share, in the order of the list
    } cases[] = {
        {"rir", "rir", "配件编号", "", {"P3", "60.00", "P1", "30.00", "P2", "10.00"}},
        {"RIR", "rir", "大类号", "按大类", {"B", "60.00", "A", "40.00"}},
        {"rir", "RIR", "子类号", "按子类", {"B1", "60.00", "A1", "30.00", "A2", "10.00"}},
        // Only "RIR" exactly sets a flag.
        {"Rir", "rir", "配件编号", "", {"P3", "60.00", "P1", "30.00", "P2", "10.00"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.b) + " " + each.c);
        const Shown shown = call("rir", each.b, each.c);
        ASSERT_TRUE(shown.previewed);
        EXPECT_EQ(shown.result, 1);
        const QStringList lines = shown.all().split('\n');
        EXPECT_TRUE(lines.contains("仓库分类汇总表"));
        EXPECT_EQ(shown.title, QStringLiteral("仓库分类汇总表"));
        EXPECT_TRUE(lines.contains(QString::fromUtf8(each.caption)));
        if (*each.subtitle)
            EXPECT_TRUE(lines.contains(QString::fromUtf8(each.subtitle)));
        EXPECT_FALSE(shown.all().contains("旧链"));
        int at = 0;
        // Each group is searched for after the previous one's line to prove the order, and its
        // share must be the text six lines after its name.
        for (int i = 0; i < each.rows.size(); i += 2) {
            const int group = lines.indexOf(each.rows[i], at);
            ASSERT_GE(group, 0) << each.rows[i].toStdString() << " missing or out of order";
            EXPECT_EQ(lines.value(group + 6), each.rows[i + 1]) << each.rows[i].toStdString();
            at = group + 1;
        }
        EXPECT_TRUE(shown.all().contains("总额：1000.00"));
    }
}

TEST_F(CatSummaryTest, AgeModeListsPartsLastReceivedBeforeThenOverTheWholeStock) {
    stock("OLD", "老配件名称超过十二个字的长名字", 2, 250, "A", "A1", 45);
    stock("EDGE", "刚好三十天", 1, 250, "A", "A1", 30);
    stock("NEW", "新配件", 1, 500, "B", "B1", 3);

    // A first flag of "RIR" brings up the period dialog, answered here in age mode with 30 days.
    const Shown shown = call("RIR", "rir", "rir", [](QDialog& dialog) { ageMode(dialog, "30"); });
    ASSERT_TRUE(shown.previewed);
    const QStringList lines = shown.all().split('\n');
    EXPECT_TRUE(lines.contains("时段分类汇总表"));
    EXPECT_TRUE(lines.contains("目标：库龄大于：30 天"));
    // Received 45 days ago: in; 30 days ago is not older than 30 days; 3 days ago: out.
    EXPECT_TRUE(lines.contains("OLD"));
    EXPECT_FALSE(lines.contains("EDGE"));
    EXPECT_FALSE(lines.contains("NEW"));
    // The name is shown whole, and its share is of the whole stock (250 of 1000).
    EXPECT_TRUE(lines.contains("老配件名称超过十二个字的长名字"));
    EXPECT_TRUE(lines.contains("25.00"));
    EXPECT_TRUE(shown.all().contains("总额：250.00"));
}

TEST_F(CatSummaryTest, PeriodModeTakesBothEndsAndRefusesAnEndBeforeTheStart) {
    stock("D10", "十天前", 1, 100, "A", "A1", 10);
    stock("D20", "二十天前", 1, 300, "A", "A1", 20);
    const QDate tenDaysAgo = QDate::currentDate().addDays(-10);

    // Equal dates are a period of one day. The dialog and the subtitle write dates as the
    // program does everywhere, whatever the workstation's locale.
    const QLocale before;
    // The default locale is switched to English (UK) for the call and restored afterwards, and the
    // first picker must still start at today in yyyy-MM-dd.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QString pickerText;
    Shown shown = call("RIR", "rir", "rir", [&](QDialog& dialog) {
        pickerText = dialog.findChild<QDateEdit*>("DateTimePicker1")->text();
        periodMode(dialog, tenDaysAgo, tenDaysAgo);
    });
    QLocale::setDefault(before);
    EXPECT_EQ(pickerText, QDate::currentDate().toString("yyyy-MM-dd"));
    ASSERT_TRUE(shown.previewed);
    QStringList lines = shown.all().split('\n');
    EXPECT_TRUE(lines.contains("D10"));
    EXPECT_FALSE(lines.contains("D20"));
    const QString day = tenDaysAgo.toString("yyyy-MM-dd");
    EXPECT_TRUE(lines.contains("目标时段：" + day + "至" + day)) << shown.all().toStdString();

    // An end before the start is refused; the dialog stays until the user closes it.
    responder.onMessage("前面的日期必须小于后面的日期。", ui::Button::Ok);
    int tries = 0;
    // The first time the dialog appears it gets an end one day before the start; after the refusal
    // box the timer meets the same dialog still open and rejects it, so tries reaches at least 2.
    shown = call("RIR", "RIR", "rir", [&](QDialog& dialog) {
        if (++tries == 1)
            periodMode(dialog, tenDaysAgo, tenDaysAgo.addDays(-1));
        else
            dialog.reject();
    });
    EXPECT_TRUE(responder.wasShown("前面的日期必须小于后面的日期。"));
    EXPECT_GE(tries, 2);
    EXPECT_FALSE(shown.previewed);
    EXPECT_EQ(shown.result, 1);
}

TEST_F(CatSummaryTest, ThePeriodDialogClosedByItsBoxShowsNothing) {
    stock("P1", "铜扣", 1, 100, "A", "A1", 40);
    // close() has the same effect as the window's close box, and the entry still returns 1 with no
    // preview.
    const Shown shown = call("RIR", "rir", "RIR", [](QDialog& dialog) { dialog.close(); });
    EXPECT_FALSE(shown.previewed);
    EXPECT_EQ(shown.result, 1);
}

TEST_F(CatSummaryTest, AStockWithoutValueShowsZeroShares) {
    stock("P1", "铜扣", 5, 0, "A", "A1", 1);
    const Shown shown = call("rir", "rir", "rir");
    ASSERT_TRUE(shown.previewed);
    const QStringList lines = shown.all().split('\n');
    const int row = lines.indexOf("P1");
    ASSERT_GE(row, 0);
    // With the whole stock worth 0, the share six lines after P1 is expected as 0.00.
    EXPECT_EQ(lines.value(row + 6), "0.00");
}

// The program's own loader, fifty times in one process: each call loads, shows and unloads the
// module, and the lent objects stay usable.
TEST_F(CatSummaryTest, TheProgramCallsTheLoadedModuleFiftyTimes) {
    stock("P1", "铜扣", 1, 100, "A", "A1", 1);
    // The row is committed outright so that the CatalogueDataModule's own connection can read it.
    transaction.commit();
    // The module is copied into the office folder, where callModule is given it by file name.
    QFile::copy(CatSummary, office.path("catsummary.so"));
    picture::CatalogueDataModule data;
    data.connectMain(office.mainParams());
    QStringList notices;
    picture::ReportModules modules(data.IBTransaction1, data.IBTransaction2, &window,
                                   [&](const QString& text) { notices << text; });
    int previews = 0;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* preview = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget())) {
            // Each preview adds 1 when its first page holds 铜扣, then is rejected.
            previews += preview->report().pages.value(0).texts().contains("铜扣");
            preview->reject();
        }
    });
    user.start();
    for (int i = 0; i < 50; ++i)
        modules.callModule("rir", "RIR", "rir", "rir", "catsummary.so");
    user.stop();
    EXPECT_EQ(previews, 50);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(' ').toStdString();
    // After fifty loads the lent IBTransaction1 still answers a query, and /proc/self/maps must no
    // longer list the library.
    EXPECT_EQ(testsql::value(data.IBTransaction1, "select count(*) from ljckbview").toInt(), 1);
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("catsummary.so"));
}

} // namespace
