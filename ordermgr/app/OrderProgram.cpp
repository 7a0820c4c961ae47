/*
 * Drives the program from the single-instance claim through the login to the main window, the
 * messaging bus, the re-login and the end. The login dialog is built over this object. While the
 * password is checked, prepareProgram may build the main window, the pages' builders and the
 * messenger without showing them, and discardPreparedProgram undoes that. enterProgram then reuses
 * them or builds them, loads the user's settings, registers on the bus, announces BUS_ONLINE and
 * shows the start page once. Pages are built on demand through the builders from offerPages, and
 * each build re-attaches the pages that exist to the bus.
 */
#include "ordermgr/app/OrderProgram.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "Lanpost.h"
#include "WindowMessages.h"
#include "WorkstationSettings.h"
#include "ordermgr/app/SingleInstance.h"
#include "ordermgr/app/StartupReport.h"
#include "ordermgr/bus/AdminAuthenticator.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/LanpostTransport.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/login/ChangePasswordDialog.h"
#include "ordermgr/login/LockScreenDialog.h"
#include "ordermgr/login/LoginDialog.h"
#include "ordermgr/login/OnlineUpgrade.h"
#include "ordermgr/messenger/MessengerWindow.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderstatus/OrderStatusPage.h"
#include "ordermgr/partsneed/PartsNeedPage.h"
#include "ordermgr/piecerate/PieceRatePage.h"
#include "ordermgr/processtab/ProcessTabPage.h"
#include "ordermgr/prodmsg/ProductionMessagesPage.h"
#include "ordermgr/reminder/OrderReminderWindow.h"
#include "ordermgr/settings/SettingsPage.h"
#include "ordermgr/store/FinishedStorePage.h"
#include "ordermgr/transfer/TransferPage.h"
#include "ordermgr/users/UsersPage.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <utility>

