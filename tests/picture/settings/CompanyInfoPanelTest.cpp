#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "SettingsFixture.h"
#include "TestSql.h"
#include "picture/common/NoticeBox.h"
#include "picture/settings/CompanyInfoPanel.h"

using namespace picture;

namespace {

using Values = QList<QPair<QString, QString>>;

class CompanyInfoPanelTest : public SettingsFixture {
protected:
    // A program start with the settings page's group shown from the load.
    struct Page {
        Start start;
        std::unique_ptr<CompanyInfoPanel> panel;
    };
    Page openPage() {
        Page page{fresh(), std::make_unique<CompanyInfoPanel>()};
        page.panel->setLoader(page.start.loader.get());
        EXPECT_TRUE(page.start.loader->loadAtStartup());
        return page;
    }

    static void type(CompanyInfoPanel& panel, const Values& values) {
        for (const auto& [name, text] : values) {
            QWidget* field = panel.field(name);
            ASSERT_NE(field, nullptr) << name.toStdString();
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->setText(text);
            else
                qobject_cast<QComboBox*>(field)->setEditText(text);
        }
    }
};

// What the settings page saves is what the next start shows, Chinese text included; saving again
// changes the rows instead of adding more.
TEST_F(CompanyInfoPanelTest, SavedInformationComesBackOnTheNextStart) {
    const Values first = {
        {"gsm", "义乌市甲饰品有限公司"},
        {"gsdz", "浙江省义乌市福田路８８号"},
        {"frdb", "王五"},
        {"ydong", "13800000000"},
        {"dianha", "0579-1234567"},
        {"dianhb", "0579-7654321"},
        {"czen", "0579-1111111"},
        {"dyou", "office@example.com"},
        {"wzi", "http://www.example.com"},
        {"bzu", "甲饰品·样品"},
        {"hdzh", "中国银行 6222-0001"},
        {"zhizaofei", "30"},
        {"guanlifei", "8"},
        {"caiwufei", "2"},
        {"xiaosoufei", "5"},
        {"shuiwufei", "17"},
    };
    Values second = first;
    for (auto& [name, text] : second)
        text = name.endsWith("fei") ? text + "0" : text + "改";

    Page page = openPage();
    responder.onInput("请输入要添加的内容", "中国银行 6222-0001");
    QTest::mouseDClick(page.panel->findChild<QComboBox*>("ComboBox9")->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(NoticeBox::instance()->text(), "添加成功！");
    type(*page.panel, first);
    ASSERT_TRUE(page.panel->saveCompanyInfo());
    EXPECT_EQ(page.start.loader->Rates.manufacturing, 30) << "the rates in use follow the save";
    EXPECT_EQ(page.start.loader->Rates.tax, 17);

    for (const Values* saved : std::initializer_list<const Values*>{&first, &second}) {
        Page next = openPage();
        EXPECT_EQ(next.panel->values(), *saved);
        EXPECT_EQ(next.panel->findChild<QComboBox*>("ComboBox9")->count(), 1);
        EXPECT_EQ(next.panel->findChild<QComboBox*>("ComboBox9")->itemText(0), "中国银行 6222-0001");
        type(*next.panel, second);
        ASSERT_TRUE(next.panel->saveCompanyInfo());
    }
    for (const auto& [name, text] : first)
        EXPECT_EQ(rowCount(name), 1) << name.toStdString();
}

// A rate that is no whole number stops the save before anything is written.
TEST_F(CompanyInfoPanelTest, ABadRateSavesNothing) {
    Page page = openPage();
    type(*page.panel, {{"gsdz", "新地址"}, {"zhizaofei", "30"}, {"guanlifei", "8.5"}});
    responder.onMessage("管理费率％ 必须是整数：“8.5”", ui::Button::Ok);
    EXPECT_FALSE(page.panel->saveCompanyInfo());
    EXPECT_EQ(page.start.loader->Rates.manufacturing, 0);
    EXPECT_EQ(rowCount("gsdz"), 0);
    EXPECT_EQ(rowCount("zhizaofei"), 0);
}

// On a remote server the company information and the rates are loaded when the page is first
// shown; a save before that keeps the stored rows instead of writing the empty fields over them.
TEST_F(CompanyInfoPanelTest, RemoteStartSavesOnlyWhatWasLoaded) {
    const Values stored = {{"gsm", "甲公司"},
                           {"gsdz", "义乌福田路"},
                           {"hdzh", "中国银行 1"},
                           {"zhizaofei", "30"},
                           {"shuiwufei", "17"}};
    {
        Page local = openPage();
        type(*local.panel, stored);
        ASSERT_TRUE(local.panel->saveCompanyInfo());
    }

    Page remote{fresh(), std::make_unique<CompanyInfoPanel>()};
    remote.panel->setLoader(remote.start.loader.get());
    remote.start.loader->RemoteServerMode = true;
    ASSERT_TRUE(remote.start.loader->loadAtStartup());
    EXPECT_EQ(remote.panel->findChild<QLineEdit*>("Edit109")->text(), "甲公司");
    EXPECT_EQ(remote.panel->findChild<QLineEdit*>("Edit110")->text(), "") << "not loaded yet";
    remote.panel->findChild<QLineEdit*>("Edit109")->setText("乙公司");
    ASSERT_TRUE(remote.panel->saveCompanyInfo());
    const auto storedText = [this](const char* name) {
        return testsql::value(current.data->IBTransaction1, "select text from fuzuxinxi where name=:n",
                              {{"n", QString(name)}})
            .toString();
    };
    EXPECT_EQ(storedText("gsm"), "乙公司");
    EXPECT_EQ(storedText("gsdz"), "义乌福田路");
    EXPECT_EQ(storedText("hdzh"), "中国银行 1");
    EXPECT_EQ(storedText("zhizaofei"), "30");
    EXPECT_EQ(storedText("shuiwufei"), "17");

    remote.start.loader->loadForPage(picture::Page::Settings);
    EXPECT_EQ(remote.panel->findChild<QLineEdit*>("Edit110")->text(), "义乌福田路");
    EXPECT_EQ(remote.panel->findChild<QComboBox*>("ComboBox9")->currentText(), "中国银行 1");
    EXPECT_EQ(remote.panel->findChild<QLineEdit*>("Edit128")->text(), "30");
    EXPECT_EQ(remote.panel->findChild<QLineEdit*>("Edit132")->text(), "17");
    remote.panel->findChild<QLineEdit*>("Edit110")->setText("义乌宾王路");
    ASSERT_TRUE(remote.panel->saveCompanyInfo());
    EXPECT_EQ(storedText("gsdz"), "义乌宾王路");
    EXPECT_EQ(storedText("zhizaofei"), "30");
}

} // namespace

namespace {

// Two workstations show the group; the other one saves first. A save writes only the rows its user
// changed, so the other's rows stay; a row both changed is refused with the question, and a reload
// of the settings leaves what the user typed.
TEST_F(CompanyInfoPanelTest, SaveFromAGroupShownBeforeAnotherSaveWritesOnlyItsChanges) {
    struct Case {
        const char* what;
        Values others;   // what the other workstation saves
        Values mine;     // what this one types and saves after it
        bool saved;      // this save went through
        Values expected; // stored afterwards
    };
    const Case cases[] = {
        {"other rows",
         {{"ydong", "13900000000"}},
         {{"dianha", "0579-2"}},
         true,
         {{"ydong", "13900000000"}, {"dianha", "0579-2"}}},
        {"the same row", {{"dianha", "0579-1"}}, {{"dianha", "0579-2"}}, false, {{"dianha", "0579-1"}}},
        {"a rate and an address",
         {{"gsdz", "福田路"}},
         {{"guanlifei", "8"}},
         true,
         {{"gsdz", "福田路"}, {"guanlifei", "8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsql::exec(current.data->IBTransaction1, "delete from fuzuxinxi");
        Page mine = openPage();
        Page other = openPage();
        type(*other.panel, c.others);
        ASSERT_TRUE(other.panel->saveCompanyInfo());
        // A later load (another page shown) reads the other's rows; the typing stays.
        type(*mine.panel, c.mine);
        mine.start.loader->LoadCompanyInfo();
        mine.start.loader->LoadProductSettings();
        for (const auto& [name, text] : c.mine)
            EXPECT_EQ(qobject_cast<QLineEdit*>(mine.panel->field(name))->text(), text);

        ui::Responder answers;
        answers.onMessage("已被其他工作站修改", ui::Button::No);
        EXPECT_EQ(mine.panel->saveCompanyInfo(), c.saved);
        EXPECT_EQ(answers.wasShown("是否重新读取？"), !c.saved);
        for (const auto& [name, text] : c.expected)
            EXPECT_EQ(current.loader->store().ReadFuzuText(name), text) << name.toStdString();
    }
}

} // namespace
