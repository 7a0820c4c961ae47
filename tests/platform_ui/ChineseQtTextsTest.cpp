/*
 * Checks that the texts Qt draws itself show in Chinese once the fixture installs Qt's Chinese
 * translations: message box buttons, the open and save dialogs, and an edit box's context menu.
 * Modal boxes are inspected by whileShown from a timer that fires inside their own event loop, and
 * they are then rejected so the blocking call returns. Each test gathers the visible texts and
 * fails on any run of two or more Latin letters, so an untranslated English word is caught even
 * when the expected Chinese words are also present.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Boxes.h"
#include "QtTranslations.h"

namespace {

// A single Latin letter passes; two letters in a row already count as a word.
bool hasLatinWord(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return text.contains(word);
}

// Runs the step (which shows a modal box) and hands the box to look at once it is up; the look
// closes it.
void whileShown(const std::function<void()>& step, const std::function<void(QWidget*)>& look) {
    // Set before look runs, so a later tick cannot look a second time while the box is still
    // closing or while another modal box is up.
    bool looked = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer keeps firing while step blocks, because the modal box's own event loop delivers
    // the timeouts.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || looked)
            return;
        looked = true;
        look(modal);
        // Rejecting ends the box's loop so that step returns; a modal widget that is not a QDialog
        // is left for look to close.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll.start();
    step();
    poll.stop();
    // This fails when step returned without any modal box coming up, for example when something
    // else answered the box.
    EXPECT_TRUE(looked) << "no box came up";
}

class ChineseQtTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing translations show
        // up as this one message rather than as a list of English texts.
        ASSERT_TRUE(ui::installChineseTranslations())
            << "Qt's Chinese translations are not installed in " << ui::qtTranslationsFolder().toStdString()
            << ": install the Debian package qt6-translations-l10n (scripts/deps.sh)";
    }
};

// The standard buttons of a message box, as the seam shows them without a responder.
TEST_F(ChineseQtTextsTest, MessageBoxButtonsAreChinese) {
    struct Case {
        ui::Buttons buttons;
        QStringList expected;
    } cases[] = {{ui::Buttons::Ok, {"确定"}},
                 {ui::Buttons::OkCancel, {"确定", "取消"}},
                 {ui::Buttons::YesNoCancel, {"是", "否", "取消"}},
                 {ui::Buttons::YesNoNoToAllYesToAll, {"是", "否", "全否", "全是"}}};
    for (const Case& c : cases) {
        QStringList texts;
        // question blocks in the box until the look rejects it; its answer is not used.
        whileShown([&] { ui::question(QStringLiteral("保存吗？"), QStringLiteral("询问"), c.buttons); },
                   [&](QWidget* box) {
                       // Only visible buttons are counted, so hidden buttons of the box take no
                       // part in the count below.
                       for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                           if (button->isVisible())
                               texts << button->text();
                   });
        // The exact count catches an extra button that the join-and-contains check below would let
        // through.
        ASSERT_EQ(texts.size(), c.expected.size()) << texts.join(' ').toStdString();
        for (const QString& expected : c.expected)
            EXPECT_TRUE(texts.join(' ').contains(expected)) << texts.join(' ').toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(hasLatinWord(text)) << text.toStdString();
    }
}

// The open and save dialogs: their captions, buttons and column titles, and the type and date
// their list shows of a folder and a file.
TEST_F(ChineseQtTextsTest, FileDialogsAreChinese) {
    QTemporaryDir folder;
    // One folder and one file, so the dialog's list must settle at exactly two rows: one folder
    // type and one file type.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("子目录")));
    QFile file(folder.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (bool save : {false, true}) {
        QStringList texts;
        whileShown(
            [&] {
                // Both calls block in the dialog; the casts let one conditional pick the call
                // without using the chosen name.
                save ? (void)ui::saveFileName(QStringLiteral("另存为"), QStringLiteral("文本|*.txt"),
                                              folder.path())
                     : (void)ui::openFileName(QStringLiteral("打开"), QStringLiteral("文本|*.txt"),
                                              folder.path());
            },
            [&](QWidget* dialog) {
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->isVisible() && !label->text().isEmpty())
                        texts << label->text();
                for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                    if (button->isVisible() && !button->text().isEmpty())
                        texts << button->text();
                // An ASSERT inside the lambda only leaves the lambda, so the dialog is still
                // rejected afterwards.
                auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
                ASSERT_TRUE(list && list->model());
                const QAbstractItemModel* model = list->model();
                // The rows may arrive after the dialog shows, so this waits up to three seconds
                // for both of them.
                EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 2; }, 3000));
                QStringList types;
                for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                    // Column 2, the type, is kept out of texts because a file type such as "TXT
                    // 文件" keeps its Latin extension; column 3, the date, goes into texts and so
                    // must hold no Latin word.
                    types << model->index(row, 2, list->rootIndex()).data().toString();
                    texts << model->index(row, 3, list->rootIndex()).data().toString();
                }
                EXPECT_EQ(types, QStringList({"文件夹", "TXT 文件"})) << types.join(' ').toStdString();
            });
        const QString all = texts.join(' ');
        EXPECT_TRUE(all.contains(QStringLiteral("文件名"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("取消"))) << all.toStdString();
        EXPECT_TRUE(all.contains(save ? QStringLiteral("保存") : QStringLiteral("打开")))
            << all.toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(hasLatinWord(text)) << text.toStdString();
    }
}

// The right-click menu of an edit box.
TEST_F(ChineseQtTextsTest, EditBoxContextMenuIsChinese) {
    QLineEdit edit(QStringLiteral("货号"));
    // createStandardContextMenu hands the new menu to the caller, and the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("复制"))) << texts.join(' ').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(hasLatinWord(text.section('\t', 0, 0))) << text.toStdString();
}

} // namespace
