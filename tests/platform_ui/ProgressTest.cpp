/*
 * Tests ui::Progress in its two modes. While a ui::Responder exists, each progress is added to the
 * responder's progresses list instead of being shown, and that record is marked finished once the
 * Progress is destroyed. Without a responder, a real window-modal QDialog named ProgressDialog
 * appears once the work has run past ShowAfterMs and the next value arrives; it repaints its label
 * and bar, ignores Escape and close, and goes away with the override cursor when the Progress
 * leaves scope. shownDialog tells these two modes apart by searching the visible top-level
 * widgets.
 */
#include "Progress.h"
#include "Responder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Returns the first visible top-level widget named ProgressDialog as a QDialog, or nullptr when
// none is on screen, so a recorded progress can be told from a displayed one.
QDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("ProgressDialog") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

} // namespace

TEST(ProgressTest, UnderAResponderTheDialogIsRecordedNotShown) {
    ui::Responder responder;
    {
        ui::Progress progress("重算全部产品价格", "已更新%1个，共%2个", 0);
        progress.setMaximum(3);
        for (int done = 1; done <= 3; ++done)
            progress.setValue(done);
        // Three setValue calls still make only one record; while the Progress lives it stays
        // unfinished, and its updates field counts the three calls.
        ASSERT_EQ(responder.progresses().size(), 1);
        EXPECT_FALSE(responder.progresses().first().finished);
        EXPECT_EQ(progress.text(), "已更新3个，共3个");
        EXPECT_EQ(shownDialog(), nullptr);
    }
    // The record outlives the Progress that made it; leaving the inner scope is what set finished.
    const ui::Responder::ProgressShown& shown = responder.progresses().first();
    EXPECT_EQ(shown.caption, "重算全部产品价格");
    EXPECT_EQ(shown.text, "已更新3个，共3个");
    EXPECT_EQ(shown.maximum, 3);
    EXPECT_EQ(shown.value, 3);
    EXPECT_EQ(shown.updates, 3);
    EXPECT_TRUE(shown.finished);
    EXPECT_TRUE(responder.shown().isEmpty()) << "a progress dialog is no box to answer";

    // The count alone, or the whole alone, in the line.
    ui::Progress onlyWhole("调节", "共%2处", 7);
    // The line has no %1, so the count 2 leaves no trace and only the maximum 7 is filled in.
    onlyWhole.setValue(2);
    EXPECT_EQ(onlyWhole.text(), "共7处");
}

// Without a responder the real dialog: not for work that ends at once, then shown, holding the
// window's input, repainted with the count, deaf to Escape and closing, gone with the work.
TEST(ProgressTest, TheRealDialogAppearsForLongWorkAndCannotBeClosedHalfway) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    {
        ui::Progress quick("快", "已更新%1个", 10, &window);
        // Reaching the maximum before ShowAfterMs has passed ends the work without a dialog.
        quick.setValue(10);
        EXPECT_EQ(shownDialog(), nullptr) << "work that ends at once shows no dialog";
    }

    ui::Progress progress("重算全部产品价格", "已更新%1个，共%2个", 5, &window);
    progress.setValue(1);
    EXPECT_EQ(shownDialog(), nullptr);
    // Waiting past ShowAfterMs does not show the dialog by itself; the setValue that follows
    // brings it up.
    QTest::qWait(ui::Progress::ShowAfterMs + 50);
    progress.setValue(2);
    QDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "重算全部产品价格");
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->findChild<QLabel*>("ProgressText")->text(), "已更新2个，共5个");
    EXPECT_EQ(dialog->findChild<QProgressBar*>("ProgressBar")->value(), 2);
    EXPECT_EQ(dialog->findChild<QProgressBar*>("ProgressBar")->maximum(), 5);

    // The last count always shows, however soon it follows the one before.
    progress.setValue(3);
    // The value 5 comes right after 3, yet it still reaches the bar.
    progress.setValue(5);
    EXPECT_EQ(dialog->findChild<QProgressBar*>("ProgressBar")->value(), 5);

    // Both Escape and a direct close event are tried, and the dialog must survive both.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCloseEvent close;
    QApplication::sendEvent(dialog, &close);
    EXPECT_EQ(shownDialog(), dialog) << "the work cannot be stopped halfway";
}

TEST(ProgressTest, TheDialogGoesWithTheWork) {
    {
        ui::Progress progress("重算", "已更新%1个", 3);
        QTest::qWait(ui::Progress::ShowAfterMs + 50);
        progress.setValue(1);
        ASSERT_NE(shownDialog(), nullptr);
        // The busy cursor is set while the dialog is up, and the destructor must take it down
        // again.
        EXPECT_TRUE(QApplication::overrideCursor());
    }
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_FALSE(QApplication::overrideCursor()) << "the hourglass goes too";
}
