#include "../OtherConnection.h"
#include "CustomersFixture.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/customers/CustomerStore.h"

#include <QDate>
#include <QLabel>

#include "DisplayFormat.h"

namespace {

const QStringList AllRights{"浏览", "录入", "修改", "删除", "打印", "管理"};
const QStringList SalesmanRights{"浏览", "录入", "修改", "删除", "打印"};

QString today() {
    return displayformat::formatDate(QDate::currentDate());
}

// The form grid as the tab shows it: its size, widths, labels and the hint, the cells a user may
// edit, and the keys that are swallowed.
TEST_F(CustomersTest, FormGridLayoutAndEditing) {
    addCustomer("C1", "li", "王");
    office.exec("update customertable set cstwfk = 12.5, cstljjy = 3, cstsm = 'x  ' where cstid = 'C1'");
    openAs("li", AllRights);
    EXPECT_EQ(form->currentModule(), 1);
    EXPECT_EQ(cells->columnCount(), 6);
    EXPECT_EQ(cells->rowCount(), 7);
    EXPECT_EQ(cells->fixedRows(), 1);
    EXPECT_EQ(cells->fixedColumns(), 0);
    const int widths[] = {72, 128, 84, 168, 76};
    int designed = 0;
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(cells->columnWidth(column), widths[column]) << column;
        designed += widths[column];
    }
    // The last column takes the room that is left, the hint's width at least: no scrolling sideways.
    EXPECT_EQ(cells->columnWidth(5), cells->viewport()->width() - designed);
    EXPECT_GE(cells->columnWidth(5), cells->fontMetrics().horizontalAdvance(cell(5, 0)));
    EXPECT_EQ(cell(5, 0), "可以输入多个电话、电子邮件地址，之间请用逗号或分号隔开。注意：需用英文标点。");
    EXPECT_EQ(cell(0, 1), "客户编号：");
    EXPECT_EQ(cell(2, 3), "转记应收款：");
    EXPECT_EQ(cell(4, 6), "其他说明：");
    EXPECT_EQ(cell(1, 1), "C1");
    EXPECT_EQ(cell(1, 2), "王");
    EXPECT_EQ(cell(1, 4), "2026-01-05");
    EXPECT_EQ(cell(3, 3), "12.50");
    EXPECT_EQ(cell(3, 4), "3.00");
    EXPECT_EQ(cell(5, 6), "x");
    EXPECT_EQ(cell(3, 6), "单击此处读写备忘录");
    EXPECT_FALSE(saveEnabled());

    QStringList titles;
    for (int index = 0; index < list->columnCount(); ++index)
        titles << list->column(index)->title();
    EXPECT_EQ(titles, QStringList({"编号", "客户名", "公司名", "建档日期", "业务员", "资信等级"}));

    struct Case {
        int column, row;
        bool changes;
    };
    const Case cases[] = {
        {0, 1, false}, {2, 2, false}, {4, 3, false}, // labels
        {1, 4, false}, {1, 5, false}, {3, 4, false}, // the dates and the turnover
        {1, 6, false},                               // the salesman: editable, keys swallowed
        {1, 2, true},  {3, 2, true},  {5, 5, true},
    };
    for (const Case& c : cases) {
        const QString before = cell(c.column, c.row);
        type(c.column, c.row, "Z9");
        EXPECT_EQ(cell(c.column, c.row) != before, c.changes) << c.column << "," << c.row;
    }
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(responder.shown().isEmpty());
}

// Without 录入 and 修改 every key is swallowed and "保存" stays off.
TEST_F(CustomersTest, KeysOfAUserWhoMayNotChange) {
    addCustomer("C1", "li");
    openAs("li", {"浏览", "管理"});
    type(1, 2, "abc");
    EXPECT_EQ(cell(1, 2), "名C1");
    EXPECT_FALSE(saveEnabled());
}

