#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QTimer>

#include "../app/MainWindowFixture.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/orderstatus/OrderStatusPage.h"
#include "ordermgr/report/ReportWindow.h"

// The tab 订单状态 in the main window over a test office, logged in as a user with the rights given
// per module, shown as the active page; the orders are made by each test.
class OrderStatusTest : public MainWindowTest {
protected:
    OrderStatusPage* page = nullptr;

    static inline const QStringList AllRights = UserRights::rightNames();
    using Rights = QMap<QString, QStringList>;

    static Rights everything() {
        return {{QStringLiteral("订单状态"), AllRights}, {QStringLiteral("工序管理"), AllRights}};
    }

    // The exchange text of the rights: per right the modules that have it.
    static QString rightsTextOf(const Rights& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames()) {
            for (auto it = rights.cbegin(); it != rights.cend(); ++it)
                if (it.value().contains(right))
                    text += it.key() + ';';
            text += "!!";
        }
        return text;
    }

    void openAs(const QString& user, const Rights& rights = everything()) {
        messenger.reset();
        form.reset();
        ASSERT_NO_FATAL_FAILURE(logInAndMakeWindow(user, rightsTextOf(rights)));
        page = installTabPage<OrderStatusPage>(*form);
        attachBus();
        page->attachBus(messenger->bus().dispatcher(), *sender);
        showPage(OrderMainWindow::OrderStatusPage);
        messenger->hide();
    }

    void TearDown() override {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << "a box nobody expected";
        MainWindowTest::TearDown();
    }

    // An order header with the given columns (odid and any other column of ordertable).
    void addOrder(const QString& order, const QVariantMap& columns = {}) {
        QStringList names{"odid"};
        QStringList values{":odid"};
        QVariantMap params{{"odid", order}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            values << ':' + it.key();
            params.insert(it.key(), it.value());
        }
        office.exec("insert into ordertable(" + names.join(',') + ") values(" + values.join(',') + ")",
                    params);
    }

    grid::StringGrid* grid() const { return page->findChild<grid::StringGrid*>("StringGrid4"); }
    QAbstractButton* button(const char* name) const { return page->findChild<QAbstractButton*>(name); }
    QString groupCaption() const { return page->findChild<QGroupBox*>("GroupBox7")->title(); }
    QLabel* marker() const { return page->findChild<QLabel*>("Label12"); }

    // The order numbers of the grid's rows, empty rows left out.
    QStringList listed() const {
        QStringList orders;
        for (int row = 1; row < grid()->rowCount(); ++row)
            if (!grid()->cell(1, row).isEmpty())
                orders << grid()->cell(1, row);
        return orders;
    }
    QStringList rowOf(const QString& order) const {
        for (int row = 1; row < grid()->rowCount(); ++row)
            if (grid()->cell(1, row) == order) {
                QStringList cells;
                for (int column = 0; column < grid()->columnCount(); ++column)
                    cells << grid()->cell(column, row);
                return cells;
            }
        return {};
    }
    QStringList headers() const {
        QStringList titles;
        for (int column = 0; column < grid()->columnCount(); ++column)
            titles << grid()->cell(column, 0);
        return titles;
    }
    void selectOrder(const QString& order) {
        for (int row = 1; row < grid()->rowCount(); ++row)
            if (grid()->cell(1, row) == order) {
                grid()->selectCell(1, row);
                settle();
                return;
            }
        ADD_FAILURE() << "not listed: " << order.toStdString();
    }

    // The kinds of the report windows the action opened; each window is closed at once.
    QList<int> reportsOpenedBy(const std::function<void()>& action) {
        QList<int> kinds;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* report = qobject_cast<ReportWindow*>(QApplication::activeModalWidget())) {
                kinds << report->ReportKind();
                report->close();
            }
        });
        watch.start(10);
        action();
        return kinds;
    }
};
