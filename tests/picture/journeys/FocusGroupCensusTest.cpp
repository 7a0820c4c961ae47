#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "JourneyFixture.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/core/PageTable.h"

namespace {

// Every group of controls of every page, with the work sub-area a click into it sets: the commands
// (new, save, delete ...) act on the group the user last clicked into.
struct FocusGroup {
    const char* page;
    const char* group;
    int subArea;
};
// Within a page, neighbours differ in sub-area, so each click has to move it.
const FocusGroup FocusGroups[] = {
    {"登陆", "TabSheet1", 0},        {"配件资料", "GroupBox6", 1},
    {"配件资料", "DBGridEh7", 2},    {"产品资料", "GroupBox7", 1},
    {"产品资料", "DBGridEh8", 2},    {"产品资料", "DBGridEh9", 3},
    {"产品资料", "DBGridEh10", 4},   {"供应商信息", "GroupBox29", 1},
    {"供应商信息", "GroupBox12", 2}, {"供应商信息", "DBGridEh13", 1},
    {"供应商信息", "DBGridEh15", 3}, {"配件仓库", "StringGrid2", 1},
    {"配件仓库", "DBGridEh12", 2},   {"系统设置", "GroupBox2", 1},
    {"系统设置", "GroupBox1", 2},    {"系统设置", "UserAccountGroup", 1},
    {"系统设置", "GroupBox14", 3},
};

class FocusGroupCensus : public JourneyTest {
protected:
    // Where a user clicks to get into the group: a grid itself, else a line edit of the group,
    // else an entry of its list, else any control of it that takes a click.
    static QWidget* clickTarget(QWidget* group, QPoint* at) {
        if (auto* view = qobject_cast<QAbstractScrollArea*>(group)) {
            *at = view->viewport()->rect().center();
            return view->viewport();
        }
        for (auto* edit : group->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled() &&
                !qobject_cast<QAbstractScrollArea*>(edit->parentWidget())) {
                *at = edit->rect().center();
                return edit;
            }
        for (auto* list : group->findChildren<QListWidget*>())
            if (list->isVisible() && list->count() > 0) {
                *at = list->visualItemRect(list->item(0)).center();
                return list->viewport();
            }
        for (auto* widget : group->findChildren<QWidget*>())
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
                *at = widget->rect().center();
                return widget;
            }
        *at = group->rect().center();
        return group;
    }

    QString areaShown() const {
        auto* panel = form->findChild<QLabel*>(QStringLiteral("StatusBar1Panel2"));
        return panel ? panel->text() : QStringLiteral("(no status panel)");
    }
};

TEST_F(FocusGroupCensus, EveryGroupOfEveryPageSetsItsSubArea) {
    logInAsAdministrator();
    for (const FocusGroup& entry : FocusGroups) {
        const QString page = QString::fromUtf8(entry.page);
        SCOPED_TRACE(std::string(entry.page) + " " + entry.group);
        showPage(page);
        const PageDescriptor* shown = pageAt(find<QTabWidget>("PageControl1")->currentIndex());
        ASSERT_TRUE(shown);
        auto* group = find<QWidget>(entry.group);
        ASSERT_TRUE(group) << "the routing watches a group no control is";
        ASSERT_TRUE(group->isVisible());
        activate();
        QPoint at;
        QWidget* target = clickTarget(group, &at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        settle();
        EXPECT_TRUE(group->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == group)
            << "the click did not reach the group";
        EXPECT_EQ(form->Commands->WorkSubArea(), entry.subArea);
        if (entry.subArea > 0 || shown->workArea != workAreaOf(Page::Login))
            EXPECT_EQ(areaShown(), QStringLiteral("工作区：%1－%2").arg(shown->workArea).arg(entry.subArea));
    }
}

// A click on a name of the settings page's user list: the status bar names the user management
// (not the page before), and Ctrl+S there says that saving has no meaning for it.
TEST_F(FocusGroupCensus, UserListClickSetsTheUserManagementArea) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("DBGridEh10");
    EXPECT_EQ(areaShown(), QStringLiteral("工作区：5－4"));

    showPage(QStringLiteral("系统设置"));
    auto* users = find<QListWidget>("ListBox1");
    ASSERT_TRUE(users && users->count() > 0);
    activate();
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(users->item(0)).center());
    settle();
    EXPECT_EQ(find<QLineEdit>("Edit1")->text(), users->item(0)->text()) << "the user is shown";
    EXPECT_EQ(areaShown(), QStringLiteral("工作区：10－1"));
    form->noticeBox->ShowNotice(QString());
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(lastNotice(), QStringLiteral("无效区域。"));
}

} // namespace
