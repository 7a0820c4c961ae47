#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "../app/CellTyping.h"
#include "../app/MainWindowFixture.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/customers/CustomersPage.h"

// The customers tab in the main window over a test office, logged in as a user with the given
// rights on 客户管理 and shown as the active page. The user works it by clicks and keys.
class CustomersTest : public MainWindowTest {
protected:
    CustomersPage* page = nullptr;
    grid::StringGrid* cells = nullptr;
    grid::DataGrid* list = nullptr;

    // The exchange text of rights on 客户管理 alone ("浏览", "录入", ... "管理").
    static QString customerRights(const QStringList& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += (rights.contains(right) ? QStringLiteral("客户管理;") : QString()) + "!!";
        return text;
    }

    void addUser(const QString& user, const QStringList& rights) {
        ASSERT_TRUE(
            ordermgr::UserTable(office.data.IBTransaction3).addUser(user, "pw", customerRights(rights)));
    }

    // Logs in as the user and shows the customers tab as the program does after a login.
    void openAs(const QString& user, const QStringList& rights) {
        addUser(user, rights);
        ASSERT_TRUE(office.data.CheckLogin(user, "pw"));
        makeWindow();
        page = installTabPage<CustomersPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        cells = page->findChild<grid::StringGrid*>("StringGrid1");
        list = page->findChild<grid::DataGrid*>("DBGridEh1");
        ASSERT_TRUE(cells && list);
        showPage(OrderMainWindow::CustomersPage);
    }

    void addCustomer(const QString& id, const QString& salesman, const QString& name = {}) {
        office.exec(
            "insert into customertable(cstid, cstnane, cstywy, cstdate) values(:id, :n, :y, '2026-01-05')",
            {{"id", id}, {"n", name.isEmpty() ? "名" + id : name}, {"y", salesman}});
    }

    QStringList listed() const {
        QStringList ids;
        const db::Dataset& rows = page->customerList();
        for (int row = 0; row < rows.rowCount(); ++row)
            ids << rows.value(row, "cstid").toString();
        ids.sort();
        return ids;
    }
    QStringList stored(const QString& condition = "1 = 1") {
        QStringList ids;
        db::Statement statement(office.data.IBTransaction3,
                                "select cstid from customertable where " + condition + " order by cstid");
        statement.execute();
        while (statement.next())
            ids << statement.value(0).toString();
        return ids;
    }
    QVariant column(const QString& id, const QString& name) {
        return office.value("select " + name + " from customertable where cstid = :id", {{"id", id}});
    }

    QAbstractButton* button(const char* name) const { return page->findChild<QAbstractButton*>(name); }
    void click(const char* name) {
        QAbstractButton* target = button(name);
        ASSERT_TRUE(target) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }

    // The list's row of the customer made current by a click on it.
    void clickCustomer(const QString& id) {
        const db::Dataset& rows = page->customerList();
        int row = 0;
        while (row < rows.rowCount() && rows.value(row, "cstid").toString() != id)
            ++row;
        ASSERT_LT(row, rows.rowCount()) << id.toStdString();
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        settle();
    }

    // The cell's editor while one is open, else the grid: where the keyboard's keys go.
    QWidget* keyTarget() const { return cellKeyTarget(cells); }

    // Types into a cell as the keyboard does, the main window in front.
    void type(int column, int row, const QString& text) {
        activate();
        typeIntoCell(cells, column, row, text);
    }

    QString cell(int column, int row) const { return cells->cell(column, row); }
    bool saveEnabled() const { return button("SpeedButton3")->isEnabled(); }
    QStringList sent() const { return transport.sent; }
};
