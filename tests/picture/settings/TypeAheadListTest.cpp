/*
 * Drives the type-ahead lists of a code field with real widgets. The fixture seeds two parts whose
 * codes both begin with P1 and lays five line edits on a page that is shown and active, so focus
 * changes happen as they do in use. Each check empties the code field, gives it the focus and
 * types P1 to raise the list. It then applies one way of moving on, taken from a shared table of
 * cases, runs the event loop and expects the list to be hidden. The closing steps check the two
 * ways the list stays: the list taking the focus itself, or the down arrow.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "SettingsFixture.h"
#include "picture/products/PartLinePicker.h"
#include "picture/settings/TypeAheadList.h"

namespace {

// The drop-down lists under the code fields go as soon as the user goes on: another field, a menu
// or a command key; they never stay over the record to take the next click.
class TypeAheadListTest : public SettingsFixture {
protected:
    void SetUp() override {
        // Both codes match the P1 typed below, so each case has rows for the list to show; the one
        // bound parameter :c fills both ljbh and ljmc.
        for (const char* part : {"P100", "P101"})
            testsql::exec(current.data->IBTransaction1,
                          "insert into ljxinxib(ljbh,ljmc,kcdw,guig,leib) values(:c,:c,'个','1mm','扣')",
                          {{"c", part}});
        auto* layout = new QVBoxLayout(&page);
        for (QLineEdit* field : {&code, &name, &specification, &loss, &quantity})
            layout->addWidget(field);
        page.resize(400, 400);
        page.show();
        // The page is shown, made active and its events flushed so that the setFocus calls and
        // focus-out events below act on a live window.
        QApplication::setActiveWindow(&page);
        QCoreApplication::processEvents();
    }
    db::Transaction* transaction() { return &current.data->IBTransaction1; }

    QWidget page;
    QLineEdit code, name, specification, loss, quantity;
};

struct GoingOn {
    const char* what;
    std::function<void(QLineEdit& field, QLineEdit& next)> act;
};

// Both tests use these two cases; the first test adds the key shortcuts to its own copy.
const GoingOn GoingOnCases[] = {
    {"another field takes the focus", [](QLineEdit&, QLineEdit& next) { next.setFocus(); }},
    {"a menu opens",
     [](QLineEdit& field, QLineEdit&) {
         // A focus-out carrying the popup reason is what a field receives when a menu opens, so no
         // real menu is needed.
         QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
         QApplication::sendEvent(&field, &out);
     }},
};

TEST_F(TypeAheadListTest, TheTypeAheadListGoesWhenTheUserGoesOn) {
    TypeAheadList lookup([this] { return transaction(); }, &page);
    lookup.attach(&code, lookuptexts::PartCode, &name, &page);
    std::vector<GoingOn> cases(std::begin(GoingOnCases), std::end(GoingOnCases));
    // A structured binding cannot be captured by a lambda before C++20, hence the explicit key =
    // key and modifiers = modifiers copies.
    for (const auto& [what, key, modifiers] :
         {std::tuple{"Ctrl+S", Qt::Key_S, Qt::ControlModifier}, std::tuple{"F2", Qt::Key_F2, Qt::NoModifier}})
        cases.push_back({what, [key = key, modifiers = modifiers](QLineEdit& field, QLineEdit&) {
                             // Qt sends ShortcutOverride to the focus widget before a shortcut
                             // fires, so the field sees the command key as it would in use.
                             QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
                             QApplication::sendEvent(&field, &shortcut);
                         }});
    for (const GoingOn& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty, focused field, so the typed P1 raises the list again
        // whatever the previous case left behind.
        code.clear();
        code.setFocus();
        QTest::keyClicks(&code, "P1");
        ASSERT_TRUE(lookup.list()->isVisible());
        c.act(code, name);
        QCoreApplication::processEvents();
        EXPECT_FALSE(lookup.list()->isVisible());
    }
    // The list taking the focus keeps it.
    code.clear();
    code.setFocus();
    QTest::keyClicks(&code, "P1");
    lookup.list()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lookup.list()->isVisible());
}

TEST_F(TypeAheadListTest, ThePartLineCodeListGoesWhenTheUserGoesOnAndTakesTheDownArrow) {
    PartLinePicker picker(
        {&code, &specification, &loss, &quantity}, [this] { return transaction(); }, nullptr, &page);
    for (const GoingOn& c : GoingOnCases) {
        SCOPED_TRACE(c.what);
        code.clear();
        code.setFocus();
        QTest::keyClicks(&code, "P1");
        ASSERT_TRUE(picker.list()->isVisible());
        // quantity is the last of the picker's fields and stands as the next field in the focus
        // case.
        c.act(code, quantity);
        QCoreApplication::processEvents();
        EXPECT_FALSE(picker.list()->isVisible());
    }
    code.clear();
    code.setFocus();
    QTest::keyClicks(&code, "P1");
    // Down in the code field hands the focus to the list, and the list stays up.
    QTest::keyClick(&code, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.list()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), picker.list());
}

} // namespace
