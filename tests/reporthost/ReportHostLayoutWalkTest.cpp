/*
 * Runs the layout walk over the report host in Chinese. SetUp installs Qt's Chinese translations,
 * writes inf.ini and a one-memo template, walk.fr3, and request builds a walk.fr3 request of the
 * given print type over a one-row view. The test serves a design request and checks the window's
 * size and layout, then serves a preview request while a WindowWatcher checks the windows the
 * preview opens. Findings from both halves are collected and must come out empty, and HostLatin
 * lists the Latin words the check accepts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "InfIni.h"
#include "LayoutWalk.h"
#include "QtTranslations.h"
#include "ReportRequest.h"
#include "Responder.h"
#include "TestOffice.h"
#include "reporthost/ReportHostDataModule.h"
#include "reporthost/ReportHostWindow.h"

using namespace reporthost;

namespace {

const char* WalkTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Left="0" Top="0" Width="718" Height="40">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="500" Height="24" Text="出货单"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

// Latin words the host shows on purpose: the names of the template's pages and objects, and the
// program's name.
const QStringList HostLatin = {"fr3", "Page", "Memo",  "ReportTitle", "Zorvex", "Omrane",
                               "PDF", "HTML", "Excel", "RTF",         "xlsx"};

class ReportHostLayoutWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp skips the test body, so no walk runs against untranslated
        // text.
        ASSERT_TRUE(ui::installChineseTranslations())
            << "Qt's Chinese translations are not installed (qt6-translations-l10n) in "
            << ui::qtTranslationsFolder().toStdString();
        ASSERT_TRUE(InfIni::write(office.path("inf.ini"), {{"svname", office.path("main.fdb")},
                                                           {"svnamepic", office.path("picture.fdb")}}));
        QDir().mkpath(office.path("fr3_files"));
        QFile file(office.path("fr3_files/walk.fr3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WalkTemplate);
    }

    static QString request(ReportRequest::PrintType type) {
        ReportRequest request("walk.fr3", type);
        // rdb$database always holds exactly one row, which gives the template a one-row dataset
        // without any table of its own.
        request.setView(1, "select * from rdb$database");
        return request.text();
    }

    TestOffice office;
};

// The host as its start shows it: the designer of a design request maximised on the small
// screen, and the preview of a preview request.
TEST_F(ReportHostLayoutWalk, DesignerAndPreviewFitTheSmallScreenInChinese) {
    layoutwalk::Check check(HostLatin);
    QStringList findings;
    {
        // Each half builds its own data module and window, which are destroyed at the end of the
        // block before the next request is served.
        ReportHostDataModule data;
        data.openFromInfIni();
        ReportHostWindow form(data);
        form.serveStartRequest({request(ReportRequest::PrintType::Design)});
        // Processing events lets the maximised size take effect before it is compared with
        // SmallScreen.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.size(), layoutwalk::SmallScreen) << "the host opens at the screen's size";
        findings << check(&form);
    }
    {
        ReportHostDataModule data;
        data.openFromInfIni();
        ReportHostWindow form(data);
        layoutwalk::WindowWatcher watcher(check);
        // The host window was already walked in the design half, so here only the windows the
        // preview opens are checked.
        watcher.leaveAlone(&form);
        form.serveStartRequest({request(ReportRequest::PrintType::Preview)});
        QCoreApplication::processEvents();
        // An empty list means the preview request opened no window at all.
        EXPECT_FALSE(watcher.seen().isEmpty()) << "no preview window";
        findings << watcher.findings();
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

} // namespace