// A salesman without 管理 sees his customers only; one he saves under another salesman's name
// leaves his list.
TEST_F(CustomersTest, SalesmanSeesAndChangesOnlyHisCustomers) {
    addCustomer("A1", "li");
    addCustomer("A2", "li");
    addCustomer("B1", "wang");
    addCustomer("Q'1", "li' or '1'='1");
    openAs("li", SalesmanRights);
    EXPECT_EQ(listed(), QStringList({"A1", "A2"}));

    responder.onMessage("保存成功！", ui::Button::Ok);
    clickCustomer("A2");
    EXPECT_EQ(cell(1, 1), "A2");
    // The salesman cell takes no keys; a pasted name goes in as text.
    type(1, 2, "NewName");
    ASSERT_TRUE(cells->selectCell(1, 6));
    static_cast<QAbstractItemView*>(cells)->edit(cells->cellModel()->indexOf(1, 6));
    settle();
    auto* editor = qobject_cast<QLineEdit*>(keyTarget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    editor->insert("wang");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    ASSERT_EQ(cell(1, 6), "wang");
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("保存成功！"));
    EXPECT_EQ(column("A2", "cstywy").toString(), "wang");
    EXPECT_EQ(column("A2", "cstnane").toString(), "NewName");
    EXPECT_EQ(listed(), QStringList({"A1"}));

    // With 管理 the same user sees every customer.
    ordermgr::UserTable users(office.data.IBTransaction3);
    ASSERT_TRUE(users.changeRights("li", customerRights(AllRights), users.shownRights("li")));
    ASSERT_TRUE(office.data.CheckLogin("li", "pw"));
    click("SpeedButton2");
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "B1", "Q'1"}));
}

// A new customer is written with today's dates, the own user as salesman, "USD" and cstkg 1;
// quotes in the values are saved as typed; the saved row is the current one afterwards.
TEST_F(CustomersTest, NewCustomerIsSavedAndLocated) {
    addCustomer("A1", "li");
    addCustomer("Z9", "li");
    openAs("li", SalesmanRights);
    click("SpeedButton1");
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(5, 0), "");
    EXPECT_EQ(cell(1, 4), today());
    EXPECT_EQ(cell(1, 6), "li");
    EXPECT_EQ(cell(3, 5), "USD");
    EXPECT_EQ(cell(3, 6), "单击此处读写备忘录");

    type(1, 1, "O'Neil  ");
    type(1, 2, "O'Brien & 'Co'");
    type(5, 2, "a@b.com;c@d.com");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("保存成功！"));
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(stored(), QStringList({"A1", "O'Neil", "Z9"}));
    EXPECT_EQ(column("O'Neil", "cstnane").toString(), "O'Brien & 'Co'");
    EXPECT_EQ(column("O'Neil", "cstmail").toString(), "a@b.com;c@d.com");
    EXPECT_EQ(column("O'Neil", "cstywy").toString(), "li");
    EXPECT_EQ(column("O'Neil", "csthblx").toString(), "USD");
    EXPECT_EQ(column("O'Neil", "cstkg").toInt(), 1);
    EXPECT_EQ(column("O'Neil", "csljxdcs").toInt(), 0);
    EXPECT_EQ(column("O'Neil", "cstdate").toDate(), QDate::currentDate());
    EXPECT_EQ(column("O'Neil", "cstupdate").toDate(), QDate::currentDate());
    EXPECT_EQ(cell(1, 1), "O'Neil");
    EXPECT_EQ(page->customerList().fieldText("cstid"), "O'Neil");
    EXPECT_EQ(sent(), QStringList({"* $2111$li"}));
}

// Changing the number of a shown customer and saving makes a new customer; the old one stays.
// An update of the shown customer keeps its date and renews the update date.
TEST_F(CustomersTest, ChangedNumberInsertsANewCustomer) {
    addCustomer("A1", "li", "甲");
    openAs("li", SalesmanRights);
    responder.onMessage("保存成功！", ui::Button::Ok);
    type(1, 1, "A2");
    click("SpeedButton3");
    EXPECT_EQ(stored(), QStringList({"A1", "A2"}));
    EXPECT_EQ(column("A1", "cstnane").toString(), "甲");
    EXPECT_EQ(column("A2", "cstnane").toString(), "甲");
    EXPECT_EQ(column("A2", "cstdate").toDate(), QDate(2026, 1, 5));

    clickCustomer("A1");
    type(1, 2, "Yi");
    click("SpeedButton3");
    EXPECT_EQ(stored(), QStringList({"A1", "A2"}));
    EXPECT_EQ(column("A1", "cstnane").toString(), "Yi");
    EXPECT_EQ(column("A1", "cstdate").toDate(), QDate(2026, 1, 5));
    EXPECT_EQ(column("A1", "cstupdate").toDate(), QDate::currentDate());
}

