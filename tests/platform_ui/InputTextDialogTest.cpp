#include "Boxes.h"
#include "InputTextDialog.h"
#include "Responder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// While the dialog is up: what it looks like, then the user's part.
void whenShown(const std::function<void(QDialog&)>& act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        ADD_FAILURE() << "no dialog shown";
    });
}

} // namespace

// The dialog itself: stays on top, the prompt word-wrapped, an edit of 255 characters preset and
// selected, "确定" as default; OK gives the edit's text, 取消 nothing.
TEST(InputTextDialogTest, ShowsOneEditOf255CharactersAndTwoButtons) {
    whenShown([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "输入");
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* prompt = dialog.findChild<QLabel*>();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->text(), "输入 *0.7 全部打7择     ");
        EXPECT_TRUE(prompt->wordWrap());
        auto* edit = dialog.findChild<QLineEdit*>("Edit");
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->maxLength(), ui::InputTextLimit);
        EXPECT_EQ(edit->selectedText(), "预设");
        QPushButton* ok = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "确定")
                ok = button;
        ASSERT_TRUE(ok);
        EXPECT_TRUE(ok->isDefault());
        QTest::keyClicks(edit, QString(300, u'7'));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(ui::InputTextDialog("输入", "输入 *0.7 全部打7择     ", "预设"), QString(255, u'7'));

    whenShown([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit")->echoMode(), QLineEdit::Password);
        // The password shows as "*" in every style.
        QTest::keyClicks(dialog.findChild<QLineEdit*>("Edit"), "ab");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit")->displayText(), "**");
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "取消")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(ui::inputPassword("密码", "请输入登陆密码：    "), std::nullopt);
}

// Tests answer it like any input box; an answer is what the edit would have taken.
TEST(InputTextDialogTest, AnsweredThroughTheSeamCutToTheEdit) {
    ui::Responder responder;
    responder.onInput("输入 *0.7", QString(300, u'x')).onInput("请输入登陆密码", "pw");
    EXPECT_EQ(ui::InputTextDialog("输入", "输入 *0.7 全部打7择     ")->size(), ui::InputTextLimit);
    EXPECT_EQ(ui::inputPassword("密码", "请输入登陆密码：    "), QString("pw"));
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown().at(1).request.kind, ui::BoxKind::PasswordInput);
    EXPECT_EQ(responder.shown().at(1).request.maxLength, ui::InputTextLimit);
}
