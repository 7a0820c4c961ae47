#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QTest>
#include <QTreeView>

#include "../app/CellTyping.h"
#include "../app/MainWindowFixture.h"
#include "DisplayFormat.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"

// The order-entry tab in the main window over a test office, logged in as a user with the given
// rights on 订单录入 and shown as the active page. The user works it by clicks, keys and the
// context menus' entries.
class OrderEntryTest : public MainWindowTest {
protected:
    OrderEntryPage* page = nullptr;
    grid::StringGrid* cells = nullptr;
    QTreeView* list = nullptr;

    static inline const QStringList AllRights{"浏览", "录入", "修改", "删除", "审核", "打印", "管理"};
    static inline const QStringList SalesmanRights{"浏览", "录入", "修改", "删除", "审核", "打印"};

    // The exchange text of rights on 订单录入 alone.
    static QString orderRights(const QStringList& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += (rights.contains(right) ? QStringLiteral("订单录入;") : QString()) + "!!";
        return text;
    }

    void openAs(const QString& user, const QStringList& rights) {
        // A second login in one test: the messenger goes before the window it belongs to.
        messenger.reset();
        form.reset();
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser(user, "pw", orderRights(rights)));
        ASSERT_TRUE(office.data.CheckLogin(user, "pw"));
        makeWindow();
        page = installTabPage<OrderEntryPage>(*form);
        attachBus();
        page->attachBus(*sender);
        cells = page->findChild<grid::StringGrid*>("StringGrid2");
        list = page->findChild<QTreeView*>("ListView1");
        ASSERT_TRUE(cells && list);
        showPage(OrderMainWindow::OrderEntryPage);
    }

    void addCustomer(const QString& id) {
        office.exec("insert into customertable(cstid, cstnane, cstywy) values(:id, :n, 'li')",
                    {{"id", id}, {"n", "名" + id}});
    }

    // An order of the salesman, dated days back from today.
    void addOrder(const QString& id, const QString& salesman = "li", int daysBack = 0,
                  const QVariantMap& columns = {}) {
        office.exec("insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odzk, oddj, odbdjy) "
                    "values(:id, 'C1', :y, :d, :d, 100, 0, '10.00')",
                    {{"id", id}, {"y", salesman}, {"d", QDate::currentDate().addDays(-daysBack)}});
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            office.exec("update ordertable set " + it.key() + " = :v where odid = :id",
                        {{"v", it.value()}, {"id", id}});
    }

    QVariant stored(const QString& id, const QString& column) {
        return office.value("select " + column + " from ordertable where odid = :id", {{"id", id}});
    }
    int count(const QString& sql, const QVariantMap& params = {}) {
        return office.value("select count(*) from " + sql, params).toInt();
    }

    OrderListModel& rows() const { return page->sheet().list(); }
    QString listed(int row, int column) const { return rows().data(rows().index(row, column)).toString(); }
    int selectedRow() const { return list->currentIndex().isValid() ? list->currentIndex().row() : -1; }

    void clickRow(int row) {
        const QModelIndex index = rows().index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        settle();
    }
    // The list row of the order made current by a click.
    void clickOrder(const QString& id) {
        const int row = rows().find(id);
        ASSERT_GE(row, 0) << id.toStdString();
        clickRow(row);
    }

    QAbstractButton* button(const char* name) const { return page->findChild<QAbstractButton*>(name); }
    void click(const char* name, Qt::KeyboardModifiers modifiers = {}) {
        QAbstractButton* target = button(name);
        ASSERT_TRUE(target) << name;
        QTest::mouseClick(target, Qt::LeftButton, modifiers);
        settle();
    }
    void menu(const char* name) {
        auto* action = page->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        action->trigger();
        settle();
    }

    // Types into a cell as the keyboard does, the main window in front.
    void type(int column, int row, const QString& text) {
        activate();
        typeIntoCell(cells, column, row, text);
    }

    QString cell(int column, int row) const { return cells->cell(column, row); }
    bool saveEnabled() const { return button("SpeedButton11")->isEnabled(); }
    // Every bus text sent so far.
    QStringList sent() const { return transport.sent; }
    using MainWindowTest::sent;

    static QString today(int days = 0) {
        return displayformat::formatDate(QDate::currentDate().addDays(days));
    }
};