// "新建" and then "刷新" throws the new entry away; nothing is written.
TEST_F(CustomersTest, NewThenRefreshDiscards) {
    addCustomer("A1", "li");
    openAs("li", SalesmanRights);
    click("SpeedButton1");
    type(1, 1, "N1");
    click("SpeedButton2");
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(cell(1, 1), "A1");
    EXPECT_EQ(stored(), QStringList({"A1"}));
    EXPECT_TRUE(sent().isEmpty());
}

// "删除" asks first and then removes the customer of the current row, whatever number (1,1)
// holds; its orders stay. No answers No and nothing goes.
TEST_F(CustomersTest, DeleteRemovesTheCurrentRowsCustomer) {
    addCustomer("A1", "li");
    addCustomer("A2", "li");
    office.exec("insert into ordertable(odid, cstid) values('D1', 'A2')");
    openAs("li", SalesmanRights);
    clickCustomer("A2");
    type(1, 1, "A1");

    responder.onMessage("真的要删除这个客户资料吗？", ui::Button::No).once();
    click("SpeedButton4");
    EXPECT_EQ(stored(), QStringList({"A1", "A2"}));

    responder.onMessage("真的要删除这个客户资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton4");
    EXPECT_EQ(stored(), QStringList({"A1"}));
    EXPECT_FALSE(ordermgr::CustomerStore::exists(office.data.IBTransaction3, "A2"));
    EXPECT_EQ(listed(), QStringList({"A1"}));
    EXPECT_EQ(cell(1, 1), "A1");
    EXPECT_EQ(office.value("select count(*) from ordertable where cstid = 'A2'").toInt(), 1);
    EXPECT_EQ(sent(), QStringList({"* $2112$li"}));
    const auto& shown = responder.shown();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2].request.caption, "确认删除");
}

