#include "JourneyFixture.h"

#include <QFile>
#include <QListWidget>

#include "ServerSettings.h"
#include "ServerSetup.h"

namespace {

class ProductsJourney : public JourneyTest {
protected:
    // The part the product is made of.
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute("insert into ljxinxib(ljbh,ljmc,leib,zlei,kcdw,hsl,bzjj,bzcb,suxs) "
                "values('P1','扣','AB','CD','个',1,2.5,2.5,'开放')");
    }

    QString shownCode() const { return form->findChild<QLineEdit*>("Edit69")->text().trimmed(); }
    int products(const QString& code) {
        return count("select count(*) from bombiao where cpbh='" + code + "'");
    }
};

TEST_F(ProductsJourney, AdministratorMakesAProductByKeys) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = shownCode();
    ASSERT_FALSE(code.isEmpty());
    typeInto("Edit70", QStringLiteral("蝴蝶发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_NE(lastNotice(), QStringLiteral("您没有此权限或资料已锁定！该操作被取消。"));
    EXPECT_EQ(value("select mingc from bombiao where cpbh='" + code + "'").toString().trimmed(),
              QStringLiteral("蝴蝶发夹"));
}

// Two workstations: after this one showed the product, another saved a remark. This one's save of
// a name change is refused with the question, writes nothing, and on Yes shows the product as
// stored; saved again from there, the name goes in and the other's remark stays.
TEST_F(ProductsJourney, SaveFromAProductShownBeforeAnotherWorkstationsSaveIsRefused) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = shownCode();
    typeInto("Edit70", QStringLiteral("发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(products(code), 1);

    execute("update bombiao set sming='from-copy2' where cpbh='" + code + "'");
    typeInto("Edit70", QStringLiteral("新名称"));
    responder
        .onMessage(QStringLiteral("产品 %1 已被其他工作站修改。本次保存没有写入任何数据。").arg(code),
                   ui::Button::Yes)
        .once();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("是否重新读取？")));
    EXPECT_EQ(
        value("select mingc || '/' || sming from bombiao where cpbh='" + code + "'").toString().trimmed(),
        QStringLiteral("发夹/from-copy2"));
    EXPECT_EQ(find<QLineEdit>("Edit70")->text(), QStringLiteral("发夹")) << "read again";

    typeInto("Edit70", QStringLiteral("新名称"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(
        value("select mingc || '/' || sming from bombiao where cpbh='" + code + "'").toString().trimmed(),
        QStringLiteral("新名称/from-copy2"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(ProductsJourney, LinesCostsVariantCopyRenameLockAndDelete) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = shownCode();
    typeInto("Edit70", QStringLiteral("发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(products(code), 1);

    // A part line and a process line, by their fields and buttons.
    typeInto("Edit82", "P1");
    typeInto("Edit83", "4");
    click("BitBtn7");
    EXPECT_EQ(count("select count(*) from pjyyb where cpbh='" + code + "' and pjbh='P1' and shul=4"), 1);
    typeInto("Edit123", "1.5");
    typeInto("Edit85", "2");
    click("BitBtn6");
    EXPECT_EQ(count("select count(*) from gyyyb where cpbh='" + code + "'"), 1);

    // The costs follow the lines: 4 parts at 2.5 and a process at 1.5.
    bool ok = false;
    const double total = find<QLineEdit>("Edit77")->text().toDouble(&ok);
    EXPECT_TRUE(ok && total > 0) << find<QLineEdit>("Edit77")->text().toStdString();

    // The formula editor from "查看BOM表".
    focus("Edit69");
    const QString editor =
        whileModal([this] { chooseFromContextMenu(QStringLiteral("查看BOM表/成本公式编辑器……")); });
    EXPECT_TRUE(editor.contains(QStringLiteral("编辑成本公式"))) << editor.toStdString();

    // A colour variant: another plating saved as a new effect of the same code.
    auto* plating = find<QComboBox>("ComboBox13");
    activate();
    plating->setFocus();
    plating->setEditText(QStringLiteral("金色"));
    responder.onMessage(QStringLiteral("同编号新效果"), ui::Button::No).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(count("select count(*) from bomyanse y join bombiao b on b.id=y.id where b.cpbh='" + code +
                    "' and y.duse='金色'"),
              1);

    // Copy and new makes a new code from the shown product; saved, both are there. The save
    // moved the list, and the record it stopped on is shown before the command, not over it.
    focus("Edit69");
    press(QKeySequence(Qt::Key_F3));
    settle(400);
    const QString copy = shownCode();
    EXPECT_NE(copy, code);
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(products(copy), 1);
    EXPECT_EQ(products(code), 1);

    // Rename the copy through "更改编号".
    typeInto("Edit69", "RN" + copy.right(6));
    const QString renamed = shownCode();
    chooseFromContextMenu(QStringLiteral("更改编号"));
    EXPECT_EQ(lastNotice(), QStringLiteral("修改成功！"));
    EXPECT_EQ(products(renamed), 1);
    EXPECT_EQ(products(copy), 0);

    // Lock by a double click on the lock field; a locked product refuses a save.
    doubleClick("Edit71");
    EXPECT_EQ(value("select lbie from bombiao where cpbh='" + renamed + "'").toString().trimmed(),
              QStringLiteral("锁定"));
    typeInto("Edit70", QStringLiteral("改名"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(lastNotice(), QStringLiteral("您没有此权限或资料已锁定！该操作被取消。"));
    doubleClick("Edit71");
    EXPECT_EQ(value("select lbie from bombiao where cpbh='" + renamed + "'").toString().trimmed(),
              QStringLiteral("开放"));

    // Delete the renamed product with its lines.
    focus("Edit69");
    responder.onMessage(QStringLiteral("是否删除当前产品资料"), ui::Button::Yes).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(products(renamed), 0);
    EXPECT_EQ(count("select count(*) from pjyyb where cpbh='" + renamed + "'"), 0);
    EXPECT_EQ(products(code), 1);

    // The hidden "删除全部" by its keys, on the product list: asked, answered No, nothing goes.
    focus("DBGridEh10");
    responder.onMessage(QStringLiteral("您要删除全部bom"), ui::Button::No).once();
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("您要删除全部bom")));
    EXPECT_EQ(products(code), 1);
}

// "重算全部产品价格" from the context menu: every product's net cost follows its lines, the
// progress dialog counts the products, and the page shows the list's first product afterwards.
TEST_F(ProductsJourney, RecalculatingAllProductsFromTheMenuShowsItsProgress) {
    execute("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,zong) "
            "values(1,'C1','环','开放','admin',current_date,0)");
    execute("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,zong) "
            "values(2,'C2','链','开放','admin',current_date,99)");
    execute(
        "insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben) values(1,'C1','P1','扣',4,0,2.5,10)");
    execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben) values(2,'C2','P1','扣',2,0,2.5,5)");
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    responder.onMessage(QStringLiteral("是否重算全部产品价格。"), ui::Button::Yes).once();
    responder.onMessage(QStringLiteral("更新完毕。"), ui::Button::Ok).once();
    chooseFromContextMenu(QStringLiteral("查看BOM表/重算全部产品价格"));
    ASSERT_TRUE(responder.wasShown(QStringLiteral("更新完毕。")));
    EXPECT_NEAR(value("select zong from bombiao where cpbh='C1'").toDouble(), 10, 1e-4);
    EXPECT_NEAR(value("select zong from bombiao where cpbh='C2'").toDouble(), 5, 1e-4);
    ASSERT_FALSE(responder.progresses().isEmpty());
    const auto& progress = responder.progresses().last();
    EXPECT_EQ(progress.caption, QStringLiteral("重算全部产品价格"));
    EXPECT_EQ(progress.value, 2);
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(shownCode().isEmpty());
}

} // namespace

namespace {

// An office on a server, made by the set-up tool alone (its "创建数据库"), reached as host:path.
class RemoteJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        if (TestOffice::serverAddress().isEmpty())
            GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
        ASSERT_TRUE(serverFolder_.isValid());
        // The server process writes the database files, whatever user it runs as.
        QFile::setPermissions(serverFolder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::WriteOther |
                                                        QFile::ExeOther);
        ServerSettings settings;
        settings.mainAddress = TestOffice::serverAddress() + ":" + serverFolder_.filePath("main.fdb");
        settings.pictureAddress = TestOffice::serverAddress() + ":" + serverFolder_.filePath("picture.fdb");
        settings.mainUser = settings.pictureUser = "SYSDBA";
        settings.mainPassword = settings.picturePassword = TestOffice::serverPassword();
        ServerSetup::Options options;
        options.createDatabases = true;
        options.schemaFolder = sourceSchemaFolder();
        options.connectTimeoutSeconds = 5;
        // The tool makes the administrator and says the login once.
        const officesetup::OfficeReport report =
            ServerSetup::save(settings, home() + InfIni::fileName(), options);
        ASSERT_TRUE(report.administratorMade);
        login = report.administrator;
    }

    QTemporaryDir serverFolder_;
};

TEST_F(RemoteJourney, AdministratorLogsInOnTheServerAndSavesAProduct) {
    ASSERT_TRUE(db::Attachment::isRemoteAddress(form->Connection.MainDatabasePath));
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = form->findChild<QLineEdit*>("Edit69")->text().trimmed();
    typeInto("Edit70", QStringLiteral("远程发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(value("select mingc from bombiao where cpbh='" + code + "'").toString().trimmed(),
              QStringLiteral("远程发夹"));
}

} // namespace
