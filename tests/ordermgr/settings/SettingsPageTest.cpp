#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "../OtherConnection.h"
#include "../app/MainWindowFixture.h"
#include "BoxPrompts.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/settings/AdminConsole.h"
#include "ordermgr/settings/SettingsPage.h"

namespace {

// The settings tab in the main window over a test office, shown as the active page for a user
// with the given rights on 系统设置.
class SettingsPageTest : public MainWindowTest {
protected:
    SettingsPage* page = nullptr;
    grid::StringGrid* grid = nullptr;
    QListWidget* processes = nullptr;
    QLineEdit* console = nullptr;

    void openAs(const QStringList& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += (rights.contains(right) ? QStringLiteral("系统设置;") : QString()) + "!!";
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("boss", "pw", text));
        ASSERT_TRUE(office.data.CheckLogin("boss", "pw"));
        makeWindow();
        page = installTabPage<SettingsPage>(*form);
        attachBus();
        page->attachBus(*sender);
        grid = page->findChild<grid::StringGrid*>("StringGrid6");
        processes = page->findChild<QListWidget*>("ListBox1");
        console = page->findChild<QLineEdit*>("Edit4");
        ASSERT_TRUE(grid && processes && console);
        form->show();
        form->ActivatePageNumber(OrderMainWindow::SettingsPage + 1);
        form->RefreshActivePage();
        QApplication::setActiveWindow(form.get());
        settle();
    }

