#include "../app/JourneyFixture.h"
#include "../login/ProgramOutput.h"
#include "ordermgr/core/UserTable.h"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>
#include <cstdio>

#include "Dataset.h"
#include "StringGrid.h"
#include "ordermgr/app/MainPages.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/customers/CustomersPage.h"

// A second copy of the program on another workstation (127.0.0.4) of the same office: this test
// program started again as a child that logs in as the user it is told, shows the page it is told
// and writes "listed <rows>" whenever its customer list is read. The first copy, in this process,
// saves and deletes customers on the customers tab.

namespace {

const char* ChildHome = "OMRANE_SECOND_COPY_HOME";

// The child: runs only when the first copy starts it.
TEST(CustomersSecondCopy, Child) {
    const QString home = qEnvironmentVariable(ChildHome);
    if (home.isEmpty())
        GTEST_SKIP() << "started by CustomersSecondCopyTest only";
    qputenv("OMRANE_HOME", QFile::encodeName(home));
    const QString user = qEnvironmentVariable("OMRANE_SECOND_COPY_USER");
    const int page = qEnvironmentVariableIntValue("OMRANE_SECOND_COPY_PAGE");
    ui::Responder responder;
    responder.setFailureHandler([](const QString&) {});
    std::function<void()> typeLogin = [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            QTimer::singleShot(10, typeLogin);
            return;
        }
        window->findChild<QComboBox*>("ComboBox1")->setEditText(user);
        auto* password = window->findChild<QLineEdit*>("Edit2");
        password->setText("pw");
        QTest::keyClick(password, Qt::Key_Return);
    };
    QTimer::singleShot(0, typeLogin);
    std::unique_ptr<OrderProgram> program =
        orderstartup::start("second-copy-" + QUuid::createUuid().toString(QUuid::Id128));
    ASSERT_TRUE(program && program->mainWindow());
    OrderMainWindow* form = program->mainWindow();
    // The customers tab was made by the login when it is the start page.
    CustomersPage* customers = tabPageOf<CustomersPage>(*form);
    if (customers)
        QObject::connect(&customers->customerList(), &db::Dataset::afterOpen, [&] {
            std::printf("listed %d\n", customers->customerList().rowCount());
            std::fflush(stdout);
        });
    if (page != OrderMainWindow::CustomersPage) {
        form->ActivatePageNumber(page + 1);
        form->SetCurrentModule(mainpages::pages().at(page).module);
    }
    std::printf("ready %d\n", customers ? customers->customerList().rowCount() : 0);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && !QFile::exists(home + "quit"))
        QTest::qWait(20);
}

class CustomersSecondCopyTest : public OrderJourneyTest {
protected:
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            QFile(childHome() + "quit").open(QIODevice::WriteOnly);
            if (!child.waitForFinished(5000))
                child.kill();
            child.waitForFinished(3000);
        }
        OrderJourneyTest::TearDown();
    }

    QString childHome() const { return home() + "second/"; }

    // Starts the second copy for the user, showing the page; returns its list's size.
    int startChild(const QString& user, int page) {
        QDir().mkpath(childHome());
        QFile::copy(home() + "inf.ini", childHome() + "inf.ini");
        EXPECT_TRUE(gbktextfile::replace(childHome() + "omrane.ini", "[Lanpost]\nBindAddress=127.0.0.4\n"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildHome, childHome());
        environment.insert("OMRANE_SECOND_COPY_USER", user);
        environment.insert("OMRANE_SECOND_COPY_PAGE", QString::number(page));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CustomersSecondCopy.Child"});
        const QString ready = output.waitLine("ready ", 120000);
        EXPECT_FALSE(ready.isEmpty()) << "the second copy did not start";
        return ready.mid(6).toInt();
    }

    // The second copy's next list after the first copy's change, -1 when it read none.
    int nextListing(int timeoutMs = 60000) {
        const QString line = output.waitLine("listed ", timeoutMs);
        return line.isEmpty() ? -1 : line.mid(7).toInt();
    }

    void addUser(const QString& user, const QStringList& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += (rights.contains(right) ? QStringLiteral("客户管理;") : QString()) + "!!";
        ASSERT_TRUE(ordermgr::UserTable(program->data()->IBTransaction3).addUser(user, "pw", text));
    }

    void click(const char* name) {
        auto* button = form->pageSheet(PageHost::CustomersPage)->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    void saveNewCustomer(const QString& id) {
        auto* cells = form->pageSheet(PageHost::CustomersPage)->findChild<grid::StringGrid*>("StringGrid1");
        program->messenger()->hide();
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
        click("SpeedButton1");
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
        cells->setFocus();
        ASSERT_TRUE(cells->selectCell(1, 1));
        static_cast<QAbstractItemView*>(cells)->edit(cells->cellModel()->indexOf(1, 1));
        settle();
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : cells->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, id);
        QTest::keyClick(editor, Qt::Key_Return);
        responder.onMessage("保存成功！", ui::Button::Ok);
        click("SpeedButton3");
    }

    QProcess child;
    ProgramOutput output{child, QProcess::StandardOutput};
};

// A manager's copy showing the customers tab reloads after the save and after the delete.
TEST_F(CustomersSecondCopyTest, ManagerShowingTheTabReloads) {
    addUser("boss", {"浏览", "管理"});
    ASSERT_EQ(startChild("boss", OrderMainWindow::CustomersPage), 0);
    saveNewCustomer("C1");
    EXPECT_EQ(nextListing(), 1);
    responder.onMessage("真的要删除这个客户资料吗？", ui::Button::Yes)
        .onMessage("删除成功。", ui::Button::Ok);
    click("SpeedButton4");
    EXPECT_EQ(nextListing(), 0);
}

// A copy showing another tab, and a salesman whom the change does not concern, keep their lists.
TEST_F(CustomersSecondCopyTest, OthersKeepTheirLists) {
    struct Case {
        const char* user;
        QStringList rights;
        int page;
    };
    const Case cases[] = {
        {"boss", {"浏览", "管理"}, OrderMainWindow::ProductionMessagesPage},
        {"wang", {"浏览", "录入"}, OrderMainWindow::CustomersPage},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        addUser(c.user, c.rights);
        startChild(c.user, c.page);
        saveNewCustomer(QString("K%1").arg(++number));
        EXPECT_EQ(nextListing(1500), -1);
        QFile(childHome() + "quit").open(QIODevice::WriteOnly);
        child.waitForFinished(5000);
        QFile::remove(childHome() + "quit");
    }
}

} // namespace
