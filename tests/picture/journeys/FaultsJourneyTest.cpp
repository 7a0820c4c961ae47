/*
 * Journey tests of faults a user would meet: dates, captions and status lines under an English
 * (United States) default locale, a mistyped weight refused at save, stored cost formulas that
 * form a cycle, deletions that must take pictures with them, and an office on a remote database
 * server. Each fixture seeds its office in prepareOffice through writeRows; the derived fixtures
 * call their parent's prepareOffice first, so the base office and company name are already there.
 * FaultsJourney changes the process-wide default locale around the base SetUp and TearDown.
 * RemoteServerJourney builds its own two server databases and connection file instead, and skips
 * when no test server is configured.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPixmap>

#include "DatabaseSetup.h"
#include "JourneyFixture.h"
#include "PasswordHash.h"
#include "TestOffice.h"

namespace {

// A small solid blue JPEG kept in memory; the remote picture test recognises it by the blue centre
// pixel of what is shown.
QByteArray blueJpeg() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return jpeg;
}

// Rows written straight into an office's database before the program starts.
void writeRows(const db::ConnectionParams& params, const QList<QPair<QString, QVariantList>>& statements) {
    // All statements run in one transaction that is committed once after the last one. Each value
    // binds by position, index i to the i-th "?"; an empty value list binds nothing.
    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    for (const auto& [sql, values] : statements) {
        db::Statement statement(transaction, sql);
        for (int i = 0; i < values.size(); ++i)
            statement.setParam(i, values[i]);
        statement.execute();
    }
    transaction.commit();
    attachment.close();
}

// The office the office tool makes, with a company name and, before the program starts, a
// workstation whose locale writes short dates another way.
class FaultsJourney : public JourneyTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so the form is built under a locale whose short dates differ
        // from yyyy-MM-dd; the tests then check that dates still read yyyy-MM-dd.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        JourneyTest::SetUp();
    }
    void TearDown() override {
        JourneyTest::TearDown();
        // before_ was default-constructed with the fixture, before SetUp changed the default, so
        // this restores the locale other tests expect.
        QLocale::setDefault(before_);
    }
    // The status line of the page of that object name.
    QString statusOf(const char* page) const {
        QWidget* sheet = form->findChild<QWidget*>(QLatin1String(page));
        // A missing page or label gives a marker text instead of a crash, so a failing EXPECT_EQ
        // shows what was missing.
        auto* status = sheet ? sheet->findChild<QLabel*>(QStringLiteral("StatusText")) : nullptr;
        return status ? status->text() : QStringLiteral("(no status line)");
    }

    void prepareOffice() override {
        JourneyTest::prepareOffice();
        // The company name "甲饰品" is what the task bar text "Omrane-甲饰品" is checked against.
        writeRows(officeDatabase(QStringLiteral("data")),
                  {{"update fuzuxinxi set text = ? where name = 'gsm'", {QStringLiteral("甲饰品")}}});
    }

private:
    QLocale before_;
};

TEST_F(FaultsJourney, DatesCaptionsAndStatusLinesAsTheUserReadsThem) {
    EXPECT_EQ(form->windowIconText(), QStringLiteral("Omrane-甲饰品")) << "what the task bar shows";
    EXPECT_EQ(statusOf("TabSheet1"), QStringLiteral("请选择一个用户名来登陆。"));
    logInAsAdministrator();

    showPage(QStringLiteral("登陆"));
    // Button2 must show both password labels with their captions; Button3 must hide them again.
    click("Button2");
    for (const auto& [name, caption] :
         {std::pair{"Label7", "新密码："}, std::pair{"Label8", "确认新密码："}}) {
        auto* label = find<QLabel>(name);
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible()) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(caption));
    }
    click("Button3");
    EXPECT_FALSE(find<QLabel>("Label7")->isVisible());

    showPage(QStringLiteral("产品资料"));
    auto* fee = find<QLineEdit>("Edit75");
    QLabel* feeCaption = nullptr;
    // labelForField only finds the caption in the form layout that holds Edit75, so the loop keeps
    // the one non-null match among GroupBox7's layouts.
    for (QFormLayout* column : find<QGroupBox>("GroupBox7")->findChildren<QFormLayout*>())
        if (auto* caption = qobject_cast<QLabel*>(column->labelForField(fee)))
            feeCaption = caption;
    ASSERT_TRUE(fee && feeCaption);
    EXPECT_EQ(feeCaption->text(), QStringLiteral("制费："));
    focus("Edit69");
    // F2 starts a new product; Edit79 must hold today's date as yyyy-MM-dd, not in the locale's
    // short form.
    press(QKeySequence(Qt::Key_F2));
    EXPECT_EQ(find<QLineEdit>("Edit79")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    typeInto("Edit70", QStringLiteral("蝴蝶发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    // After Ctrl+S, Label138 must begin with "更新：", today's date and a space.
    const QString saved = find<QLabel>("Label138")->text();
    EXPECT_TRUE(
        saved.startsWith(QStringLiteral("更新：") + QDate::currentDate().toString("yyyy-MM-dd") + ' '))
        << saved.toStdString();

    showPage(QStringLiteral("配件资料"));
    auto* unit = find<QComboBox>("ComboBox2");
    // The tooltip names the unit currently chosen in ComboBox2, so the expected text is built from
    // that combo box.
    EXPECT_EQ(find<QLineEdit>("Edit61")->toolTip(),
              QStringLiteral("按库存单位 %1 核准的价格").arg(unit ? unit->currentText() : QString()));

    showPage(QStringLiteral("系统设置"));
    EXPECT_EQ(statusOf("TabSheet10"), QStringLiteral("系统管理。"));
}

TEST_F(FaultsJourney, MistypedWeightIsRefusedNotStoredAsZero) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = find<QLineEdit>("Edit69")->text().trimmed();
    typeInto("Edit70", QStringLiteral("耳钉"));
    // The key filter of the field drops a typed comma; a pasted one reaches the save.
    find<QLineEdit>("Edit78")->setText(QStringLiteral("3,5"));
    // The refusal is answered with Ok; wasShown proves it appeared, and a count of zero proves no
    // row was stored with a weight of zero.
    responder.onMessage(QStringLiteral("“3,5”不是有效的数值（重量）"), ui::Button::Ok);
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("不是有效的数值")));
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='" + code + "'"), 0);

    // With a dot, the same save succeeds and stores 3.5.
    typeInto("Edit78", QStringLiteral("3.5"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_DOUBLE_EQ(value("select danj from bombiao where cpbh='" + code + "'").toDouble(), 3.5);
}

// Stored formulas that refer to each other in a circle: the product shows no total and says why.
class FormulaCycleJourney : public FaultsJourney {
protected:
    void prepareOffice() override {
        FaultsJourney::prepareOffice();
        // A product C1 is stored with zong 10, so a total of zero or ten would show that the
        // formula cycle was ignored.
        writeRows(
            officeDatabase(QStringLiteral("data")),
            {{"insert into fuzuxinxi(name,text) values('Velkexp', ?)", {QStringLiteral("Velk1=总成本+1")}},
             {"insert into fuzuxinxi(name,text) values('Velkexp', ?)", {QStringLiteral("Velk3=制造费+1")}},
             {"insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo,zong) "
              "values(1,'C1','环','开放','admin',current_date,'金色','无漆','默认效果',10)",
              {}}});
    }
};

TEST_F(FormulaCycleJourney, CycleIsShownOnTheProductNotZero) {
    responder.onMessage(QStringLiteral("成本公式无法计算"), ui::Button::Ok);
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(500);
    EXPECT_EQ(find<QLineEdit>("Edit69")->text().trimmed(), QStringLiteral("C1"));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("成本公式无法计算")));
    // Edit77 must stay empty rather than show a number.
    EXPECT_EQ(find<QLineEdit>("Edit77")->text(), QString());
}

// Products and parts with pictures: whichever delete command removes them removes their pictures.
class DeletionsJourney : public FaultsJourney {
protected:
    void prepareOffice() override {
        FaultsJourney::prepareOffice();
        // One product D1 and two parts L1 and L2, each with a picture row in the picture database.
        QList<QPair<QString, QVariantList>> rows{
            {"insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo) "
             "values(1,'D1','环','开放','admin',current_date,'金色','无漆','默认效果')",
             {}}};
        for (const char* part : {"L1", "L2"})
            rows.append({QStringLiteral(
                             "insert into ljxinxib(ljbh,ljmc,suxs,jlrq) values(?,'件','开放',current_date)"),
                         QVariantList{QString::fromUtf8(part)}});
        writeRows(officeDatabase(QStringLiteral("data")), rows);
        QList<QPair<QString, QVariantList>> pictures;
        for (const char* code : {"D1", "L1", "L2"})
            pictures.append({QStringLiteral("insert into tupianb(bianh,tupian) values(?,?)"),
                             QVariantList{QString::fromUtf8(code), blueJpeg()}});
        writeRows(pictureDatabase(), pictures);
    }
    db::ConnectionParams pictureDatabase() const { return officeDatabase(QStringLiteral("pic")); }
    // Returns -1 when the count query yields no row, so a failed query is never read as zero
    // pictures.
    int pictures(const QString& code) {
        db::Attachment attachment;
        attachment.open(pictureDatabase());
        db::Transaction transaction(attachment);
        db::Statement statement(transaction, "select count(*) from tupianb where bianh=?");
        statement.setParam(0, code);
        statement.execute();
        return statement.next() ? statement.value(0).toInt() : -1;
    }
};

TEST_F(DeletionsJourney, PicturesGoWithTheProductAndThePartsDeleted) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(500);
    ASSERT_EQ(find<QLineEdit>("Edit69")->text().trimmed(), QStringLiteral("D1"));
    focus("Edit69");
    responder.onMessage(QStringLiteral("是否删除当前产品资料"), ui::Button::Yes).once();
    // Ctrl+Delete deletes the shown product once its confirmation is answered Yes.
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='D1'"), 0);
    EXPECT_EQ(pictures("D1"), 0);

    showPage(QStringLiteral("配件资料"));
    focus("DBGridEh7");
    // Deleting all parts asks twice; both questions are answered Yes.
    responder.onMessage(QStringLiteral("全部配件"), ui::Button::Yes)
        .onMessage(QStringLiteral("再次提醒您，确定要删除吗？"), ui::Button::Yes);
    // "删除全部" is not shown in the menu; it is run as its menu entry runs it.
    find<QAction>("N19")->trigger();
    settle();
    EXPECT_EQ(count("select count(*) from ljxinxib"), 0);
    EXPECT_EQ(pictures("L1"), 0);
    EXPECT_EQ(pictures("L2"), 0);
}

// An office on a database server reached by an internet name: the program starts in its remote
// mode, reading lists when their page is first shown and the picture database when a picture is.
class RemoteServerJourney : public JourneyTest {
protected:
    void SetUp() override {
        // The check comes before the base SetUp, so no office or window is made when no server
        // address is known.
        if (TestOffice::serverAddress().isEmpty())
            GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
        JourneyTest::SetUp();
    }

    void prepareOffice() override {
        ASSERT_TRUE(server_.isValid());
        const QString folder = server_.path() + QStringLiteral("/omrane.com");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Gives read, write and search rights to other users as well as the owner on the temporary
        // folder and its subfolder.
        for (const QString& path : {server_.path(), folder})
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        const db::ConnectionParams main = TestOffice::serverParams(folder + "/main.fdb");
        const db::ConnectionParams pictures = TestOffice::serverParams(folder + "/picture.fdb");
        dbsetup::createDatabase(main, dbsetup::Kind::Main, sourceSchemaFolder());
        dbsetup::createDatabase(pictures, dbsetup::Kind::Picture, sourceSchemaFolder());
        QString error;
        // The connection file in home names both server databases, which is what puts the program
        // into remote mode; a failure message is streamed with the assertion.
        ASSERT_TRUE(
            InfIni::write(home() + InfIni::fileName(),
                          InfIni::connectionValues(main.database, main.user, main.password, pictures.database,
                                                   pictures.user, pictures.password),
                          &error))
            << error.toStdString();

        // Replacing login makes logInAsAdministrator use this name and password.
        login = {QStringLiteral("admin"), QStringLiteral("journey-pw")};
        QString columns = QStringLiteral("NAME,PW,pjxie");
        QString marks = QStringLiteral("?,?,'是全'");
        // For example, columns becomes "NAME,PW,pjxie,bkan,…,kkan" and marks "?,?,'是全','是',…", so
        // only the name and the hashed password are bound.
        for (const char* right : {"bkan", "bxie", "cgkan", "cgxie", "pjkan", "zkan", "kxie", "kkan"}) {
            columns += ',' + QLatin1String(right);
            marks += QStringLiteral(",'是'");
        }
        QList<QPair<QString, QVariantList>> rows{
            {"insert into YONGHUMING(" + columns + ") values(" + marks + ")",
             {login.name, passwordhash::hash(login.password)}},
            {"insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo) "
             "values(1,'R1','环','开放','admin',current_date,'金色','无漆','默认效果')",
             {}}};
        // The stored company values are checked again after saving, to prove the save did not
        // overwrite them with empty fields.
        for (const auto& [name, text] : StoredCompany)
            rows.append({"insert into fuzuxinxi(name,text) values(?,?)", {name, text}});
        writeRows(main, rows);
        writeRows(pictures, {{"insert into tupianb(bianh,tupian) values('R1', ?)", {blueJpeg()}}});
    }

    const QList<QPair<QString, QString>> StoredCompany{
        {"gsm", "甲饰品"}, {"gsdz", "义乌福田路"}, {"dianha", "0579-1234567"}, {"zhizaofei", "30"}};

private:
    QTemporaryDir server_;
};

TEST_F(RemoteServerJourney, CompanyInformationIsLoadedBeforeItIsSaved) {
    // Only meaningful in remote mode, where lists and pictures load when shown; without it the
    // test would check the wrong path.
    ASSERT_TRUE(form->RemoteServerMode);
    logInAsAdministrator();
    showPage(QStringLiteral("系统设置"));
    EXPECT_EQ(find<QLineEdit>("Edit110")->text(), QStringLiteral("义乌福田路"));
    EXPECT_EQ(find<QLineEdit>("Edit113")->text(), QStringLiteral("0579-1234567"));
    EXPECT_EQ(find<QLineEdit>("Edit128")->text(), QStringLiteral("30"));
    typeInto("Edit111", QStringLiteral("王五"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(lastNotice(), QStringLiteral("综合信息保存成功。"));
    // The typed name reaches the database under 'frdb'.
    EXPECT_EQ(value("select text from fuzuxinxi where name='frdb'").toString(), QStringLiteral("王五"));
    for (const auto& [name, text] : StoredCompany)
        EXPECT_EQ(value("select text from fuzuxinxi where name='" + name + "'").toString(), text)
            << name.toStdString();
}

TEST_F(RemoteServerJourney, ProductPictureIsShown) {
    ASSERT_TRUE(form->RemoteServerMode);
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(500);
    ASSERT_EQ(find<QLineEdit>("Edit69")->text().trimmed(), QStringLiteral("R1"));
    const QPixmap shown = find<QLabel>("Image3")->pixmap();
    ASSERT_FALSE(shown.isNull());
    // A blue channel above 200 and a red one below 60 at the centre allow for JPEG loss and still
    // tell the stored blue picture apart from the empty one.
    const QColor middle = shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(middle.blue(), 200) << "the stored picture, not the empty one";
    EXPECT_LT(middle.red(), 60);
}

} // namespace
