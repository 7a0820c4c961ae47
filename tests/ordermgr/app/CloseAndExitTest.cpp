#include "MainWindowFixture.h"

#include <QCloseEvent>
#include <QFile>

#include "KeyValueFile.h"
#include "WindowMessages.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/common/PersonalSettings.h"

namespace {

// An order editor as the main window sees it: it answers the save-before-exit question with
// its own result and notes the order named with it.
struct StandInEditor : QObject {
    qintptr answer = 0;
    QList<QPair<qintptr, QString>> asked;

    explicit StandInEditor(qintptr result) : answer(result) {
        ui::setMessageHandler(this, ui::WM_ORDER_EDITOR_QUERY,
                              [this](qintptr wParam, const QVariant& lParam) {
                                  asked.append({wParam, lParam.toString()});
                                  return answer;
                              });
    }
};

class CloseAndExitTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        logIn("clerk", {"订单录入"});
        makeWindow();
        attachBus();
        form->setStartModule(OrderMainWindow::OrderEntryPage);
    }

    bool closeWindow() {
        form->show();
        settle();
        return form->close();
    }

    bool personalFileWritten() const { return QFile::exists(PersonalSettings::filePath("clerk")); }
};

// An editor that answers 2 keeps the program open without the exit question; the others are
// asked no further.
TEST_F(CloseAndExitTest, EditorVetoKeepsTheWindowWithoutTheQuestion) {
    StandInEditor vetoing(2), later(0);
    form->addOrderEditor(&vetoing);
    form->addOrderEditor(&later);
    form->setSelectedOrderCaption([] { return QStringLiteral("DD2026-001"); });

    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(vetoing.asked, (QList<QPair<qintptr, QString>>{{32, "DD2026-001"}}));
    EXPECT_TRUE(later.asked.isEmpty());
    EXPECT_TRUE(responder.shown().isEmpty());
    EXPECT_EQ(responder.beeps(), 1);
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_FALSE(personalFileWritten());
    EXPECT_EQ(quits, 0);
}

// With the editors agreeing, the question decides: No keeps everything, Yes saves the personal
// settings, leaves the bus and ends the program.
TEST_F(CloseAndExitTest, QuestionDecidesTheClose) {
    StandInEditor agreeing(1);
    form->addOrderEditor(&agreeing);
    responder.onMessage("确认退出？", ui::Button::No).once();
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(agreeing.asked.size(), 1);
    EXPECT_EQ(agreeing.asked.first().second, QString());
    EXPECT_EQ(responder.shown().last().request.caption, "询问");
    EXPECT_FALSE(personalFileWritten());

    responder.onMessage("确认退出？", ui::Button::Yes);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(transport.sent, QStringList{"* $2002$"});
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(quits, 1);
    ASSERT_TRUE(personalFileWritten());
    EXPECT_EQ(KeyValueFile::read(PersonalSettings::filePath("clerk")).value("启动模块"), "1");
}

// Exit asks nothing and saves nothing, yet an editor's veto keeps the program; otherwise it
// leaves the bus, closes the picture database and ends. A remote close runs the same exit.
TEST_F(CloseAndExitTest, ExitAndRemoteClose) {
    StandInEditor editor(2);
    form->addOrderEditor(&editor);
    EXPECT_FALSE(form->Exit());
    EXPECT_EQ(editor.asked.size(), 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(transport.sent.isEmpty());

    editor.answer = 0;
    office.data.SetPictureDbOpen(true);
    messenger->bus().dispatcher().callReceiver(BusDispatcher::ProgramModule,
                                               {BUS_REMOTE_CLOSE, "没有说明。", "127.0.0.9"});
    EXPECT_EQ(editor.asked.size(), 2);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(office.data.pictureDbOpen());
    EXPECT_EQ(transport.sent, QStringList{"* $2002$"});
    EXPECT_TRUE(responder.shown().isEmpty());
    EXPECT_FALSE(personalFileWritten());
    // The window goes without the close question.
    EXPECT_TRUE(form->close());
}

} // namespace
