#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUdpSocket>
#include <QUuid>
#include <functional>
#include <memory>

#include "../LoopbackPort.h"
#include "Attachment.h"
#include "GatedPageControl.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "OfficeSetup.h"
#include "Recorder.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/app/OrderStartup.h"
#include "ordermgr/messenger/MessengerWindow.h"

using namespace ordermgr;

// A user's road through the order program: a fresh office made by the office tool, the program
// assembled by its own start-up, the administrator the office tool printed logging in through the
// login window. Steps go through keys, menu entries and clicks only; the files and the database
// are checked afterwards. The bus stays on a loopback address and a port of the test's own.
class OrderJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previousHome_ = qgetenv("OMRANE_HOME");
        qputenv("OMRANE_HOME", QFile::encodeName(home()));
        makeOffice();
        if (HasFatalFailure())
            return;
        isolateBus();
        if (HasFatalFailure())
            return;
        prepareOffice();
        // A journey that skips (no test server) ends here, as one that failed to prepare does.
        if (HasFatalFailure() || IsSkipped())
            return;
        startProgram();
    }

    // The office tool makes the office; a journey on a server makes it with the set-up tool.
    virtual void makeOffice() {
        TestOffice::placeFreshDatabases(folder_.path());
        login = officesetup::makeOffice(folder_.path(), sourceSchemaFolder()).administrator;
    }
    // The office's main database, as the checks open it.
    virtual db::ConnectionParams mainDatabase() const {
        return TestOffice::embeddedParams(home() + "main.fdb");
    }

    // Files a journey puts into the office before the program starts.
    virtual void prepareOffice() {}

    void TearDown() override {
        program.reset();
        if (previousHome_.isNull())
            qunsetenv("OMRANE_HOME");
        else
            qputenv("OMRANE_HOME", previousHome_);
    }

    QString home() const { return folder_.path() + '/'; }

    // The office's bus on 127.0.0.3 and a free port, written where the program reads them.
    void isolateBus() {
        ASSERT_TRUE(gbktextfile::replace(home() + "omrane.ini", "[Lanpost]\nBindAddress=127.0.0.3\n"));
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        db::Statement update(transaction,
                             "update rcinfo set rcflag = :f where rckey = 'main' and rcinteger = 1201");
        update.setParam("f", QString::number(freeLoopbackPort()));
        update.execute();
        transaction.commit();
    }

    // Runs the step once the next modal window (the login, a password window) waits for input.
    static void whenModal(std::function<void(QWidget*)> step) {
        QTimer::singleShot(0, [step] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                whenModal(step);
                return;
            }
            step(modal);
        });
    }

    // The login window: the user's name, the password, Enter.
    static void typeLogin(QWidget* window, const QString& user, const QString& password) {
        auto* users = window->findChild<QComboBox*>("ComboBox1");
        auto* passwordEdit = window->findChild<QLineEdit*>("Edit2");
        ASSERT_TRUE(users && passwordEdit);
        users->setEditText(user);
        passwordEdit->setFocus();
        passwordEdit->setText(password);
        QTest::keyClick(passwordEdit, Qt::Key_Return);
    }

    void startProgram() {
        whenModal([this](QWidget* window) { typeLogin(window, login.name, login.password); });
        program =
            orderstartup::start(QStringLiteral("journey-") + QUuid::createUuid().toString(QUuid::Id128));
        ASSERT_TRUE(program) << "the program did not start";
        // A journey that walks the real end keeps it.
        if (!realEnd)
            program->setQuit([this] { ++quits; });
        form = program->mainWindow();
        ASSERT_TRUE(form);
        QApplication::setActiveWindow(form);
        form->activateWindow();
        settle();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void clickTab(int index) {
        QTabBar* tabs = form->pageControl()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        settle();
    }

    // A click on the button of that name under parent, which must be there and enabled.
    static void clickButton(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // A click on every tab in turn, then back on the one shown before: each page is made when
    // first shown, so a walk over every page's widgets starts with it.
    void visitEveryPage() {
        const int shown = form->pageControl()->currentIndex();
        for (int index = 0; index < form->pageControl()->count(); ++index)
            clickTab(index);
        clickTab(shown);
    }

    // A click on the order of that number in the order-entry tab's list, which must list it.
    void clickOrder(const QString& id) {
        auto* list = form->pageSheet(PageHost::OrderEntryPage)->findChild<QTreeView*>("ListView1");
        ASSERT_TRUE(list);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == id) {
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                settle();
                return;
            }
        }
        FAIL() << "order not listed: " << id.toStdString();
    }

    // The text lines of a workstation file.
    QStringList lines(const QString& name) const {
        QStringList lines = gbktextfile::readLines(home() + name).value_or(QStringList{"<missing>"});
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Another workstation's write: the statement run and committed on a connection of its own.
    void writeElsewhere(const QString& sql) {
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        db::Statement(transaction, sql).execute();
        transaction.commit();
    }

    // The first value of a query on the office database, read on a connection of its own.
    QVariant stored(const QString& sql) {
        db::Attachment attachment;
        attachment.open(mainDatabase());
        db::Transaction transaction(attachment);
        db::Statement statement(transaction, sql);
        statement.execute();
        return statement.next() ? statement.value(0) : QVariant();
    }

    QTemporaryDir folder_;
    QByteArray previousHome_;
    officesetup::AdministratorLogin login;
    ui::Responder responder;
    ui::Recorder recorder;
    std::unique_ptr<OrderProgram> program;
    OrderMainWindow* form = nullptr;
    int quits = 0;
    // Set before SetUp: the program ends as it does for a user (its event loops end).
    bool realEnd = false;
};
