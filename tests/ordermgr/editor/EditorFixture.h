/*
 * Test fixture for the order editors: it logs in a user with chosen rights on 订单录入, builds the
 * main window with the order entry page, and exposes that window's OrderEditors. Helpers seed
 * orders and lines straight into the office database, read stored rows back, and drive an open
 * editor through its grid, its Memo1 edit box and its named actions. Call openAs before anything
 * that uses editors or page, because both stay null until it runs.
 */
#pragma once

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>

#include "../ModuleRights.h"
#include "../app/MainWindowFixture.h"
#include "OrderLinesGrid.h"
#include "StringGridModel.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"

// The order editors of a main window over a test office, logged in as a user with the given
// rights on 订单录入. The user changes a cell by choosing it and typing into the edit box, and
// works the editor by its tool buttons.
class EditorTest : public MainWindowTest {
protected:
    OrderEditors* editors = nullptr;
    OrderEntryPage* page = nullptr;

    // Every right name, for tests that need a user who may do everything.
    static inline const QStringList AllRights = UserRights::rightNames();

    // messenger and form are reset before makeWindow, so the window is built only after the new
    // user has logged in; a failed ASSERT returns from openAs alone, not from the test.
    void openAs(const QString& user, const QStringList& rights) {
        messenger.reset();
        form.reset();
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3)
                        .addUser(user, "pw", moduleRightsText(QStringLiteral("订单录入"), rights)));
        ASSERT_TRUE(office.data.CheckLogin(user, "pw"));
        makeWindow();
        page = installTabPage<OrderEntryPage>(*form);
        editors = OrderEditors::of(*form);
        ASSERT_TRUE(editors);
        // Every end the editors report increments ends.
        editors->setEnd([this] { ++ends; });
    }

    void addOrder(const QString& id, const QString& confirmation = {}) {
        // odzdrq and odjhrq both take today's date, and odqr takes confirmation, which is empty
        // when none is given.
        office.exec("insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odzk, oddj, odbdjy, odqr) "
                    "values(:id, 'C1', 'li', :d, :d, 100, 0, '10.00', :q)",
                    {{"id", id}, {"d", QDate::currentDate()}, {"q", confirmation}});
    }

    void addLine(const QString& order, const QString& code, double quantity, double price, int position,
                 const QVariantMap& more = {}) {
        // cpmc stores the quantity, cpxj stores quantity × price (2.5 × 1 gives 2.5), and KUOZHAN6
        // stores the position that storedOrder sorts by.
        office.exec("insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpms, KUOZHAN6) "
                    "values(:id, :c, 'GP', :q, 'Pc', :p, :x, :m, :k)",
                    {{"id", order},
                     {"c", code},
                     {"q", quantity},
                     {"p", price},
                     {"x", quantity * price},
                     {"m", "描述" + code},
                     {"k", position}});
        // Each key of more is spliced into the SQL as a column name, and each row of the order
        // with that code is updated.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            office.exec("update orderdtltable set " + it.key() + " = :v where id = :id and cpid = :c",
                        {{"v", it.value()}, {"id", order}, {"c", code}});
    }

    QVariant stored(const QString& order, const QString& code, const QString& column) {
        return office.value("select " + column + " from orderdtltable where id = :id and cpid = :c",
                            {{"id", order}, {"c", code}});
    }
    int storedCount(const QString& order) {
        return office.value("select count(*) from orderdtltable where id = :id", {{"id", order}}).toInt();
    }
    // The order's codes in their stored order with their positions: "A@1 B@6".
    QString storedOrder(const QString& order) {
        // Rows are sorted by KUOZHAN6, so lines added at positions 6 and 1 read back as "A@1 B@6".
        db::Statement statement(office.data.IBTransaction3,
                                "select cpid, KUOZHAN6 from orderdtltable where id = :id order by KUOZHAN6");
        statement.setParam("id", order);
        statement.execute();
        QStringList lines;
        while (statement.next())
            lines << statement.value(0).toString() + "@" + statement.value(1).toString();
        return lines.join(' ');
    }

    OrderEditorWindow* open(const QString& order) {
        // settle lets queued events run, so the returned window is already filled.
        OrderEditorWindow* editor = editors->openOwnWindow(order);
        settle();
        return editor;
    }

    static grid::OrderLinesGrid* gridOf(OrderEditorWindow* editor) {
        return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
    }
    static QString cell(OrderEditorWindow* editor, int column, int row) {
        return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->cell(column, row);
    }

    // The cell chosen, its text typed into the edit box.
    static void type(OrderEditorWindow* editor, int column, int row, const QString& text) {
        ASSERT_TRUE(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->selectCell(column, row))
            << column << "," << row;
        auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
        // Selecting all first makes the typed text replace the cell's old text instead of adding
        // to it.
        memo->selectAll();
        memo->insertPlainText(text);
        settle();
    }

    // A text put into a cell past the edit box's input limits, as pasted lines bring it; the
    // next cell of the line is then selected, as the user's next click would.
    static void paste(OrderEditorWindow* editor, int column, int row, const QString& text) {
        ASSERT_TRUE(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->selectCell(column, row))
            << column << "," << row;
        // editCell writes to the sheet directly, bypassing the edit box's input limits.
        editor->sheet().editCell(column, row, text);
        ASSERT_TRUE(
            editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->selectCell(column == 2 ? 3 : 2, row));
        settle();
    }

    static QAction* tool(OrderEditorWindow* editor, const char* name) {
        return editor->findChild<QAction*>(name);
    }
    static void click(OrderEditorWindow* editor, const char* name) {
        QAction* action = tool(editor, name);
        // A missing action fails here and returns from click only, so the test carries on.
        ASSERT_TRUE(action) << name;
        action->trigger();
        settle();
    }

    // Counted by the callback that openAs installs, starting at zero for each test.
    int ends = 0;
};
