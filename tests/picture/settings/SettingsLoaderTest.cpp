/*
 * Tests SettingsLoader against the fixture's test database. Each test seeds fuzuxinxi rows with
 * addRow, then builds a new Start with fresh() so the loader reads over a connection of its own.
 * The tests cover the Version row and the one-time stock-table upgrade, and the version gate that
 * starts the updater through a ui::Recorder. They also check the values loaded into lists,
 * coefficients, rates and formulas, deferred loading in remote server mode, and the fallback for
 * unreadable rows reported in one message box.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CostFormulas.h"
#include "SettingsFixture.h"
#include "TestSql.h"
#include "picture/settings/SettingsTexts.h"

using namespace picture;

namespace {

using settingstexts::InitialVersionText;
using settingstexts::UpgradedVersionText;

class SettingsLoaderTest : public SettingsFixture {};

// A new database gets its Version row; the next start upgrades the old stock table once and
// raises the row, and later starts leave both alone.
TEST_F(SettingsLoaderTest, VersionRowAcrossStarts) {
    int upgrades = 0;
    for (int start = 1; start <= 3; ++start) {
        Start program = fresh();
        // The hook replaces the stock-table upgrade, so the test only counts how often the loader
        // asks for it.
        program.loader->upgradeStockTable = [&upgrades] { ++upgrades; };
        EXPECT_TRUE(program.loader->loadAtStartup()) << "start " << start;
        EXPECT_EQ(program.loader->store().ReadFuzuText("Version"),
                  start == 1 ? InitialVersionText() : UpgradedVersionText());
        // Start 1 finds no Version row and writes the initial text. Start 2 upgrades once and
        // raises the row. Start 3 sees the upgraded text and calls nothing.
        EXPECT_EQ(upgrades, start == 1 ? 0 : 1) << "start " << start;
    }
    // A single Version row after three starts shows that each write replaced the row instead of
    // adding one.
    EXPECT_EQ(rowCount("Version"), 1);
    EXPECT_TRUE(recorder.programs().isEmpty());
}

TEST_F(SettingsLoaderTest, VersionGateStartsTheUpdater) {
    struct Case {
        const char* name;
        const char* version;
        std::optional<ui::Button> answer; // the box with the message, if one shows
        bool updaterStarts;               // the recorder's answer
        bool goesOn;
        bool updaterStarted;
    };
    // "MM" forces and "PP" offers an update to 5.9. A forced update ends the load whether or not
    // the updater starts. An accepted offer ends it only if the start succeeds. Cancelling, the
    // program's own version and an unreadable number let the load go on.
    const Case cases[] = {
        {"forced", "MM:5.9;请升级到新版。;;", ui::Button::Ok, true, false, true},
        {"forced, updater missing", "MM:5.9;请升级到新版。;;", ui::Button::Ok, false, false, true},
        {"offered, cancelled", "PP:5.9;请升级到新版。;;", ui::Button::Cancel, true, true, false},
        {"offered, accepted", "PP:5.9;请升级到新版。;;", ui::Button::Ok, true, false, true},
        {"offered, updater missing", "PP:5.9;请升级到新版。;;", ui::Button::Ok, false, true, true},
        {"the program's own version", "MM:5.8;请升级到新版。;;", std::nullopt, true, true, false},
        {"no number: not checked", "MM:x.y;请升级到新版。;;", std::nullopt, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsql::exec(current.data->IBTransaction1, "delete from fuzuxinxi");
        addRow("Version", QString::fromUtf8(c.version));
        addRow("gsm", "甲公司");
        ui::Responder boxes;
        if (c.answer)
            boxes.onMessage("请升级到新版。", *c.answer, ui::Responder::Match::Exact);
        // Both boxes are always answered with Ok; whether they actually showed is checked after
        // the load.
        boxes.onMessage("无法启动升级程序", ui::Button::Ok).onMessage("以下设置无法读取", ui::Button::Ok);
        ui::Recorder starts;
        // setStartsSucceed decides whether a recorded program start reports success, which stands
        // for the updater being present or missing.
        starts.setStartsSucceed(c.updaterStarts);

        Start program = fresh();
        EXPECT_EQ(program.loader->loadAtStartup(), c.goesOn);
        EXPECT_EQ(starts.programs().size(), c.updaterStarted ? 1 : 0);
        if (c.updaterStarted) {
            EXPECT_TRUE(starts.programs()[0].path.endsWith("/update"));
            EXPECT_TRUE(starts.programs()[0].arguments.isEmpty());
        }
        // The failure box shows only when a start was attempted and failed.
        EXPECT_EQ(boxes.wasShown("无法启动升级程序"), c.updaterStarted && !c.updaterStarts);
        // An unreadable version is not checked and is named in the settings report instead.
        EXPECT_EQ(boxes.wasShown("以下设置无法读取"), QString(c.version).contains("x.y"));
        // Ending for the updater skips the rest of the load.
        EXPECT_EQ(program.loader->FirmName, c.goesOn ? "甲公司" : "");
    }
}

TEST_F(SettingsLoaderTest, LoadsListsCoefficientsRatesAndFormulas) {
    // Version 5.7 needs no database upgrade, as the settings texts tests show, so this load runs
    // without one.
    addRow("Version", "PP:5.7;旧;;");
    for (const char* part : {"配件", "吊坠"})
        addRow("dlei", part);
    addRow("yse", "金色");
    addRow("tiaomaxishu", "2.5");
    addRow("SV_hide", "3");
    addRow("bdlei", "A手链~1.5;");
    addRow("bdlei", "B耳环");
    addRow("bomzilei", "C小号~;");
    addRow("bomzilei", "D大号~1.2;");
    addRow("gylc", "抛光");
    addRow("ckh", "一号仓");
    addRow("slr", "张三");
    addRow("zhizaofei", "30");
    addRow("shuiwufei", "17");
    addRow("gsm", "甲公司");
    addRow("bzu", "样品");
    addRow("Velkexp", "Velk1=净成本*2");
    addRow("Velkexp", "Velk4=总成本*条码系数");
    addRow("Velkexp", "Velk9=1");
    testsql::exec(current.data->IBTransaction1,
                  "insert into gysbiao(gysbn,gysgsm) values('G01  ','乙供应商  ')");
    // Formula 2 is set before the start but has no Velk2 row, so the load is expected to reset it.
    costformulas::SetCostFormula(2, "1+1");

    Start program = fresh();
    SettingsLoader& loader = *program.loader;
    ASSERT_TRUE(loader.loadAtStartup());
    EXPECT_EQ(loader.PartClasses, QStringList({"配件", "吊坠"}));
    EXPECT_EQ(loader.PartColours, QStringList({"金色"}));
    EXPECT_DOUBLE_EQ(loader.DefaultBarcodeCoefficient, 2.5);
    EXPECT_EQ(loader.barcodeCoefficientHint, "当前条码系数为：2.5双击更改！");
    EXPECT_EQ(loader.ViewLevel, 3);
    EXPECT_EQ(loader.ProductClasses, QStringList({"A手链~1.5;", "B耳环"}));
    EXPECT_DOUBLE_EQ(loader.ClassCoefficients.value("A"), 1.5);
    // ParseCoefficient gives 0 for a row with no coefficient, so a class falls back to the barcode
    // coefficient 2.5 and a subclass to 1.
    EXPECT_DOUBLE_EQ(loader.ClassCoefficients.value("B"), 2.5) << "no coefficient: the barcode coefficient";
    EXPECT_DOUBLE_EQ(loader.SubclassCoefficients.value("C"), 1.0) << "no coefficient: 1";
    EXPECT_DOUBLE_EQ(loader.SubclassCoefficients.value("D"), 1.2);
    EXPECT_EQ(loader.Processes, QStringList({"抛光"}));
    EXPECT_EQ(loader.Warehouses, QStringList({"一号仓"}));
    EXPECT_EQ(loader.Applicants, QStringList({"张三"}));
    // The stored code and name carry trailing spaces; the entry is expected trimmed, as "name ^
    // code".
    EXPECT_EQ(loader.SupplierEntries, QStringList({"乙供应商 ^ G01"}));
    EXPECT_EQ(loader.Rates.manufacturing, 30);
    EXPECT_EQ(loader.Rates.tax, 17);
    // RateTexts holds five rates, manufacturing first and tax last; the three without rows show
    // "0".
    EXPECT_EQ(loader.RateTexts, QStringList({"30", "0", "0", "0", "17"})) << "missing rates are 0";
    EXPECT_EQ(loader.FirmName, "甲公司");
    EXPECT_EQ(loader.PictureLabelText, "样品");
    EXPECT_TRUE(loader.PartLookupsLoaded && loader.ProductSettingsLoaded && loader.WarehouseLookupsLoaded &&
                loader.CompanyInfoLoaded);

    EXPECT_EQ(costformulas::GetCostFormulaText(1), "净成本*2");
    EXPECT_EQ(costformulas::GetCostFormulaText(2), costformulas::DefaultCostFormula(2))
        << "reset to its default";
    EXPECT_EQ(costformulas::GetCostFormulaText(4), "总成本*条码系数");
}

// On a remote server the lists wait for the first page that needs them; the company name and the
// formulas are loaded at start all the same.
TEST_F(SettingsLoaderTest, RemoteServerLoadsListsWithTheirPage) {
    addRow("dlei", "配件");
    addRow("gsm", "甲公司");
    Start program = fresh();
    SettingsLoader& loader = *program.loader;
    // Remote mode is set after construction but before loadAtStartup, which is when it takes
    // effect.
    loader.RemoteServerMode = true;
    ASSERT_TRUE(loader.loadAtStartup());
    EXPECT_EQ(loader.FirmName, "甲公司");
    EXPECT_TRUE(loader.PartClasses.isEmpty());
    EXPECT_FALSE(loader.PartLookupsLoaded || loader.ProductSettingsLoaded || loader.WarehouseLookupsLoaded ||
                 loader.CompanyInfoLoaded);

    loader.loadForPage(Page::Parts);
    EXPECT_EQ(loader.PartClasses, QStringList({"配件"}));
    addRow("dlei", "吊坠");
    // The parts flag is already set, so the second call ignores the newly added "吊坠" and loads
    // nothing for other pages.
    loader.loadForPage(Page::Parts);
    EXPECT_EQ(loader.PartClasses, QStringList({"配件"})) << "a loaded list is not loaded again";
    EXPECT_FALSE(loader.WarehouseLookupsLoaded);
}

// A row that does not read takes its default, the rest of the load goes on, and the rows are
// named in one message box.
TEST_F(SettingsLoaderTest, BadRowsFallBackAndAreReportedOnce) {
    // Worked fallbacks: "高" is no whole number, so ViewLevel takes 9. "一点五" fails, so class B
    // takes the barcode coefficient 2. "x" gives subclass C 1, and "12.5" is no whole rate, so
    // management stays 0.
    addRow("Version", "MM:a.b;请升级。;;");
    addRow("tiaomaxishu", "2");
    addRow("SV_hide", "高");
    addRow("bdlei", "A手链~1.5;");
    addRow("bdlei", "B耳环~一点五;");
    addRow("bomzilei", "C小号~x;");
    addRow("guanlifei", "12.5");
    addRow("caiwufei", "4");
    addRow("gsm", "甲公司");
    addRow("Velkexp", "Velk3=1+2");
    responder.onMessage("以下设置无法读取", ui::Button::Ok);

    Start program = fresh();
    SettingsLoader& loader = *program.loader;
    ASSERT_TRUE(loader.loadAtStartup());

    int reports = 0;
    QString report;
    // The fixture's responder collects every box shown during the load; exactly one must carry the
    // report.
    for (const auto& shown : responder.shown())
        if (shown.request.text.contains("以下设置无法读取")) {
            ++reports;
            report = shown.request.text;
        }
    EXPECT_EQ(reports, 1);
    // The version row is named by its prefix and number, and the rate and view-level rows by their
    // names. The class rows are named by their full text, while the readable "A手链" row is not
    // named.
    for (const char* row : {"MM:a.b", "SV_hide", "B耳环~一点五;", "C小号~x;", "guanlifei"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(row))) << row << " in " << report.toStdString();
    EXPECT_FALSE(report.contains("A手链"));

    EXPECT_EQ(loader.ViewLevel, 9);
    EXPECT_DOUBLE_EQ(loader.ClassCoefficients.value("A"), 1.5);
    EXPECT_DOUBLE_EQ(loader.ClassCoefficients.value("B"), 2.0);
    EXPECT_DOUBLE_EQ(loader.SubclassCoefficients.value("C"), 1.0);
    EXPECT_EQ(loader.Rates.management, 0);
    EXPECT_EQ(loader.Rates.finance, 4);
    EXPECT_EQ(loader.RateTexts[1], "0") << "the field shows the rate in effect";
    EXPECT_EQ(loader.FirmName, "甲公司");
    EXPECT_EQ(costformulas::GetCostFormulaText(3), "1+2");
    EXPECT_TRUE(recorder.programs().isEmpty());
}

} // namespace
