/*
 * Adds helpers for the plating windows opened from the 转单 tab on top of the transfer-tab fixture.
 * A test seeds a transferred order with addTransferredOrder, opens a window with openFromTab,
 * works in it through click and typeText, reads it back with rowCells, and counts stored lines
 * with lineCount. The static helpers find widgets by object name, so they rely on the window
 * naming its line grid StringGrid1 and its buttons and edits as the tests pass them.
 */
#pragma once

#include <QComboBox>
#include <QDateEdit>

#include "../app/CellTyping.h"
#include "../transfer/TransferFixture.h"
#include "ordermgr/plating/PlatingDocumentWindow.h"
#include "ordermgr/plating/PlatingStore.h"

// The tab 转单 of a user with every right, and the plating windows its buttons open on a
// transferred order.
class PlatingTest : public TransferTest {
protected:
    // A transferred order with part lines (code, quantity, remark) in their design order
    // (kuozhan6), stored last line first.
    void addTransferredOrder(const QString& order, const QList<QStringList>& lines) {
        addOrder(order, {}, QStringLiteral("已转单"));
        // Lines are inserted from last to first, each with kuozhan6 set to its 1-based place, so
        // storage order is the reverse of design order.
        for (int place = int(lines.size()); place >= 1; --place) {
            const QStringList& line = lines.at(place - 1);
            // The quantity is stored as a number; text that is not one becomes 0.
            office.exec("insert into orderdtltable(id, cpid, cpmc, cpdw, cpfzid, kuozhan6) "
                        "values(:id, :cp, :n, 'PC', :fz, :k)",
                        {{"id", order},
                         {"cp", line.value(0)},
                         {"n", line.value(1).toDouble()},
                         {"fz", line.value(2)},
                         {"k", place}});
        }
    }

    // Chooses the order in the transferred list and clicks the button (Button55 or Button57).
    PlatingDocumentWindow* openFromTab(const char* button, const QString& order) {
        // pageShown is called first so the list is filled before the order is searched for.
        page->pageShown();
        grid::StringGrid* transferred = list("StringGrid12");
        const int row = rowOf("StringGrid12", order);
        // A found order sits at row 1 or below; anything smaller fails the test here.
        EXPECT_GE(row, 1) << order.toStdString();
        transferred->setFocus();
        transferred->selectCell(1, row);
        settle();
        auto* target = page->findChild<QAbstractButton*>(button);
        EXPECT_TRUE(target) << button;
        if (!target)
            return nullptr;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
        // Button57 yields the production-list window, any other button the plating window.
        return QString(button) == "Button57" ? page->productionListWindow() : page->platingWindow();
    }

    static grid::StringGrid* linesOf(PlatingDocumentWindow* window) {
        return window->findChild<grid::StringGrid*>("StringGrid1");
    }
    static QAbstractButton* buttonOf(PlatingDocumentWindow* window, const char* name) {
        return window->findChild<QAbstractButton*>(name);
    }
    static void click(PlatingDocumentWindow* window, const char* name) {
        QAbstractButton* target = buttonOf(window, name);
        ASSERT_TRUE(target) << name;
        ASSERT_TRUE(target->isEnabled()) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    static void typeText(PlatingDocumentWindow* window, const char* name, const QString& text) {
        auto* edit = window->findChild<QLineEdit*>(name);
        // For a combo box the typing goes to its line edit instead.
        if (auto* combo = window->findChild<QComboBox*>(name))
            edit = combo->lineEdit();
        ASSERT_TRUE(edit) << name;
        edit->setFocus();
        edit->selectAll();
        // Existing text is selected and deleted before typing.
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) {
            // ASCII characters are typed as key clicks; any other character is sent as its own
            // input-method commit.
            if (c.unicode() < 0x80) {
                QTest::keyClicks(edit, QString(c));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(edit, &commit);
            }
        }
        settle();
    }
    // The cells of a grid row, columns 1 to 13.
    static QStringList rowCells(PlatingDocumentWindow* window, int row) {
        QStringList cells;
        // Column 0 is skipped; the list holds columns 1 up to platingcolumn::Count − 1.
        for (int column = 1; column < platingcolumn::Count; ++column)
            cells << linesOf(window)->cell(column, row);
        return cells;
    }

    int lineCount(const QString& number, PlatingKind kind = PlatingKind::DeliveryNote) {
        // Counts the diandub lines for the number and document kind, delivery notes by default.
        return count("diandub where id = :id and danjuleixing = :k", {{"id", number}, {"k", int(kind)}});
    }
};
