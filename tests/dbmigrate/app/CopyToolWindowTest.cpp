/*
 * Drives the copy tool window through its named lists, buttons and labels and answers its file
 * dialogs and message boxes with ui::Responder. The fixture makes an old-layout source database in
 * a test office and keeps connections to it and to the office's main database, which is the copy's
 * target. The tests check the table lists and row counts, the order of the refusals, failures part
 * way through, forced writes, and a copy between databases on a server.
 */
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DatabaseSetup.h"
#include "ForcedWrites.h"
#include "OldLayout.h"
#include "Responder.h"
#include "TestOffice.h"
#include "dbmigrate/app/CopyToolWindow.h"

using oldlayout::Connection;

namespace {

// Gives the item texts in list order, so whole lists can be compared.
QStringList names(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

class CopyToolWindowTest : public ::testing::Test {
protected:
    // A missing control fails the expectation with its name but still returns null.
    template <class T> T* control(const char* name) {
        T* found = form.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget* sourceList() { return control<QListWidget>("ListBox1"); }
    QListWidget* targetList() { return control<QListWidget>("ListBox2"); }
    void click(const char* button) { control<QPushButton>(button)->click(); }

    // The responder's answers are matched by dialog title and last only for these two clicks;
    // Button1 opens the source and Button2 the target.
    void open(const QString& source, const QString& target) {
        ui::Responder responder;
        responder.onFile("打开源数据库", source).onFile("打开目标数据库", target);
        click("Button1");
        click("Button2");
    }
    // The target is main.fdb, the database newData is connected to, so newData sees what the copy
    // wrote.
    void openBoth() { open(sourceParams.database, office.path("main.fdb")); }

    static void select(QListWidget* list, const QString& name) {
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        // An ASSERT inside a helper returns from the helper only, so the calling test goes on.
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        list->setCurrentItem(items.first());
    }

    // Selects the table in the source list (the target list follows) and starts the copy,
    // confirming it.
    void copy(const QString& table) {
        select(sourceList(), table);
        ui::Responder responder;
        // The confirmation text is that prefix followed by the table's name.
        responder.onMessage("确定迁移数据？" + table, ui::Button::Yes).onMessage("迁移完成", ui::Button::Ok);
        click("Button3");
        // A copy that was refused or failed shows up here as a missing completion message.
        EXPECT_TRUE(responder.wasShown("迁移完成"));
    }

    TestOffice office;
    db::ConnectionParams sourceParams = TestOffice::embeddedParams(office.path("old.fdb"));
    // The comma expression creates the source database during member initialisation, after
    // sourceParams and before oldData connects to it, so it must stay declared between those two
    // members.
    bool sourceMade = (oldlayout::createSource(sourceParams), true);
    Connection oldData{sourceParams};
    Connection newData{office.mainParams()};
    // The window is built last, once both databases exist.
    dbmigrate::CopyToolWindow form;
};

TEST_F(CopyToolWindowTest, OpenedDatabasesListTheirTablesAndAClickCountsRows) {
    oldData.exec("insert into LJCKB(pjbh) values('P1')");
    oldData.exec("insert into LJCKB(pjbh) values('P2')");
    openBoth();

    EXPECT_EQ(form.windowTitle(), "数据库迁移");
    EXPECT_EQ(names(sourceList()), (QStringList{"BOMBIAO", "PJYYB", "GYYYB", "LJCKB", "CKRKB"}));
    EXPECT_TRUE(names(targetList()).contains("LJXINXIB"));
    EXPECT_TRUE(names(targetList()).filter("$").isEmpty());

    select(sourceList(), "LJCKB");
    // Choosing a source table also selects the target table of the same name.
    EXPECT_EQ(targetList()->currentItem()->text(), "LJCKB");
    // The count label reports the two rows inserted above.
    EXPECT_EQ(control<QLabel>("Label4")->text(), "内含数据：2条");
    select(targetList(), "BOMBIAO");
    // The target's BOMBIAO is empty in a fresh office.
    EXPECT_EQ(control<QLabel>("Label5")->text(), "内含数据：0条");

    // Opening again starts over: the same tables, once, and no count of a table of before.
    open(sourceParams.database, office.path("main.fdb"));
    EXPECT_EQ(names(sourceList()), (QStringList{"BOMBIAO", "PJYYB", "GYYYB", "LJCKB", "CKRKB"}));
    EXPECT_EQ(control<QLabel>("Label4")->text(), "");
    EXPECT_EQ(control<QLabel>("Label5")->text(), "");
}

// A database that cannot be opened is named in a Chinese sentence; the engine's text follows for
// the administrator.
TEST_F(CopyToolWindowTest, ADatabaseThatCannotBeOpenedIsSaidInChinese) {
    const QString missing = office.path("nowhere/old.fdb");
    ui::Responder responder;
    responder.onFile("打开源数据库", missing).onMessage("无法打开数据库", ui::Button::Ok);
    click("Button1");
    // The message names the path it could not open.
    ASSERT_TRUE(responder.wasShown("无法打开数据库“" + missing + "”"));
    // The last message shown carries the engine's own text.
    EXPECT_TRUE(responder.shown().last().request.text.contains("系统信息："));
    // No dialog other than the two answered ones may appear.
    EXPECT_TRUE(responder.unexpected().isEmpty());
    EXPECT_EQ(sourceList()->count(), 0);
}

TEST_F(CopyToolWindowTest, ProductsAreCopiedBeforeTheirLines) {
    oldData.exec("insert into BOMBIAO(cpbh, mingc) values('C1', '耳环')");
    // The part line refers to product C1 through cpbh.
    oldData.exec("insert into PJYYB values(0, 'C1', 'P1', '珠子', 2)");
    openBoth();

    select(sourceList(), "PJYYB");
    {
        ui::Responder responder;
        responder.onMessage("请先迁移BOMBIAO", ui::Button::Ok);
        // Copying lines before their products is refused and writes nothing.
        click("Button3");
        EXPECT_TRUE(responder.wasShown("请先迁移BOMBIAO"));
    }
    EXPECT_EQ(newData.count("pjyyb"), 0);

    copy("BOMBIAO");
    // A table that has been copied leaves both lists.
    EXPECT_FALSE(names(sourceList()).contains("BOMBIAO"));
    EXPECT_FALSE(names(targetList()).contains("BOMBIAO"));
    copy("PJYYB");
    // The line's id must equal the id of the copied product C1.
    EXPECT_EQ(newData.count("pjyyb p join bombiao b on b.id = p.id where b.cpbh = 'C1'"), 1);
    EXPECT_TRUE(control<QPushButton>("Button3")->isEnabled());
}

TEST_F(CopyToolWindowTest, TheCopyAsksBeforeItStarts) {
    oldData.script("CREATE TABLE OLDONLY (x INTEGER); commit;");
    oldData.exec("insert into BOMBIAO(cpbh) values('C1')");
    openBoth();
    ui::Responder responder;
    responder.onMessage("请先选择源数据库。", ui::Button::Ok)
        .onMessage("请再选择目标数据库。", ui::Button::Ok)
        .onMessage("源数据库名和目标库不一致，是否继续？", ui::Button::No)
        .onMessage("确定迁移数据？BOMBIAO", ui::Button::No);

    // The first click has nothing selected; the next three bring each following refusal in turn.
    click("Button3");
    select(sourceList(), "OLDONLY"); // the target has no such table
    click("Button3");
    select(sourceList(), "BOMBIAO");
    // Different table names ask to continue; the No answer stops the copy there.
    select(targetList(), "LJCKB");
    click("Button3");
    select(targetList(), "BOMBIAO");
    // Same names reach the confirmation, and the No answer leaves the table unwritten and listed.
    click("Button3");

    QStringList asked;
    for (const auto& shown : responder.shown())
        asked << shown.request.text;
    EXPECT_EQ(asked, (QStringList{"请先选择源数据库。", "请再选择目标数据库。",
                                  "源数据库名和目标库不一致，是否继续？", "确定迁移数据？BOMBIAO"}));
    EXPECT_EQ(newData.count("bombiao"), 0);
    EXPECT_TRUE(names(sourceList()).contains("BOMBIAO"));
}

TEST_F(CopyToolWindowTest, AnEmptyTableLeavesBothLists) {
    openBoth();
    // An empty table still completes and is taken off both lists.
    copy("CKRKB");
    EXPECT_FALSE(names(sourceList()).contains("CKRKB"));
    EXPECT_FALSE(names(targetList()).contains("CKRKB"));
    EXPECT_EQ(newData.count("ckrkb"), 0);
}

// Two tables of different names: the copy goes into the table chosen on the right when its
// columns take the rows, and is refused before writing otherwise, the table staying listed (an
// empty source table as well). The window says what the tool is for and how an office moves.
TEST_F(CopyToolWindowTest, ADifferentTargetTableTakesTheRowsOrIsRefused) {
    Connection(sourceParams)
        .script("CREATE TABLE FUZUXINXI (name VARCHAR(32), text VARCHAR(60));"
                "CREATE TABLE LEERE (name VARCHAR(32)); commit;");
    oldData.exec("insert into FUZUXINXI(name, text) values('ckh', '甲')");
    // The target may already hold rows here, so the later checks are relative to this count.
    const qint64 settings = newData.count("fuzuxinxi");
    openBoth();
    const QString purpose = control<QLabel>("PurposeLabel")->text();
    EXPECT_TRUE(purpose.contains(QStringLiteral("旧版数据库")) && purpose.contains(QStringLiteral("备份")))
        << purpose.toStdString();

    // Both the table with a row and the empty one are refused after both Yes answers, because
    // CKCKB cannot take their columns.
    for (const char* from : {"FUZUXINXI", "LEERE"}) {
        SCOPED_TRACE(from);
        select(sourceList(), from);
        select(targetList(), "CKCKB");
        ui::Responder responder;
        responder.onMessage("源数据库名和目标库不一致，是否继续？", ui::Button::Yes)
            .onMessage(QStringLiteral("确定迁移数据？") + from, ui::Button::Yes)
            .onMessage("目标表CKCKB没有源表", ui::Button::Ok);
        click("Button3");
        EXPECT_TRUE(responder.wasShown("目标表CKCKB没有源表"));
        EXPECT_FALSE(responder.wasShown("迁移完成"));
        EXPECT_TRUE(names(sourceList()).contains(from));
    }
    EXPECT_EQ(newData.count("ckckb"), 0);
    EXPECT_EQ(newData.count("fuzuxinxi"), settings);

    // With the same name on both sides, the one source row is added to what the target held.
    select(sourceList(), "FUZUXINXI");
    select(targetList(), "FUZUXINXI");
    ui::Responder responder;
    responder.onMessage("确定迁移数据？FUZUXINXI", ui::Button::Yes).onMessage("迁移完成", ui::Button::Ok);
    click("Button3");
    EXPECT_EQ(newData.count("fuzuxinxi"), settings + 1);
}

// A failure says where and how far the copy got, and leaves the window working.
TEST_F(CopyToolWindowTest, AFailedCopyIsReportedAndTheWindowWorksOn) {
    // The null part code at record 150 breaks the target's NOT NULL.
    oldlayout::addStockRecords(oldData, 250, 150);
    oldData.exec("insert into BOMBIAO(cpbh) values('C1')");
    openBoth();
    select(sourceList(), "LJCKB");
    {
        ui::Responder responder;
        responder.onMessage("确定迁移数据？LJCKB", ui::Button::Yes).onMessage("第150行", ui::Button::Ok);
        click("Button3");
        ASSERT_TRUE(responder.wasShown("第150行"));
        const QString text = responder.shown().last().request.text;
        // The rows are committed in steps, so only 99 of the 149 rows before the failing one are
        // kept, and the message must say so.
        EXPECT_TRUE(text.contains("LJCKB") && text.contains("已提交99行")) << text.toStdString();
    }
    EXPECT_EQ(newData.count("ljckb"), 99);
    EXPECT_TRUE(control<QPushButton>("Button3")->isEnabled());
    // No busy cursor may be left behind after the failure.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(names(sourceList()).contains("LJCKB"));

    // A later copy of another table still works and leaves the stock rows as they were.
    copy("BOMBIAO");
    EXPECT_EQ(newData.count("bombiao"), 1);
    EXPECT_EQ(newData.count("ljckb"), 99);
}

// The copy switches the target's forced writes off while it runs; they are as they were afterwards,
// after a copy and after a failed one.
TEST_F(CopyToolWindowTest, TheTargetKeepsItsForcedWrites) {
    oldlayout::addStockRecords(oldData, 250, 150);
    oldData.exec("insert into BOMBIAO(cpbh) values('C1')");
    // A fresh attachment each time reads the setting as it stands now.
    const auto forcedWrites = [&] {
        db::Attachment target;
        target.open(office.mainParams());
        return db::forcedWrites(target);
    };
    const auto failedStockCopy = [&] {
        select(sourceList(), "LJCKB");
        ui::Responder responder;
        responder.onMessage("确定迁移数据？LJCKB", ui::Button::Yes).onMessage("第150行", ui::Button::Ok);
        click("Button3");
        EXPECT_TRUE(responder.wasShown("第150行"));
    };
    openBoth();
    // Starting from on, the setting must be back on after a successful copy and after a failed
    // one.
    db::setForcedWrites(office.mainParams(), true);
    copy("BOMBIAO");
    EXPECT_TRUE(forcedWrites());
    failedStockCopy();
    EXPECT_TRUE(forcedWrites());
    EXPECT_EQ(newData.count("ljckb"), 99);

    // Starting from off, it must stay off after a failure.
    db::setForcedWrites(office.mainParams(), false);
    failedStockCopy();
    EXPECT_FALSE(forcedWrites());
}

// "删除" takes a table off the source list without copying it; the lines then still need their
// products in the target.
TEST_F(CopyToolWindowTest, LinesWithoutTheirProductsInTheTargetAreNotCopied) {
    oldData.exec("insert into BOMBIAO(cpbh) values('C1')");
    oldData.exec("insert into PJYYB values(0, 'C1', 'P1', null, 1)");
    openBoth();
    select(sourceList(), "BOMBIAO");
    // Button4 removes the table from the source list without copying it.
    click("Button4");
    EXPECT_FALSE(names(sourceList()).contains("BOMBIAO"));

    select(sourceList(), "PJYYB");
    ui::Responder responder;
    responder.onMessage("确定迁移数据？PJYYB", ui::Button::Yes).onMessage("没有此产品：C1", ui::Button::Ok);
    click("Button3");
    // The lines are refused, naming the product the target lacks, and nothing is written.
    EXPECT_TRUE(responder.wasShown("没有此产品：C1"));
    EXPECT_EQ(newData.count("pjyyb"), 0);
    EXPECT_TRUE(names(sourceList()).contains("PJYYB"));
}

// Databases on a server, opened as SYSDBA with the administrator's password of omrane.ini.
TEST_F(CopyToolWindowTest, CopiesBetweenDatabasesOnAServer) {
    if (TestOffice::serverAddress().isEmpty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    QTemporaryDir folder;
    // The folder gets read, write and search rights for other accounts as well, so the server's
    // process can create the databases in it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const db::ConnectionParams serverSource = TestOffice::serverParams(folder.filePath("old.fdb"));
    const db::ConnectionParams serverTarget = TestOffice::serverParams(folder.filePath("new.fdb"));
    oldlayout::createSource(serverSource);
    dbsetup::createDatabase(serverTarget, dbsetup::Kind::Main, sourceSchemaFolder());
    Connection(serverSource).exec("insert into BOMBIAO(cpbh) values('C1')");

    // Rewrites the office's omrane.ini so it holds only the administrator password under
    // DbMigrate.
    const auto writeSettings = [&](const QString& password) {
        QFile ini(office.path("omrane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[DbMigrate]\nAdminPassword=" + password + "\n").toUtf8());
    };
    writeSettings("not-the-password");
    {
        ui::Responder responder;
        responder.onFile("打开源数据库", serverSource.database).onMessage("", ui::Button::Ok);
        click("Button1");
        // With the wrong password, the file dialog and one message are shown and nothing is
        // listed.
        EXPECT_EQ(responder.shown().size(), 2);
        EXPECT_EQ(sourceList()->count(), 0);
    }
    writeSettings(TestOffice::serverPassword());
    open(serverSource.database, serverTarget.database);
    copy("BOMBIAO");
    // The copied product must arrive with an id.
    EXPECT_EQ(Connection(serverTarget).count("bombiao where id is not null"), 1);
}

} // namespace
