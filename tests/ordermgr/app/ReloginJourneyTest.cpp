#include "JourneyFixture.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

#include "CellTyping.h"
#include "OrderLinesGrid.h"
#include "StringGrid.h"
#include "StringGridModel.h"
#include "TDataModule7.h"
#include "editor/OrderEditors.h"
#include "editor/TFOrm4.h"

namespace {

// 文件 › 换名登陆 opens the main connection again while the tabs' stores keep the statements they
// prepared on the old one. Every tab that saves is used before the login (so its statements are
// prepared) and saves again after it.
class ReloginJourneyTest : public OrderJourneyTest {
protected:
    void SetUp() override {
        OrderJourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        program->messenger()->hide();
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        responder.onMessage("保存成功！", ui::Button::Ok).onMessage("信息已经保存！", ui::Button::Ok);
    }

    void activate() {
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
    }

    void typeInto(QWidget* tab, const char* gridName, int column, int row, const QString& text) {
        activate();
        auto* grid = tab->findChild<grid::StringGrid*>(gridName);
        ASSERT_TRUE(grid) << gridName;
        typeIntoCell(grid, column, row, text);
    }

    // 客户管理: a customer made by 新建, or the shown one changed.
    void saveCustomer(const QString& id, const QString& name, bool made) {
        clickTab(TForm1::CustomersPage);
        if (made)
            clickButton(form->TabSheet1, "SpeedButton1");
        typeInto(form->TabSheet1, "StringGrid1", 1, 1, id);
        typeInto(form->TabSheet1, "StringGrid1", 1, 2, name);
        clickButton(form->TabSheet1, "SpeedButton3");
    }

    // 订单录入: an order made by 新建 for a customer, or the selected one given other requirements.
    void saveOrder(const QString& id, const QString& requirements, bool made) {
        clickTab(TForm1::OrderEntryPage);
        if (made) {
            clickButton(form->TabSheet2, "SpeedButton9");
            typeInto(form->TabSheet2, "StringGrid2", 1, 0, id);
            typeInto(form->TabSheet2, "StringGrid2", 1, 1, "C100");
        } else {
            clickButton(form->TabSheet2, "SpeedButton10");
            clickOrder(id);
        }
        typeInto(form->TabSheet2, "StringGrid2", 5, 5, requirements);
        clickButton(form->TabSheet2, "SpeedButton11");
    }

    // 详细… on the selected order: a line typed and saved by Ctrl+S, the editor closed.
    void saveLine(const QString& order, const QString& code, const QString& quantity) {
        clickTab(TForm1::OrderEntryPage);
        clickButton(form->TabSheet2, "SpeedButton10");
        clickOrder(order);
        clickButton(form->TabSheet2, "SpeedButton21");
        TFOrm4* editor = OrderEditors::of(*form)->current();
        ASSERT_TRUE(editor);
        grid::OrderLinesGrid* grid = editor->grid();
        int row = 1;
        while (row < grid->rowCount() && !grid->cell(2, row).trimmed().isEmpty())
            row += 5;
        if (row >= grid->rowCount()) {
            // A new line at the end, by Ctrl+I.
            QApplication::setActiveWindow(editor);
            grid->setFocus();
            QTest::keySequence(grid, QKeySequence("Ctrl+I"));
            settle();
        }
        ASSERT_LT(row, grid->rowCount());
        for (const auto& [column, text] : {std::pair{2, code}, std::pair{4, quantity},
                                           std::pair{5, QString("Pc")}, std::pair{6, QString("2")}}) {
            const QModelIndex index = grid->cellModel()->indexOf(column, row);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            settle();
            auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
            memo->setFocus();
            memo->selectAll();
            QTest::keyClicks(memo, text);
            settle();
        }
        QApplication::setActiveWindow(editor);
        grid->setFocus();
        QTest::keySequence(grid, QKeySequence("Ctrl+S"));
        settle();
        EXPECT_FALSE(editor->saveEnabled()) << "saved";
        editor->close();
        settle();
    }

    // 系统设置: the company's name.
    void saveCompanyName(const QString& name) {
        clickTab(TForm1::SettingsPage);
        typeInto(form->TabSheet8, "StringGrid6", 1, 0, name);
        clickButton(form->TabSheet8, "Button6");
    }

    void logInAgain() {
        activate();
        whenModal([this](QWidget* window) { typeLogin(window, login.name, login.password); });
        auto* relogin = form->findChild<QAction*>("N8");
        ASSERT_TRUE(relogin);
        relogin->trigger();
        settle();
        ASSERT_EQ(quits, 0);
    }

    int count(const QString& sql) { return stored(sql).toInt(); }
};

TEST_F(ReloginJourneyTest, EveryTabSavesAfterLoggingInAgain) {
    saveCustomer("C100", "Zhang San", true);
    saveOrder("D100", "gold plated", true);
    saveLine("D100", "AB100", "3");
    saveCompanyName("Old Pearls");
    ASSERT_EQ(count("select count(*) from orderdtltable where id = 'D100'"), 1);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        logInAgain();
        const QString n = QString::number(round);
        saveCustomer("C100", "Zhang San " + n, false);
        EXPECT_EQ(stored("select cstnane from customertable where cstid = 'C100'").toString(),
                  "Zhang San " + n);
        saveCustomer("C2" + n, "Li Si", true);
        EXPECT_EQ(count("select count(*) from customertable where cstid = 'C2" + n + "'"), 1);

        saveOrder("D100", "silver " + n, false);
        EXPECT_EQ(stored("select odddyq from ordertable where odid = 'D100'").toString(), "silver " + n);
        saveOrder("D2" + n, "rush", true);
        EXPECT_EQ(count("select count(*) from ordertable where odid = 'D2" + n + "'"), 1);

        saveLine("D100", "AB2" + n, "4");
        EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D100'"), round + 1);

        saveCompanyName("New Pearls " + n);
        EXPECT_EQ(stored("select rctext from rcinfo where rckey = 'main' and rcinteger = 1").toString(),
                  "New Pearls " + n);
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

} // namespace