namespace ordermgr {

// Both windows exist from the start; the login dialog gets this object itself.
OrderProgram::OrderProgram() {
    reminder_ = std::make_unique<OrderReminderWindow>();
    login_ = std::make_unique<LoginDialog>(*this);
}

OrderProgram::~OrderProgram() {
    // Nothing may reach the messenger while the windows go.
    if (registered_)
        releaseMessaging();
}

// The restore signal of a later start is connected only when this copy won the claim; false means
// another copy holds the name.
bool OrderProgram::claimInstance(const QString& instanceName) {
    instance_ = std::make_unique<SingleInstance>(instanceName);
    if (!instance_->claim())
        return false;
    connect(instance_.get(), &SingleInstance::restoreRequested, this, &OrderProgram::restoreRequested);
    return true;
}

// A second start posts WM_RESTORE_INSTANCE to a visible main window, or else brings a visible
// login forward; when neither shows, nothing happens.
void OrderProgram::restoreRequested() {
    startupreport::line("asked to come back");
    if (main_ && main_->isVisible()) {
        ui::postMessage(main_.get(), ui::WM_RESTORE_INSTANCE);
    } else if (login_->isVisible()) {
        login_->showNormal();
        login_->raise();
        login_->activateWindow();
    }
}

// Serves the first login and relogin alike: true only when the dialog was accepted.
bool OrderProgram::login() {
    return login_->exec() == QDialog::Accepted;
}

// Made on the first call and reused afterwards. prepareProgram, enterProgram and createMessenger
// dereference data_ directly, so this must have run before them.
OrderDataModule& OrderProgram::dataModule() {
    if (!data_) {
        data_ = std::make_unique<OrderDataModule>();
        data_->SetExeFolder(AppFolder::path());
        data_->setSettingsWarning([](const QString& text) { ui::warning(text); });
    }
    return *data_;
}

// Every entry captures this, so the main window's services end with this object, which also owns
// main_.
MainWindowServices OrderProgram::services() {
    MainWindowServices services;
    services.relogin = [this] { relogin(); };
    services.changePassword = [this] { changePassword(); };
    services.lockScreen = [this] { lockScreen(); };
    services.startOnlineUpgrade = [this] { startOnlineUpgrade(); };
    services.releaseMessaging = [this] { releaseMessaging(); };
    services.quit = [this] { quit(); };
    return services;
}

// When main_ exists nothing is redone, and prepared_ stays as it was.
void OrderProgram::prepareProgram(const QString& user, const UserRights& rights) {
    // A re-login keeps the windows of the first one.
    if (main_)
        return;
    main_.reset(OrderMainWindow::create(*data_, services()));
    offerPages();
    main_->loadPersonalSettingsFile(user);
    createMessenger();
    // Read now and kept for the registration.
    authenticator_->officeTag();
    main_->prepareStartPage(rights);
    prepared_ = true;
}

// Runs only while a preparation has not been consumed by enterProgram. Dependants go before what
// they were built over: the messenger holds the sender and authenticator, the sender the
// transport, and the messenger the main window.
void OrderProgram::discardPreparedProgram() {
    if (!prepared_)
        return;
    prepared_ = false;
    messenger_.reset();
    sender_.reset();
    authenticator_.reset();
    transport_.reset();
    main_.reset();
}

// std::exchange reads and clears prepared_, so a later discardPreparedProgram does nothing. False
// when the bus cannot be joined or the user may open no page.
bool OrderProgram::enterProgram(const StepReport& step) {
    const bool prepared = std::exchange(prepared_, false);
    OrderDataModule& data = *data_;
    if (!main_) {
        main_.reset(OrderMainWindow::create(data, services()));
        offerPages();
    }

    step(70, QStringLiteral("准备载入个人信息……"));
    // A prepared window has read the user's file already.
    if (prepared)
        main_->noteOwnUserRow();
    else
        main_->LoadPersonalSettings();

    step(80, QStringLiteral("信息已载入，创建通讯页……"));
    if (!messenger_)
        createMessenger();
    // The port, user and bus flags are set on every entry, also when prepareProgram made the
    // messenger, so they follow the user who has just logged in.
    transport_->setUdpPort(data.settings().UdpPort);
    sender_->setUserId(data.CurrentUserId());
    messenger_->bus().loadFlags(data.settings());

    step(90, QStringLiteral("创建通讯端口……"));
    // Without the bus this copy would neither hear the others' changes nor be listed by them:
    // the program ends before anyone is told that the user is online. Without its office's tag
    // it would hear every office on the network.
    const std::optional<OfficeTag> tag = authenticator_->officeTag();
    if (!tag)
        qWarning("the office tag of the bus could not be read: %s", qPrintable(authenticator_->lastError()));
    else
        sender_->setOfficeTag(*tag);
    // A missing tag and a failed registration give the same error, over the login dialog, and
    // BUS_ONLINE is never sent.
    if (!tag || !registerMessenger()) {
        ui::error(QStringLiteral("创建通讯端口失败。"), QStringLiteral("错误"), login_.get());
        return false;
    }
    sender_->broadcast(BUS_ONLINE, data.CurrentUserId());

    step(100, QStringLiteral("载入主窗口……"));
    // Only the first entry shows the window. After a relogin, startNewUserSession shows the new
    // user's page.
    if (!mainShown_) {
        if (!main_->showStartPage()) {
            // BUS_ONLINE has gone out already, so the others are told this copy is offline before
            // the program ends.
            leaveBus();
            return false;
        }
        // The piece-rate entry grid starts with the times of this moment, also when it is made
        // later.
        enteredAt_ = QDateTime::currentDateTime();
        if (PieceRatePage* pieceRate = tabPageOf<PieceRatePage>(*main_))
            pieceRate->clearEntries(enteredAt_);
        main_->show();
        mainShown_ = true;
        startupreport::line("main window shown");
    }
    return true;
}

// Each builder installs its tab page and then re-attaches all existing pages, so the new page's
// receivers join the bus. The builders hold form by reference. Opening OrderStatusPage first
// builds TransferPage, then ProcessPage, whose own request for TransferPage finds it already
// built, then the status page.
void OrderProgram::offerPages() {
    OrderMainWindow& form = *main_;
    const auto offer = [this, &form](int index, std::function<void()> install) {
        form.setPageBuilder(index, [this, install = std::move(install)] {
            install();
            attachPagesToBus();
        });
    };
    offer(OrderMainWindow::CustomersPage, [&form] { installTabPage<CustomersPage>(form); });
    offer(OrderMainWindow::OrderEntryPage, [&form] { installTabPage<OrderEntryPage>(form); });
    offer(OrderMainWindow::TransferPage, [&form] { installTabPage<TransferPage>(form); });
    // The transfer tab's receivers answer the bus while the process tab shows, and both tabs'
    // receivers while the order-status tab shows: those tabs are made with it.
    offer(OrderMainWindow::ProcessPage, [&form] {
        form.buildPage(OrderMainWindow::TransferPage);
        installTabPage<ProcessTabPage>(form);
    });
    offer(OrderMainWindow::OrderStatusPage, [&form] {
        form.buildPage(OrderMainWindow::TransferPage);
        form.buildPage(OrderMainWindow::ProcessPage);
        installTabPage<OrderStatusPage>(form);
    });
    offer(OrderMainWindow::PurchasedPartsPage, [&form] { installTabPage<PartsNeedPage>(form); });
    offer(OrderMainWindow::UsersPage, [&form] { installTabPage<UsersPage>(form); });
    offer(OrderMainWindow::SettingsPage, [&form] { installTabPage<SettingsPage>(form); });
    offer(OrderMainWindow::FinishedStorePage, [&form] { installTabPage<FinishedStorePage>(form); });
    // enteredAt_ stays invalid until the first start page is shown. A piece-rate page made before
    // that is cleared by enterProgram instead.
    offer(OrderMainWindow::PieceRatePage, [this, &form] {
        PieceRatePage* page = installTabPage<PieceRatePage>(form);
        if (enteredAt_.isValid())
            page->clearEntries(enteredAt_);
    });
    offer(OrderMainWindow::ProductionMessagesPage, [&form] { installTabPage<ProductionMessagesPage>(form); });
}

// Construction order matters: the sender needs the transport and authenticator, and the messenger
// needs main_, the sender and the authenticator. A second call replaces all four.
void OrderProgram::createMessenger() {
    OrderDataModule& data = *data_;
    transport_ = std::make_unique<LanpostTransport>(data.settings().UdpPort);
    authenticator_ = std::make_unique<AdminAuthenticator>(data.IBTransaction3);
    sender_ = std::make_unique<BusSender>(*transport_, authenticator_.get());
    messenger_ = std::make_unique<MessengerWindow>(*main_, *sender_, *authenticator_);
    main_->attachMessenger(*messenger_, *sender_);
    attachPagesToBus();
}

// Only pages built so far get receivers. The settings page gets the sender alone.
void OrderProgram::attachPagesToBus() {
    // Attaching a page again only registers the same receivers again.
    if (!messenger_)
        return;
    if (CustomersPage* customers = tabPageOf<CustomersPage>(*main_))
        customers->attachBus(messenger_->bus().dispatcher(), *sender_);
    if (OrderEntryPage* orders = tabPageOf<OrderEntryPage>(*main_))
        orders->attachBus(messenger_->bus().dispatcher(), *sender_);
    if (TransferPage* transfer = tabPageOf<TransferPage>(*main_))
        transfer->attachBus(messenger_->bus().dispatcher(), *sender_);
    if (OrderStatusPage* status = tabPageOf<OrderStatusPage>(*main_))
        status->attachBus(messenger_->bus().dispatcher(), *sender_);
    if (ProcessTabPage* processes = tabPageOf<ProcessTabPage>(*main_))
        processes->attachBus(messenger_->bus().dispatcher(), *sender_);
    if (UsersPage* users = tabPageOf<UsersPage>(*main_))
        users->attachBus(messenger_->bus().dispatcher(), *sender_);
    if (SettingsPage* settings = tabPageOf<SettingsPage>(*main_))
        settings->attachBus(*sender_);
    if (ProductionMessagesPage* messages = tabPageOf<ProductionMessagesPage>(*main_))
        messages->attachBus(messenger_->bus().dispatcher(), *sender_);
}

// BindAddress and BroadcastAddresses come from the workstation settings section of lanpost. An
// exception from configure or the registration is logged and counts as failure; a plain false logs
// lanpost's last error.
bool OrderProgram::registerMessenger() {
    const WorkstationSettings workstation;
    lanpost::LanpostSettings settings;
    settings.bindAddress =
        workstation.value(lanpost::LanpostSettings::section(), QStringLiteral("BindAddress"));
    settings.broadcastAddresses =
        workstation.value(lanpost::LanpostSettings::section(), QStringLiteral("BroadcastAddresses"));
    try {
        lanpost::configure(settings);
        registered_ = lanpost::Set_dll_handle(messenger_.get(), data_->settings().UdpPort,
                                              data_->settings().MessagingOption);
    } catch (const std::exception& e) {
        qWarning("messaging registration failed: %s", e.what());
        registered_ = false;
        return false;
    }
    if (!registered_)
        qWarning("messaging registration failed: %s", qPrintable(lanpost::lastError()));
    return registered_;
}

// A null window unregisters. With no data module the option passed is 0, so this also works from
// the destructor.
void OrderProgram::releaseMessaging() {
    lanpost::Set_dll_handle(nullptr, 0, data_ ? data_->settings().MessagingOption : 0);
    registered_ = false;
}

// BUS_OFFLINE goes out only when a sender exists and the registration holds; the registration is
// released in every case.
void OrderProgram::leaveBus() {
    if (sender_ && registered_)
        sender_->broadcast(BUS_OFFLINE);
    releaseMessaging();
}

// The steps run in order: unsaved work, chat logs, leaving the bus and the picture database go
// before the login shows. The bus is rejoined only through the login that follows.
void OrderProgram::relogin() {
    if (!data_ || !main_)
        return;
    // The previous user saves or drops what is unsaved first; a cancel keeps that user logged in.
    if (!main_->mayChangeUser())
        return;
    // The chat panes go to the leaving user's logs.
    if (messenger_)
        messenger_->SaveAndClearChat();
    leaveBus();
    data_->ClosePictureDatabase(0);
    login_->setStatusText(QStringLiteral("换名登陆"));
    if (!login()) {
        // The program has left the bus: it ends, and nothing may keep it.
        quit();
        return;
    }
    main_->startNewUserSession();
}

void OrderProgram::changePassword() {
    if (!data_)
        return;
    ChangePasswordDialog form(*data_, main_.get());
    form.exec();
}

void OrderProgram::lockScreen() {
    if (!data_)
        return;
    if (messenger_)
        messenger_->close();
    LockScreenDialog form(*data_, main_.get());
    form.exec();
}

void OrderProgram::startOnlineUpgrade() {
    StartOnlineUpgrade(dataModule().IBTransaction3);
}

// endWithoutQuestion comes first so that no close question can stop the end. An installed quit_
// replaces the event-loop exit.
void OrderProgram::quit() {
    if (main_)
        main_->endWithoutQuestion();
    if (quit_) {
        quit_();
        return;
    }
    // Not QCoreApplication::quit, which asks every window to close and so lets the main window's
    // close question keep the program. exit ends the event loops that run; before the program's
    // loop has started, the end waits for it.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace ordermgr
