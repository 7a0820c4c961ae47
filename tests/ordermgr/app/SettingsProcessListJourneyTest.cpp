#include <QListWidget>

#include "JourneyFixture.h"

namespace {

// The process list of 系统设置 while another workstation adds processes.
class SettingsProcessListJourneyTest : public OrderJourneyTest {
protected:
    bool listed(const QString& process) const {
        auto* list = form->pageSheet(PageHost::SettingsPage)->findChild<QListWidget*>("ListBox1");
        return list && !list->findItems(process, Qt::MatchExactly).isEmpty();
    }
};

// A process added elsewhere joins the list when the program becomes the active application again,
// and with an own addition; neither waits for a change of tabs.
TEST_F(SettingsProcessListJourneyTest, ProcessAddedElsewhereJoinsTheList) {
    program->messenger()->hide();
    clickTab(OrderMainWindow::SettingsPage);
    writeElsewhere("insert into GXSDTABLE(GXM) values('抛光')");
    EXPECT_FALSE(listed("抛光"));
    // The desktop tells the program it is the active application again (another copy was in front).
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_TRUE(listed("抛光"));

    writeElsewhere("insert into GXSDTABLE(GXM) values('打磨')");
    responder.onInput("工序名称", "电镀");
    responder.onMessage("工序添加成功。", ui::Button::Ok).once();
    clickButton(form->pageSheet(PageHost::SettingsPage), "Button1");
    EXPECT_TRUE(listed("电镀"));
    EXPECT_TRUE(listed("打磨"));
}

} // namespace
