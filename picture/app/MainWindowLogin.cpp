#include "picture/app/MainWindowLogin.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "GatedPageControl.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/login/LoginPage.h"
#include "picture/login/PageChangeWarning.h"
#include "picture/login/UserAdministration.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/SettingsPage.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

namespace {} // namespace

MainWindowLogin::MainWindowLogin(CatalogueMainWindow& form, QTimer* idleTimer,
                                 std::function<void()> loadLoginPicture)
    : QObject(&form), Service(form.data->IBTransaction1, form.Prompts),
      Host(form, std::move(loadLoginPicture)), Standby(Host, idleTimer), Errors(&Host), form_(form) {
    Service.setEnsureConnected([this] { Host.connectMainDatabase(); });

    UserAdmin = new UserAdministration(Service, form.settingsPage()->userList(), form.settingsPage());
    if (auto* layout = qobject_cast<QBoxLayout*>(form.settingsPage()->layout()))
        layout->insertWidget(1, UserAdmin);

    PageRefusedLabel = new QLabel(picture::PageRefusedText);
    PageRefusedLabel->setObjectName("PageRefusedLabel");
    PageRefusedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PageRefusedLabel->setContentsMargins(160, 120, 0, 0);
    PageRefusedLabel->setAutoFillBackground(true);
    PageRefusedLabel->hide();

    if (auto* gated = qobject_cast<ui::GatedPageControl*>(form.pageControl()))
        gated->setChangingHandler([this](int target) { return mayShowPage(target); });
    connect(form.pageControl(), &QTabWidget::currentChanged, this, &MainWindowLogin::PageShown);
    // The parts and suppliers pages check the logged-in user's rights themselves.
    form.partsPage()->setRights([this] { return Service.rights(); });
    form.suppliersPage()->setRights([this] { return Service.rights(); });
    form.warehousePage()->setRights([this] { return Service.rights(); });
    form.productsPage()->setRights([this] { return Service.rights(); });
    ui::setMessageHandler(&form, ui::WM_ACTIVATE_PAGE, [this](qintptr code, const QVariant&) {
        picture::ErrorHandler::guard([&] { OnActivatePage(int(code)); });
        return qintptr(0);
    });
}

MainWindowLogin::~MainWindowLogin() {
    // Once shown, the label belongs to a page, which deletes it.
    if (PageRefusedLabel && !PageRefusedLabel->parent())
        delete PageRefusedLabel;
}

void MainWindowLogin::notice(const QString& text) {
    if (text.isEmpty())
        return;
    if (form_.noticeBox)
        form_.noticeBox->ShowNotice(text);
    else
        ShowNotice(text);
}

void MainWindowLogin::logIn() {
    LoginPage& page = *form_.loginPage();
    ui::WaitCursor wait;
    const picture::LoginCommandResult result = Service.login(page.userName(), page.password());
    if (!result.done) {
        if (result.notice == QStringLiteral("密码错误。"))
            page.clearPassword();
        notice(result.notice);
        return;
    }
    form_.LoginName = Service.LoginName();
    page.clearPassword();
    // A login is a new user: nothing the previous one typed and left unsaved is saved under this
    // one's name. The pages show their records as stored when they are shown.
    form_.partsPage()->forgetTyping();
    form_.productsPage()->forgetTyping();
    form_.suppliersPage()->forgetTyping();
    form_.ServerConnected = true;
    // A login ends a standby: the idle check no longer reconnects, which would hide the panel.
    Host.hideStandbyPanel();
    page.showLoggedIn();
    form_.quickToolBar()->move(form_.ToolbarLeft, form_.ToolbarTop);
    form_.quickToolBar()->hide();
    // A stored start page opens without a check here; its gate then shows the refusal.
    form_.pageControl()->setCurrentIndex(
        picture::startPageAfterLogin(form_.startPageIndex(), Service.rights()));
}

void MainWindowLogin::logInAgain() {
    Service.logOut();
    // The next user starts with empty password fields, also after a password change, which
    // leaves its fields filled.
    form_.loginPage()->clearPassword();
    cancelPasswordChange();
    form_.loginPage()->allowLogin();
}

void MainWindowLogin::changeOwnPassword() {
    LoginPage& page = *form_.loginPage();
    if (!page.changingPassword()) {
        page.openPasswordChange();
        return;
    }
    notice(Service.changeOwnPassword(page.password(), page.newPassword(), page.confirmedPassword()).notice);
}

void MainWindowLogin::cancelPasswordChange() {
    form_.loginPage()->closePasswordChange();
}

void MainWindowLogin::connectMainDatabase() {
    Host.connectMainDatabase();
}

void MainWindowLogin::disconnectMainDatabase() {
    form_.data->disconnectMain();
}

bool MainWindowLogin::mayShowPage(int targetIndex) {
    return picture::confirmPageChange(form_.ServerConnected, form_.loginPage()->loggedIn(), targetIndex,
                                      Service.rights());
}

void MainWindowLogin::PageShown(int index) {
    const PageDescriptor* shown = pageAt(index);
    if (!shown)
        return;
    // The settings page enters its work area when it is activated.
    if (shown->page != Page::Settings)
        form_.WorkArea = shown->workArea;
    if (shown->page == Page::Login)
        form_.quickToolBar()->hide();
    QWidget* page = form_.pageControl()->widget(index);
    if (!picture::mayShowPage(index, Service.rights())) {
        // The page's contents stay hidden under the refusal and nothing is loaded.
        PageRefusedLabel->setParent(page);
        PageRefusedLabel->setGeometry(page->rect());
        PageRefusedLabel->show();
        PageRefusedLabel->raise();
        return;
    }
    PageRefusedLabel->hide();
    if (const int code = picture::pageActivationCode(index))
        ui::postMessage(&form_, ui::WM_ACTIVATE_PAGE, code);
}

void MainWindowLogin::OnActivatePage(int code) {
    if (const PageDescriptor* page = pageOfActivationCode(code)) {
        switch (page->page) {
        case Page::Settings:
            ActivateSettingsPage();
            break;
        case Page::Parts:
            form_.partsPage()->ActivatePartsPage();
            break;
        case Page::Suppliers:
            form_.suppliersPage()->ActivateSuppliersPage();
            break;
        case Page::Warehouse:
            form_.warehousePage()->ActivateWarehousePage();
            break;
        case Page::Products:
            form_.productsPage()->ActivateProductsPage();
            // The product list's record display follows its scrolling from now on.
            form_.restartRecordDisplay();
            break;
        case Page::Login:
            break;
        }
    }
    emit pageActivated(code);
}

void MainWindowLogin::ActivateSettingsPage() {
    form_.WorkArea = workAreaOf(Page::Settings);
    ui::WaitCursor wait;
    form_.quickToolBar()->hide();
    // On a remote server the company information is read when the page is first shown.
    if (form_.Settings)
        form_.Settings->loadForPage(Page::Settings);
    UserAdmin->showUser(form_.LoginName);
}

} // namespace picture
