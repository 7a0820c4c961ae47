#include <gtest/gtest.h>

#include <QLineEdit>

#include "OfficeInfIni.h"
#include "SettingsFixture.h"
#include "TestSql.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/StartupSplash.h"
#include "picture/settings/CompanyInfoPanel.h"
#include "picture/settings/SettingsPage.h"

using namespace picture;

namespace {

class StartupSettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(writeOfficeInfIni(office, &error)) << error.toStdString();
    }
};

// The main window's start loads the settings: the company name reaches the caption and the
// settings page, and a database that asks for a newer program ends the start for the updater.
TEST_F(StartupSettingsTest, StartLoadsTheSettingsOrEndsForTheUpdater) {
    addRow("gsm", "甲公司");
    addRow("gsdz", "义乌市");
    addRow("Version", "PP:5.7;旧;;");
    {
        StartupSplash splash;
        auto form = CatalogueMainWindow::create(&splash);
        ASSERT_TRUE(form->startUp());
        EXPECT_EQ(form->FirmName, "甲公司");
        EXPECT_TRUE(form->windowTitle().startsWith("甲公司 "));
        EXPECT_EQ(form->settingsPage()->findChild<QLineEdit*>("Edit109")->text(), "甲公司");
        EXPECT_EQ(form->settingsPage()->findChild<QLineEdit*>("Edit110")->text(), "义乌市");
        EXPECT_TRUE(recorder.programs().isEmpty());
    }

    testsql::exec(current.data->IBTransaction1,
                  "update fuzuxinxi set text='MM:5.9;请升级到新版。;;' where name='Version'");
    responder.onMessage("请升级到新版。", ui::Button::Ok);
    StartupSplash splash;
    auto form = CatalogueMainWindow::create(&splash);
    EXPECT_FALSE(form->startUp());
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_TRUE(recorder.programs()[0].path.endsWith("/update"));
}

} // namespace