// Each command refused for a missing right shows its text and changes nothing.
TEST_F(CustomersTest, RightsOfTheCommands) {
    struct Case {
        const char* name;
        QStringList rights;
        std::function<void()> steps;
        QString refusal;
    };
    const QList<Case> cases = {
        {"new", {"浏览", "修改"}, [this] { click("SpeedButton1"); }, "操作失败，拒绝访问。"},
        {"insert",
         {"浏览", "修改"},
         [this] {
             type(1, 1, "N1");
             click("SpeedButton3");
         },
         "您没有录入此资料的权限。"},
        {"update",
         {"浏览", "录入"},
         [this] {
             type(1, 2, "Gai");
             click("SpeedButton3");
         },
         "您没有修改此资料的权限。"},
        {"delete", {"浏览", "录入", "修改"}, [this] { click("SpeedButton4"); }, "删除失败，权限不足。"},
        {"print", {"浏览"}, [this] { click("SpeedButton6"); }, "权限不足，不能打印。"},
        {"preview", {"浏览"}, [this] { click("SpeedButton5"); }, "权限不足，不能打印预览。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        office.exec("delete from customertable");
        office.exec("delete from musertable");
        addCustomer("A1", "li", "甲");
        responder.onMessage(c.refusal, ui::Button::Ok, ui::Responder::Match::Exact).once();
        openAs("li", c.rights);
        c.steps();
        EXPECT_TRUE(responder.wasShown(c.refusal, ui::Responder::Match::Exact));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        EXPECT_EQ(stored(), QStringList({"A1"}));
        EXPECT_EQ(column("A1", "cstnane").toString(), "甲");
        EXPECT_TRUE(sent().isEmpty());
        transport.sent.clear();
    }
}

// A failed save writes nothing, sends nothing and leaves "保存" on: an empty number, a number
// that exists, a 建档日期 that is no date, a name its column cannot hold (named with its limit).
TEST_F(CustomersTest, RefusedSaves) {
    addCustomer("A1", "li", "甲");
    addCustomer("A2", "li", "乙");
    openAs("li", SalesmanRights);
    struct Case {
        const char* name;
        std::function<void()> fill;
        QString message;
    };
    const QList<Case> cases = {
        {"empty number", [this] { type(1, 1, "  "); }, "客户编号不能为空。"},
        {"existing number",
         [this] {
             click("SpeedButton1");
             type(1, 1, "A2");
         },
         "该编号已存在，请检查后再试。"},
        {"no date",
         [this] {
             office.exec("update customertable set cstdate = null where cstid = 'A1'");
             click("SpeedButton2");
             type(1, 2, "Bing");
         },
         "建档日期"},
        {"too long", [this] { type(1, 2, QString(70, 'x')); },
         "客户名最多64个字节（一个汉字算两个字节），现有70个字节"},
        {"emoticon", [this] { type(1, 2, QString::fromUtf8("Lee drop 😀")); },
         QString::fromUtf8("客户名含有数据库无法保存的字符“😀”")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click("SpeedButton2");
        responder.onMessage(c.message, ui::Button::Ok).once();
        c.fill();
        click("SpeedButton3");
        EXPECT_TRUE(responder.wasShown(c.message));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        EXPECT_TRUE(saveEnabled());
        EXPECT_EQ(stored(), QStringList({"A1", "A2"}));
        EXPECT_EQ(column("A1", "cstnane").toString(), "甲");
        EXPECT_EQ(column("A2", "cstnane").toString(), "乙");
        EXPECT_TRUE(sent().isEmpty());
        office.exec("update customertable set cstdate = '2026-01-05'");
    }
}

// The receivers of 2110, 2111 and 2112 reload the list while the tab shows, for the own user's
// changes or for a user who manages every customer.
TEST_F(CustomersTest, BusReceiversReloadTheList) {
    addCustomer("A1", "li");
    openAs("li", SalesmanRights);
    auto& dispatcher = messenger->bus().dispatcher();
    struct Case {
        int code;
        QString payload;
        bool reloads;
    };
    const Case cases[] = {
        {BUS_CUSTOMER_SAVED, "li", true},
        {BUS_CUSTOMER_DELETED, "li", true},
        {BUS_CUSTOMER_LIST_CHANGED, "li", true},
        {BUS_CUSTOMER_SAVED, "wang", false},
    };
    int added = 0;
    for (const Case& c : cases) {
        addCustomer(QString("N%1").arg(++added), "li");
        const int before = page->customerList().rowCount();
        dispatcher.DispatchBusEvent({c.code, c.payload, "127.0.0.9"});
        EXPECT_EQ(page->customerList().rowCount() != before, c.reloads)
            << c.code << " " << c.payload.toStdString();
    }
    // On another tab nothing reloads.
    click("SpeedButton2");
    form->ActivatePageNumber(OrderMainWindow::ProductionMessagesPage + 1);
    form->SetCurrentModule(9);
    addCustomer("N9", "li");
    const int before = page->customerList().rowCount();
    dispatcher.DispatchBusEvent({BUS_CUSTOMER_SAVED, "li", "127.0.0.9"});
    EXPECT_EQ(page->customerList().rowCount(), before);
}

// A list of 20,000 customers is read once: the grid scrolls through the buffered rows, which
// stay as they were read while the table is emptied behind them.
TEST_F(CustomersTest, LongListScrollsThroughBufferedRows) {
    {
        db::Statement insert(office.data.IBTransaction3,
                             "insert into customertable(cstid, cstnane, cstywy) values(:id, :n, 'li')");
        for (int number = 0; number < 20000; ++number) {
            insert.setParam("id", QString("K%1").arg(number, 5, 10, QChar('0')));
            insert.setParam("n", QString("客户%1").arg(number));
            insert.execute();
        }
        office.data.IBTransaction3.commitRetaining();
    }
    openAs("li", AllRights);
    ASSERT_EQ(page->customerList().rowCount(), 20000);
    {
        db::Attachment other;
        other.open(office.office.mainParams());
        db::Transaction transaction(other);
        db::Statement(transaction, "delete from customertable").execute();
        transaction.commit();
    }
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    settle();
    list->repaint();
    EXPECT_EQ(page->customerList().currentRow(), 19999);
    EXPECT_EQ(cell(1, 1), page->customerList().fieldText("cstid"));
    EXPECT_FALSE(cell(1, 1).isEmpty());
    click("SpeedButton7");
    EXPECT_EQ(page->customerList().currentRow(), 19998);
    EXPECT_EQ(list->model()->data(list->model()->index(19998, 1)).toString(),
              page->customerList().fieldText("cstnane"));
}

// A save from a form shown before another workstation changed the customer writes nothing and
// asks whether to read it again: "否" keeps the typing, "是" shows the stored customer. A customer
// deleted elsewhere is said to be gone, on a save as on a delete.
TEST_F(CustomersTest, SaveOverAChangeElsewhereIsRefused) {
    addCustomer("C1", "li");
    openAs("li", AllRights);
    OtherConnection other(office.office.mainParams());
    other.exec("update customertable set cstcom = 'Acomp' where cstid = 'C1'");

    type(1, 3, "139");
    const QString question = "客户 C1 已被其他工作站修改。本次保存没有写入任何数据。\n\n是否重新读取？";
    responder.onMessage(question, ui::Button::No).once();
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown(question));
    EXPECT_EQ(column("C1", "cstcom").toString(), "Acomp");
    EXPECT_TRUE(column("C1", "cstcellp").isNull());
    EXPECT_EQ(cell(1, 3), "139") << "the typing stays";
    EXPECT_TRUE(saveEnabled());

    responder.onMessage(question, ui::Button::Yes);
    click("SpeedButton3");
    EXPECT_EQ(cell(3, 1), "Acomp");
    EXPECT_EQ(cell(1, 3), "");
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(responder.wasShown("保存成功！"));

    // Read again, the save goes through.
    type(1, 3, "139");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    EXPECT_EQ(column("C1", "cstcellp").toString(), "139");
    EXPECT_EQ(column("C1", "cstcom").toString(), "Acomp");

    for (const char* command : {"SpeedButton3", "SpeedButton4"}) {
        SCOPED_TRACE(command);
        addCustomer("C2", "li");
        click("SpeedButton2");
        clickCustomer("C2");
        type(1, 3, "138");
        other.exec("delete from customertable where cstid = 'C2'");
        responder.onMessage("真的要删除这个客户资料吗？", ui::Button::Yes)
            .onMessage("客户 C2 已被其他工作站删除。本次操作没有写入任何数据。", ui::Button::Ok);
        const qsizetype before = responder.shown().size();
        click(command);
        EXPECT_TRUE(responder.wasShown("客户 C2 已被其他工作站删除。"));
        for (qsizetype i = before; i < responder.shown().size(); ++i)
            EXPECT_FALSE(responder.shown().at(i).request.text.contains("成功"));
        EXPECT_EQ(stored(), QStringList({"C1"}));
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A bus text of another workstation's save never replaces what the user is typing: the cells keep
// it and the tab says that the shown customer changed; without typing the list is read again and
// the shown customer stays shown.
TEST_F(CustomersTest, BusTextKeepsTheTyping) {
    addCustomer("C1", "li");
    addCustomer("C2", "li");
    openAs("li", AllRights);
    OtherConnection other(office.office.mainParams());
    auto& dispatcher = messenger->bus().dispatcher();
    auto* notice = page->findChild<QLabel*>("ChangedElsewhereNotice");
    ASSERT_TRUE(notice);
    clickCustomer("C2");

    // Without typing: read again, C2 still shown with the other's change.
    other.exec("update customertable set cstcom = 'First' where cstid = 'C2'");
    dispatcher.DispatchBusEvent({BUS_CUSTOMER_SAVED, "li", "127.0.0.9"});
    settle();
    EXPECT_EQ(cell(1, 1), "C2");
    EXPECT_EQ(cell(3, 1), "First");
    EXPECT_TRUE(notice->isHidden());

    struct Case {
        const char* elsewhere;
        const char* notice; // empty: the shown customer is untouched, nothing said
    };
    const Case cases[] = {
        {"update customertable set cstcom = 'Other' where cstid = 'C1'", ""},
        {"update customertable set cstcom = 'Second' where cstid = 'C2'", "客户 C2 已被其他工作站修改。"},
        {"delete from customertable where cstid = 'C2'", "客户 C2 已被其他工作站删除。"},
    };
    type(1, 2, "typed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        other.exec(c.elsewhere);
        dispatcher.DispatchBusEvent({BUS_CUSTOMER_SAVED, "li", "127.0.0.9"});
        settle();
        EXPECT_EQ(cell(1, 2), "typed");
        EXPECT_EQ(cell(3, 1), "First");
        EXPECT_TRUE(saveEnabled());
        EXPECT_EQ(!notice->isHidden(), *c.notice != 0);
        if (*c.notice)
            EXPECT_TRUE(notice->text().startsWith(c.notice)) << notice->text().toStdString();
    }
}

} // namespace
