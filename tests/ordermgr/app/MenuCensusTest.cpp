/*
 * Checks that every named menu action of the main window and every item of the messenger's pop-up
 * menu does something that can be observed. Each test builds a census list of entries, each with a
 * name, a prepare step and a reached check. It first compares the sorted action names found in the
 * window with the census names, so an action the census lacks, or a listed one that is gone, fails
 * the test. It then triggers the entries in list order. Each must show a new responder box, start
 * a program or document, or pass its own reached check. The prepare steps queue answers on the
 * responder or hook modal windows before the trigger.
 */
#include "JourneyFixture.h"
#include "ordermgr/bus/AdminAuthenticator.h"

#include <QListView>
#include <QMenu>
#include <QNetworkDatagram>
#include <QTextEdit>

#include "IncomingText.h"
#include "WindowMessages.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/core/OrderDataModule.h"

namespace {

// Every entry of the main window's menus and keys, triggered as a user would: each reaches its
// routine (a window, a box, a started program or document, the messenger, the end of the
// program) or says that its feature is not built yet. None silently does nothing, and an entry
// this census does not know fails it.
TEST_F(OrderJourneyTest, MenuCensus) {
    visitEveryPage();
    // The loop calls prepare before it takes the counts, and it calls reached only when the
    // trigger produced neither a box nor a start.
    struct Entry {
        const char* name;
        std::function<void()> prepare; // answers what the entry asks
        std::function<bool()> reached; // besides a box, program or document
    };
    // Used by entries whose only effect is a box or a start; returning false leaves those as the
    // only way to pass.
    const auto noneBeyondBoxes = [] { return false; };
    int modalWindows = 0;
    QStringList modalNames;
    int listFills = 0;
    // The order list's model counts its resets. If the view is not found, nothing is connected and
    // listFilled can never be true.
    if (auto* orderList =
            form->pageSheet(PageHost::OrderEntryPage)->findChild<QAbstractItemView*>("ListView1"))
        QObject::connect(orderList->model(), &QAbstractItemModel::modelReset, [&] { ++listFills; });
    // beforeFill records the count in prepare, so listFilled needs at least one reset caused by
    // that entry's own trigger, not by an earlier one.
    int fillsBefore = 0;
    const auto beforeFill = [&] { fillsBefore = listFills; };
    const auto listFilled = [&] { return listFills > fillsBefore; };
    // The search and memo windows are modal without blocking: shown, then closed again.
    const auto shownAndClosed = [&](const char* name) {
        // FindDirectChildrenOnly looks only at windows parented directly to the main window.
        // Closing the window keeps the loop's left-open check and later entries from seeing it.
        return [this, name] {
            auto* window = form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            const bool shown = window && window->isVisible();
            if (window)
                window->close();
            return shown;
        };
    };
    // Order matters, because the quit counter is shared. N8 expects 1 and N2, last, expects 2, so
    // no entry between them may call quit.
    const QList<Entry> census{
        {"N8",
         [&] {
             // The login again, left with "退出": the program ends.
             whenModal([&](QWidget* window) {
                 ++modalWindows;
                 modalNames << window->objectName();
                 QTest::mouseClick(window->findChild<QAbstractButton*>("Button2"), Qt::LeftButton);
             });
         },
         [&] { return quits == 1; }},
        {"N42",
         [&] {
             whenModal([&](QWidget* window) {
                 ++modalWindows;
                 modalNames << window->objectName();
                 QTest::mouseClick(window->findChild<QAbstractButton*>("Button2"), Qt::LeftButton);
             });
         },
         [&] { return modalNames.contains("TForm15"); }},
        {"N54", [] {}, shownAndClosed("TForm19")},
        {"N14", [&] { responder.onMessage("真的要清空图片缓存吗？", ui::Button::No); }, noneBeyondBoxes},
        {"N16",
         [&] {
             // The modal window is answered with the logged-in user's password in Edit1 and
             // confirmed with Button1; reached then only asks that a TForm16 was seen.
             whenModal([&](QWidget* window) {
                 ++modalWindows;
                 modalNames << window->objectName();
                 window->findChild<QLineEdit*>("Edit1")->setText(login.password);
                 QTest::mouseClick(window->findChild<QAbstractButton*>("Button1"), Qt::LeftButton);
             });
         },
         [&] { return modalNames.contains("TForm16"); }},
        {"N45", [&] { form->SetCurrentModule(1); }, shownAndClosed("TForm10")},
        {"N4", [&] { responder.onMessage("picture模块不存在。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N40", [] {}, noneBeyondBoxes},
        {"N39", [] {}, [&] { return program->messenger()->isVisible(); }},
        {"N50", [] {}, shownAndClosed("TForm2")},
        {"N6", [&] { responder.onMessage("升级", ui::Button::Ok); }, noneBeyondBoxes},
        {"N7", [&] { responder.onMessage("帮助文件ordermgrhelp.chm不存在。", ui::Button::Ok); },
         noneBeyondBoxes},
        // The order-entry tab's menus, with no order shown yet.
        {"N11", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N12", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N19", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N20", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N21", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N23", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N56", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N58", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N59", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        // The order list's selections fill it anew; the header's customer has none yet.
        {"N61", beforeFill, listFilled},
        {"N62", beforeFill, listFilled},
        {"N18", beforeFill, listFilled},
        {"N24", beforeFill, listFilled},
        {"N25", beforeFill, listFilled},
        {"N27", beforeFill, listFilled},
        {"N28", beforeFill, listFilled},
        {"N29", beforeFill, listFilled},
        {"N31", beforeFill, listFilled},
        {"N32", beforeFill, listFilled},
        {"N33", beforeFill, listFilled},
        {"N35", [] {}, shownAndClosed("TForm10")},
        {"N44", [&] { responder.onMessage("总共显示了0个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N48", [&] { responder.onMessage("只有生产中的订单才能查看进度报表。", ui::Button::Ok); },
         noneBeyondBoxes},
        {"N64", [&] { responder.onMessage("请选择一个订单。", ui::Button::Ok); }, noneBeyondBoxes},
        {"N53", [&] { responder.onMessage("自定义报表不存在", ui::Button::Ok); }, noneBeyondBoxes},
        {"N37",
         [&] {
             // The missing-template question is declined first; the Form11 window that then comes
             // up modal is closed without input.
             responder.onMessage("打印模板不存在，是否创建？", ui::Button::No);
             whenModal([&](QWidget* window) {
                 ++modalWindows;
                 modalNames << window->objectName();
                 window->close();
             });
         },
         [&] { return modalNames.contains("Form11"); }},
        {"N2", [] {}, [&] { return quits == 2; }},
    };

    // Only named actions count, and actions that carry a submenu are skipped, so only entries that
    // run a routine are compared.
    QStringList actual;
    for (QAction* action : form->findChildren<QAction*>())
        if (!action->objectName().isEmpty() && !action->menu())
            actual << action->objectName();
    QStringList known;
    for (const Entry& entry : census)
        known << entry.name;
    actual.sort();
    QStringList sortedKnown = known;
    sortedKnown.sort();
    // EXPECT rather than ASSERT, so a mismatch still lets every listed entry be triggered and
    // checked.
    EXPECT_EQ(actual, sortedKnown) << "the census and the menus differ";

    for (const Entry& entry : census) {
        SCOPED_TRACE(entry.name);
        auto* action = form->findChild<QAction*>(entry.name);
        ASSERT_NE(action, nullptr);
        entry.prepare();
        // Taken after prepare, so anything prepare itself shows or starts does not count as the
        // entry's effect.
        const qsizetype boxes = responder.shown().size();
        const qsizetype started = recorder.programs().size() + recorder.documents().size();
        action->trigger();
        settle();
        const bool boxed = responder.shown().size() > boxes;
        const bool startedSomething = recorder.programs().size() + recorder.documents().size() > started;
        EXPECT_TRUE(boxed || startedSomething || entry.reached()) << "nothing happened";
        // A modal left open would intercept the next entry's trigger, so it fails the entry that
        // left it.
        if (QApplication::activeModalWidget())
            ADD_FAILURE() << "a window is left open";
    }
    EXPECT_EQ(modalWindows, 4);
    // Any box the responder was not told to expect shows up here, even when every entry passed.
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Every item of the messenger's pop-up menu, with another workstation listed and chosen: each
// reaches its routine (a box, a changed pane or font, a text on the bus to the chosen copy).
TEST_F(OrderJourneyTest, MessengerMenuCensus) {
    MessengerWindow* messenger = program->messenger();
    ASSERT_TRUE(messenger);
    // Another workstation at 127.0.0.9 answers this copy's online notice; it only listens.
    QUdpSocket other;
    // ShareAddress and ReuseAddressHint let this socket sit on the office's UDP port beside the
    // program's own socket.
    ASSERT_TRUE(other.bind(QHostAddress("127.0.0.9"), quint16(program->data()->settings().UdpPort),
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    // Its text carries the office's tag, as every copy of the office sends it.
    const std::optional<OfficeTag> tag = AdminAuthenticator(program->data()->IBTransaction3).officeTag();
    ASSERT_TRUE(tag);
    ui::sendMessage(messenger, ui::WM_BUS_INCOMING, BUS_ONLINE_ACK,
                    QVariant::fromValue(lanpost::IncomingText{"<127.0.0.9>" + tag->mark("clerk"), false}));
    settle();
    auto* list = messenger->findChild<QListView*>("ListBox1");
    // After the answer the list holds two rows, and the second one is made current as the target
    // of the entries that send on the bus.
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->setCurrentIndex(list->model()->index(1, 0));
    auto* publicPane = messenger->findChild<QTextEdit*>("RichEdit1");
    auto* privatePane = messenger->findChild<QTextEdit*>("RichEdit2");
    // Waits up to 30000 ms for a datagram, then drains every pending one, so the next entry that
    // uses heard needs a fresh datagram of its own.
    const auto heard = [&] {
        if (!other.waitForReadyRead(30000))
            return false;
        while (other.hasPendingDatagrams())
            other.receiveDatagram();
        return true;
    };

    struct Entry {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> reached;
    };
    const auto noneBeyondBoxes = [] { return false; };
    const QList<Entry> census{
        {"N1", [&] { responder.onColour("改变公共聊天背景色", std::nullopt); }, noneBeyondBoxes},
        {"N2", [&] { responder.onColour("改变私人聊天背景色", std::nullopt); }, noneBeyondBoxes},
        {"N4", [&] { messenger->ShowPublicMessage("一句"); },
         [&] { return publicPane->document()->isEmpty(); }},
        {"N5", [] {}, [&] { return privatePane->document()->isEmpty(); }},
        {"N7", [&] { responder.onFile("另存公共聊天记录", QString()); }, noneBeyondBoxes},
        {"N8", [&] { responder.onFile("另存私人聊天记录", QString()); }, noneBeyondBoxes},
        {"N17", [] {}, [&] { return messenger->findChild<QLabel*>("Label2")->font() == list->font(); }},
        {"N10", [] {}, heard},
        {"N11", [] {}, heard},
        {"N12", [&] { responder.onMessage("真的踢出clerk吗？", ui::Button::No); }, noneBeyondBoxes},
        {"N14", [] {}, heard},
        {"N15", [] {}, heard},
    };

    auto* menu = messenger->findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(menu);
    QStringList actual;
    // Separators have no routine and are left out of the comparison.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            actual << action->objectName();
    QStringList known;
    for (const Entry& entry : census)
        known << entry.name;
    actual.sort();
    known.sort();
    EXPECT_EQ(actual, known) << "the census and the menu differ";

    // Called before the loop, which requires every entry to be visible and enabled.
    messenger->prepareAdministratorItems();
    for (const Entry& entry : census) {
        SCOPED_TRACE(entry.name);
        auto* action = messenger->findChild<QAction*>(entry.name);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible() && action->isEnabled());
        entry.prepare();
        const qsizetype boxes = responder.shown().size();
        action->trigger();
        settle();
        EXPECT_TRUE(responder.shown().size() > boxes || entry.reached()) << "nothing happened";
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
