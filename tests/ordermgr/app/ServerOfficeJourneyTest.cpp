#include "JourneyFixture.h"

#include <QAbstractButton>
#include <QProcess>
#include <QRegularExpression>

#include "CellTyping.h"
#include "StringGrid.h"

namespace {

// An office on the test server, made the way an office manager makes one: serverset --create
// with the server's login on its standard input. The order program then runs on it, and its
// administrator logs in with the password the tool printed.
class ServerOfficeJourneyTest : public OrderJourneyTest {
protected:
    void SetUp() override {
        if (TestOffice::serverAddress().isEmpty())
            GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
        OrderJourneyTest::SetUp();
    }

    void makeOffice() override {
        ASSERT_TRUE(server_.isValid());
        // The server process writes the database files, whatever user it runs as.
        QFile::setPermissions(server_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        const QString address = TestOffice::serverAddress() + ':';
        QProcess tool;
        tool.start(QString(OMRANE_BIN_DIR) + "/serverset",
                   {"--main", address + server_.filePath("main.fdb"), "--picture",
                    address + server_.filePath("picture.fdb"), "--user", "SYSDBA", "--password-stdin",
                    "--create", "--folder", home(), "--schema", sourceSchemaFolder(), "--timeout", "10"});
        ASSERT_TRUE(tool.waitForStarted());
        tool.write((TestOffice::serverPassword() + "\n").toUtf8());
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(180000));
        const QString output = QString::fromUtf8(tool.readAllStandardOutput());
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QRegularExpressionMatch password =
            QRegularExpression(QStringLiteral("密码：(\\S+)")).match(output);
        ASSERT_TRUE(password.hasMatch()) << output.toStdString();
        login = {QStringLiteral("admin"), password.captured(1)};
        // Printed once, kept nowhere in the clear.
        for (const QString& name : QDir(home()).entryList(QDir::Files)) {
            QFile file(home() + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_FALSE(file.readAll().contains(login.password.toUtf8())) << name.toStdString();
        }
    }

    db::ConnectionParams mainDatabase() const override {
        return TestOffice::serverParams(server_.filePath("main.fdb"));
    }

    QTemporaryDir server_;
};

// The administrator the set-up tool made logs in, enters a customer on the customers tab and
// saves it on the server; the office folder holds the templates the program prints with.
TEST_F(ServerOfficeJourneyTest, AdministratorSavesACustomerOnTheServer) {
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::CustomersPage);
    auto* cells = form->pageSheet(PageHost::CustomersPage)->findChild<grid::StringGrid*>("StringGrid1");
    ASSERT_TRUE(cells);
    program->messenger()->hide();
    const auto click = [&](const char* name) {
        auto* button = form->pageSheet(PageHost::CustomersPage)->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    };
    const auto type = [&](int column, int row, const QString& text) {
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
        typeIntoCell(cells, column, row, text);
    };
    click("SpeedButton1");
    type(1, 1, "S100");
    type(1, 2, "Server Client");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    EXPECT_TRUE(responder.wasShown("保存成功！"));
    EXPECT_EQ(stored("select cstnane from customertable where cstid = 'S100'").toString(), "Server Client");
    EXPECT_EQ(stored("select count(*) from fuzuxinxi where name = 'xiaosoufei'").toInt(), 1);
    EXPECT_TRUE(QFile::exists(home() + "打印模板/中文/工艺单.htm"));
    EXPECT_TRUE(QFile::exists(home() + "fr3_files/order.fr3"));
}

} // namespace
