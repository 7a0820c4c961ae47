#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "../bus/BusFixture.h"
#include "../core/OrdersOffice.h"
#include "Recorder.h"
#include "Responder.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/messenger/MessengerWindow.h"

// The main window over a test office's data module, logged in as a user of the test's own. The
// login side is stood in for: the services count their calls, and the bus goes to a recording
// transport.
class MainWindowTest : public ::testing::Test {
protected:
    OrdersOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
    RecordingTransport transport;
    std::unique_ptr<AdminAuthenticator> authenticator;
    std::unique_ptr<BusSender> sender;
    std::unique_ptr<OrderMainWindow> form;
    std::unique_ptr<MessengerWindow> messenger;
    int relogins = 0, upgrades = 0, releases = 0, quits = 0;

    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
    }

    void TearDown() override {
        messenger.reset();
        form.reset();
    }

    // The exchange text of the rights: the modules with 浏览 and those with 管理.
    static QString rightsText(const QStringList& browse, const QStringList& manage = {}) {
        const auto list = [](const QStringList& modules) {
            QString text;
            for (const QString& module : modules)
                text += module + ';';
            return text;
        };
        return list(browse) + "!!" + QString("!!").repeated(5) + list(manage) + "!!";
    }

    // Adds the user and logs in as it.
    void logIn(const QString& user, const QStringList& browse, const QStringList& manage = {}) {
        ASSERT_TRUE(
            ordermgr::UserTable(office.data.IBTransaction3).addUser(user, "pw", rightsText(browse, manage)));
        ASSERT_TRUE(office.data.CheckLogin(user, "pw"));
    }

    // Adds the user with the exchange text of its rights, logs in as it and makes the main window.
    void logInAndMakeWindow(const QString& user, const QString& rights) {
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser(user, "pw", rights));
        ASSERT_TRUE(office.data.CheckLogin(user, "pw"));
        makeWindow();
    }

    // A control of the page by its object name, and a click on it that must be possible.
    template <class T = QAbstractButton> static T* controlOf(const QWidget* page, const char* name) {
        return page->findChild<T*>(name);
    }
    static void clickOn(QWidget* page, const char* name) {
        auto* target = controlOf(page, name);
        ASSERT_TRUE(target && target->isEnabled() && target->isVisibleTo(page)) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }

    MainWindowServices services() {
        MainWindowServices services;
        services.relogin = [this] { ++relogins; };
        services.startOnlineUpgrade = [this] { ++upgrades; };
        services.releaseMessaging = [this] { ++releases; };
        services.quit = [this] { ++quits; };
        return services;
    }

    // The main window as the login makes it: created, then the personal settings loaded.
    void makeWindow() {
        form.reset(OrderMainWindow::create(office.data, services()));
        form->LoadPersonalSettings();
    }

    // The messenger and the bus sender of the login, attached to the main window.
    void attachBus() {
        authenticator = std::make_unique<AdminAuthenticator>(office.data.IBTransaction3);
        sender = std::make_unique<BusSender>(transport, authenticator.get());
        sender->setUserId(office.data.CurrentUserId());
        messenger = std::make_unique<MessengerWindow>(*form, *sender, *authenticator);
        form->attachMessenger(*messenger, *sender);
    }

    // The page (its index among the pages) shown as the program does after a login. With the bus
    // attached the main window comes to the front again (the messenger takes the front when it shows).
    void showPage(int index) {
        form->show();
        form->ActivatePageNumber(index + 1);
        form->RefreshActivePage();
        settle();
        if (messenger) {
            messenger->hide();
            activate();
        }
    }
    // The main window in front again, as a click on it does.
    void activate() {
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        settle();
    }

    // The texts of the boxes shown so far.
    QStringList shownTexts() const {
        QStringList texts;
        for (const auto& shown : responder.shown())
            texts << shown.request.text;
        return texts;
    }
    // The bus texts of the code sent so far, after the code.
    QStringList sent(int code) const {
        const QString start = "* " + FormatMessageCode(code);
        QStringList texts;
        for (const QString& text : transport.sent)
            if (text.startsWith(start))
                texts << text.mid(start.size());
        return texts;
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};