    template <class T = QPushButton> T* control(const QString& objectName) const {
        return page->findChild<T*>(objectName);
    }
    void click(const QString& objectName) {
        auto* target = control<QAbstractButton>(objectName);
        ASSERT_TRUE(target && target->isEnabled()) << objectName.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    // A console line typed (through the input method, for its Chinese) and Enter.
    void command(const QString& line) {
        console->setFocus();
        console->clear();
        QInputMethodEvent typing;
        typing.setCommitString(line);
        QApplication::sendEvent(console, &typing);
        QTest::keyClick(console, Qt::Key_Return);
        settle();
    }
    QString rc(const QString& key, int number, const QString& column = "rcflag") {
        return office
            .value("select " + column + " from rcinfo where rckey = :k and rcinteger = :n",
                   {{"k", key}, {"n", number}})
            .toString();
    }
    QStringList sent() { return std::exchange(transport.sent, {}); }
    // The note a signed administrator text carries, after "<address or *> $code$".
    static QString note(const QString& sentText) {
        const QString payload = sentText.section('$', 2);
        return NthField(payload, 0);
    }
};

// The grid shows labels and values; a key enables 保存, which writes the value cells the user
// changed with the values bound: a quote is saved like any other character.
TEST_F(SettingsPageTest, CompanyInformationSavedWithQuotes) {
    office.exec("update rcinfo set rctext = '旧公司' where rckey = 'main' and rcinteger = 1");
    office.exec("update rcinfo set rctext = '自定义六' where rckey = 'main' and rcinteger = 16");
    openAs({"浏览", "管理"});
    EXPECT_EQ(grid->cell(0, 0), "公司名称:");
    EXPECT_EQ(grid->cell(1, 0), "旧公司");
    EXPECT_EQ(grid->cell(2, 3), "银行帐号：");
    EXPECT_EQ(grid->cell(7, 3), "自定义六");
    EXPECT_EQ(grid->cell(0, 3), "");
    EXPECT_FALSE(control("Button6")->isEnabled());

    grid->setFocus();
    grid->selectCell(3, 1);
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_TRUE(control("Button6")->isEnabled());
    grid->setCell(3, 1, "O'Brien \"电话\"");
    grid->setCell(1, 0, "新公司");
    responder.onMessage("信息已经保存！", ui::Button::Ok);
    click("Button6");
    EXPECT_EQ(rc("main", 6, "rctext"), "O'Brien \"电话\"");
    EXPECT_EQ(rc("main", 1, "rctext"), "新公司");
    EXPECT_EQ(rc("main", 16, "rctext"), "自定义六");
    EXPECT_FALSE(control("Button6")->isEnabled());
}

// A row its column cannot hold refuses the whole save in the program's words, naming the row:
// before, 300 characters of 自定义信息6 met the engine's "string right truncation" in the box.
TEST_F(SettingsPageTest, CompanyRowsTheirColumnCannotHoldAreRefused) {
    openAs({"浏览", "管理"});
    const auto companyBefore = rc("main", 1, "rctext");
    const auto customBefore = rc("main", 16, "rctext");
    const struct {
        const char* name;
        QString text;
        QString refusal;
    } cases[] = {
        {"300 characters", QString(300, 'a'),
         "公司资料“自定义信息6”最多255个字节（一个汉字算两个字节），现有300个字节"},
        {"emoticon", QString::fromUtf8("六😀"),
         QString::fromUtf8("公司资料“自定义信息6”含有数据库无法保存的字符“😀”")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setCell(1, 0, "新公司");
        grid->setCell(7, 3, c.text);
        control("Button6")->setEnabled(true);
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        click("Button6");
        EXPECT_TRUE(responder.wasShown(c.refusal));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        EXPECT_EQ(rc("main", 1, "rctext"), companyBefore) << "nothing of the refused save";
        EXPECT_EQ(rc("main", 16, "rctext"), customBefore);
        EXPECT_TRUE(control("Button6")->isEnabled());
    }
}

// Another workstation saves the phone number while this grid shows the old one: this save of the
// company name keeps the phone number and shows it. A company name the other one saved meanwhile
// refuses this one's name with the question; "是" shows the stored rows.
TEST_F(SettingsPageTest, CompanyInformationFromAStaleGrid) {
    openAs({"浏览", "管理"});
    OtherConnection other(office.office.mainParams());
    other.exec("update rcinfo set rctext = '555-0100' where rckey = 'main' and rcinteger = 6");
    grid->setCell(1, 0, "新公司");
    control("Button6")->setEnabled(true);
    responder.onMessage("信息已经保存！", ui::Button::Ok);
    click("Button6");
    EXPECT_EQ(rc("main", 1, "rctext"), "新公司");
    EXPECT_EQ(rc("main", 6, "rctext"), "555-0100");
    EXPECT_EQ(grid->cell(3, 1), "555-0100");

    other.exec("update rcinfo set rctext = 'Acomp' where rckey = 'main' and rcinteger = 1");
    grid->setCell(1, 0, "Bcomp");
    grid->setCell(3, 1, "555-0199");
    control("Button6")->setEnabled(true);
    responder.onMessage("公司资料“公司名称” 已被其他工作站修改。本次保存没有写入任何数据。", ui::Button::Yes);
    click("Button6");
    EXPECT_EQ(rc("main", 1, "rctext"), "Acomp");
    EXPECT_EQ(rc("main", 6, "rctext"), "555-0100") << "nothing of the refused save";
    EXPECT_EQ(grid->cell(1, 0), "Acomp");
    EXPECT_EQ(grid->cell(3, 1), "555-0100");
    EXPECT_FALSE(control("Button6")->isEnabled());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// Without 管理 the save says so in words about saving and writes nothing; without 修改 a flag
// box stays as the flag stands.
TEST_F(SettingsPageTest, MissingRightsWriteNothing) {
    openAs({"浏览"});
    grid->setCell(1, 0, "别的公司");
    control("Button6")->setEnabled(true);
    responder.onMessage("您没有保存系统设置的权限，权限不足。", ui::Button::Ok);
    click("Button6");
    EXPECT_EQ(rc("main", 1, "rctext"), "");

    auto* publicChat = control<QCheckBox>("CheckBox2");
    EXPECT_TRUE(publicChat->isChecked());
    responder.onMessage("您没有更改系统设置的权限，权限不足。", ui::Button::Ok);
    click("CheckBox2");
    EXPECT_TRUE(publicChat->isChecked());
    EXPECT_EQ(rc("main", 1112), "是");
    EXPECT_FALSE(control("Button18")->isEnabled());
    EXPECT_FALSE(responder.wasShown("发送管理消息"));
}

// A flag box writes its row and the flag in memory; the hidden boxes only show.
TEST_F(SettingsPageTest, FlagBoxesWriteTheirRows) {
    openAs({"浏览", "修改"});
    EXPECT_FALSE(control<QCheckBox>("CheckBox5")->isVisibleTo(page));
    click("CheckBox2");
    EXPECT_EQ(rc("main", 1112), "否");
    EXPECT_EQ(rc("main", 1112, "rctext"), "否");
    EXPECT_FALSE(office.data.settings().AllowPublicChat);
    click("CheckBox1");
    EXPECT_EQ(rc("main", 1111), "是");
    EXPECT_EQ(rc("main", 1111, "rctext"), "无");
    EXPECT_TRUE(office.data.settings().TransferApprovalRequired);
}

// A flag switched on another workstation after this copy read it: the click writes nothing, says
// so, and read again the box shows the flag as stored.
TEST_F(SettingsPageTest, AFlagSwitchedElsewhereIsReadAgain) {
    openAs({"浏览", "修改"});
    ASSERT_FALSE(control<QCheckBox>("CheckBox1")->isChecked());
    OtherConnection(office.office.mainParams())
        .exec("update rcinfo set rcflag = '是', rctext = '审核' where rckey = 'main' and rcinteger = 1111");
    responder.onMessage("设置 1111 已被其他工作站修改。", ui::Button::Yes).once();
    click("CheckBox1");
    EXPECT_TRUE(responder.wasShown("设置 1111 已被其他工作站修改。"));
    EXPECT_EQ(rc("main", 1111, "rctext"), "审核");
    EXPECT_TRUE(control<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(office.data.settings().TransferApprovalRequired);
}

// Process names: 18 GBK bytes pass and 19 do not, a name differing only in case is there already,
// the built-in stages ask twice, Label11 explains the chosen process.
TEST_F(SettingsPageTest, ProcessesAddedAndDeleted) {
    openAs({"浏览", "录入", "删除"});
    const struct {
        QString name;
        QString message; // empty: added
    } cases[] = {
        {"九个汉字的工序名称", ""},
        {"九个汉字的工序名称a", "工序名称不能多于9个汉字或18个英文。"},
        {"Plating", ""},
        {"PLATING", "工序已经存在"},
    };
    for (const auto& each : cases) {
        responder.onInput("工序名称", each.name).once();
        responder.onMessage(each.message.isEmpty() ? "工序添加成功。" : each.message, ui::Button::Ok).once();
        click("Button1");
    }
    EXPECT_EQ(office.value("select count(*) from GXSDTABLE where GXM = '九个汉字的工序名称'").toInt(), 1);
    EXPECT_EQ(office.value("select count(*) from GXSDTABLE").toInt(), 5);
    EXPECT_EQ(processes->count(), 5);

    processes->setCurrentRow(0);
    QTest::mouseClick(processes->viewport(), Qt::LeftButton, {},
                      processes->visualItemRect(processes->item(0)).center());
    const QString first = processes->item(0)->text();
    ASSERT_EQ(first, "$发货");
    EXPECT_EQ(control<QLabel>("Label11")->text(), "这是系统内置的发货过程，且需单独授权");
    responder.onMessage("是内置工序", ui::Button::Yes).once();
    responder.onMessage("真的要删除工序：$发货吗？", ui::Button::No).once();
    click("Button2");
    EXPECT_EQ(office.value("select count(*) from GXSDTABLE where GXM = '$发货'").toInt(), 1);

    QTest::mouseClick(
        processes->viewport(), Qt::LeftButton, {},
        processes->visualItemRect(processes->findItems("Plating", Qt::MatchExactly).first()).center());
    EXPECT_EQ(control<QLabel>("Label11")->text(), "常规工序");
    responder.onMessage("真的要删除工序：Plating吗？", ui::Button::Yes).once();
    responder.onMessage("删除成功。", ui::Button::Ok).once();
    click("Button2");
    EXPECT_EQ(office.value("select count(*) from GXSDTABLE where GXM = 'Plating'").toInt(), 0);
    EXPECT_EQ(processes->count(), 4);
}

// 添加仓库 and 删除仓库 keep the store list of the finished-goods tab: a name of more than 18 bytes,
// an empty name and a store already listed are refused; without the rights nothing is asked.
TEST_F(SettingsPageTest, WarehousesAddedAndDeleted) {
    openAs({"浏览", "录入", "删除"});
    auto* stores = control<QListWidget>("ListBox5");
    const struct {
        QString name;
        QString message; // empty: added; "-": nothing shown
    } cases[] = {
        {"九个汉字的仓库名称", ""},
        {"九个汉字的仓库名称a", "仓库名称不能多于9个汉字或18个英文。"},
        {"", "-"},
        {"Main", ""},
        {"MAIN", "仓库已经存在"},
    };
    for (const auto& each : cases) {
        responder.onInput("仓库名称", each.name).once();
        if (each.message != "-")
            responder.onMessage(each.message.isEmpty() ? "仓库添加成功。" : each.message, ui::Button::Ok)
                .once();
        click("Button42");
    }
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE").toInt(), 2);
    ASSERT_EQ(stores->count(), 2);

    responder.onMessage("请先选择一个仓库号。", ui::Button::Ok).once();
    click("Button43");
    QTest::mouseClick(stores->viewport(), Qt::LeftButton, {},
                      stores->visualItemRect(stores->findItems("Main", Qt::MatchExactly).first()).center());
    responder.onMessage("真的要删除仓库名：Main吗？", ui::Button::No).once();
    click("Button43");
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE where CKM = 'Main'").toInt(), 1);
    responder.onMessage("真的要删除仓库名：Main吗？", ui::Button::Yes).once();
    responder.onMessage("删除成功。", ui::Button::Ok).once();
    click("Button43");
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE where CKM = 'Main'").toInt(), 0);
    EXPECT_EQ(stores->count(), 1);
}

// A store that still holds finished goods is not deleted: the box names its pieces, and both the
// store and its stock stay. A store whose stock was all issued goes after its question.
TEST_F(SettingsPageTest, StoreHoldingStockIsNotDeleted) {
    office.exec("insert into CKSDTABLE(CKM, SCXH, SFLL) values('成品一', 0, 0)");
    office.exec("insert into CKSDTABLE(CKM, SCXH, SFLL) values('成品二', 0, 0)");
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('P1', 30, '成品一')");
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('P2', 12, '成品一')");
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('P1', 0, '成品二')");
    openAs({"浏览", "删除"});
    auto* stores = control<QListWidget>("ListBox5");
    const auto pick = [&](const QString& name) {
        QTest::mouseClick(stores->viewport(), Qt::LeftButton, {},
                          stores->visualItemRect(stores->findItems(name, Qt::MatchExactly).first()).center());
    };

    pick("成品一");
    responder
        .onMessage("仓库成品一中还有库存 42 件，不能删除。请先把库存出库或调到其他仓库。", ui::Button::Ok)
        .once();
    click("Button43");
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE where CKM = '成品一'").toInt(), 1);
    EXPECT_EQ(office.value("select sum(fb_sl) from tb_cpzkb where fb_ckh = '成品一'").toInt(), 42);
    EXPECT_EQ(stores->findItems("成品一", Qt::MatchExactly).size(), 1);
    EXPECT_FALSE(responder.wasShown("真的要删除仓库名：成品一吗？"));

    pick("成品二");
    responder.onMessage("真的要删除仓库名：成品二吗？", ui::Button::Yes).once();
    responder.onMessage("删除成功。", ui::Button::Ok).once();
    click("Button43");
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE where CKM = '成品二'").toInt(), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(SettingsPageTest, WarehouseCommandsNeedTheirRights) {
    openAs({"浏览"});
    responder.onMessage("权限不足！不能添加", ui::Button::Ok).once();
    click("Button42");
    responder.onMessage("权限不足！不能删除", ui::Button::Ok).once();
    click("Button43");
    EXPECT_EQ(office.value("select count(*) from CKSDTABLE").toInt(), 0);
}

// SET writes its row in its column whatever the letter case; a value of the wrong kind, an empty
// value and an unknown letter write nothing.
TEST_F(SettingsPageTest, ConsoleSetLines) {
    openAs({"浏览", "管理"});
    const struct {
        QString line;
        QString key;
        int number;
        QString column;
        QString stored;
        QString message;
    } cases[] = {
        {"set u<99>", "main", 1201, "rcflag", "99", ""},
        {"SET V<abc>", "main", 1203, "rcflag", "1.6", "“abc”不是有效的数字。"},
        {"SET V<1.61>", "main", 1203, "rcflag", "1.61", ""},
        {"SET T<9x>", "main", 1202, "rcflag", "9732", "“9x”不是有效的整数。"},
        {"SET A<10.0.0.5>", "update", 1, "rctext", "10.0.0.5", ""},
        {"SET P<>", "update", 2, "rctext", "", ""},
        {"SET S<停用>", "main", 1204, "rcflag", "停用", ""},
        {"SET Z<1>", "main", 1205, "rcflag", "0", ""},
    };
    for (const auto& each : cases) {
        if (!each.message.isEmpty())
            responder.onMessage(each.message, ui::Button::Ok).once();
        command(each.line);
        EXPECT_EQ(rc(each.key, each.number, each.column), each.stored) << each.line.toStdString();
        EXPECT_TRUE(console->text().isEmpty()) << each.line.toStdString();
    }
    EXPECT_EQ(office.data.settings().UdpPort, 9731); // the settings in memory stay

    // A value holding a line break (pasted) is refused.
    userprompts::BoxPrompts prompts;
    AdminConsole direct(office.data, sender.get(), prompts);
    responder.onMessage("设置值不能包含换行。", ui::Button::Ok).once();
    direct.run("SET S<a\nb>");
    EXPECT_EQ(rc("main", 1204), "停用");
    EXPECT_TRUE(sent().isEmpty());
}

// Another administrator's SET since the tab was shown: the line writes nothing and says the value
// stored, which the same line typed again then replaces; a row deleted meanwhile is named.
TEST_F(SettingsPageTest, ConsoleSetOverAValueChangedElsewhere) {
    openAs({"浏览", "管理"});
    OtherConnection other(office.office.mainParams());
    other.exec("update rcinfo set rcflag = '7005' where rckey = 'main' and rcinteger = 1201");
    const QString refused = "设置 U 已被其他工作站修改。现在的值为“7005”，本次操作没有写入任何数据。";
    responder.onMessage(refused, ui::Button::Ok).once();
    command("SET U<7001>");
    EXPECT_TRUE(responder.wasShown(refused));
    EXPECT_EQ(rc("main", 1201, "rcflag"), "7005");
    command("SET U<7001>");
    EXPECT_EQ(rc("main", 1201, "rcflag"), "7001");

    // The same value set elsewhere is no conflict.
    other.exec("update rcinfo set rcflag = '1.7' where rckey = 'main' and rcinteger = 1203");
    command("SET V<1.7>");
    EXPECT_EQ(rc("main", 1203, "rcflag"), "1.7");

    other.exec("delete from rcinfo where rckey = 'update' and rcinteger = 1");
    responder.onMessage("设置 A 已被其他工作站删除。本次操作没有写入任何数据。", ui::Button::Ok).once();
    command("SET A<10.0.0.5>");
    EXPECT_TRUE(responder.wasShown("设置 A 已被其他工作站删除。本次操作没有写入任何数据。"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// SEND signs the command and sends it to one address or to all; a target that is no address is
// refused; "?" opens the usage text of the program folder, and says so when it is missing.
TEST_F(SettingsPageTest, ConsoleSendLinesAndHelp) {
    openAs({"浏览", "管理"});
    command("SEND M<127.0.0.3>[五点开会]");
    command("send m[五点开会]");
    command("SEND G<>");
    command("SEND X<127.0.0.3>");
    responder.onMessage("“ws-7”不是一个工作站地址。", ui::Button::Ok).once();
    command("SEND M<ws-7>[x]");
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 3);
    EXPECT_TRUE(out[0].startsWith("127.0.0.3 $2301$五点开会^boss^")) << out[0].toStdString();
    EXPECT_TRUE(out[1].startsWith("* $2301$五点开会^boss^")) << out[1].toStdString();
    EXPECT_TRUE(out[2].startsWith("* $2302$没有说明。^boss^")) << out[2].toStdString();

    responder.onMessage("找不到使用说明文件 glinfo.txt。", ui::Button::Ok).once();
    command("？");
    EXPECT_TRUE(recorder.documents().isEmpty());
    QFile usage(office.office.path("glinfo.txt"));
    ASSERT_TRUE(usage.open(QIODevice::WriteOnly));
    usage.close();
    command("?");
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_TRUE(recorder.documents().first().toLocalFile().endsWith("/glinfo.txt"));
}

} // namespace
