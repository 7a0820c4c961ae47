#include "app/MainWindowLogin.h"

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
#include "app/CatalogueDataModule.h"
#include "app/CatalogueMainWindow.h"
#include "app/NoticeBox.h"
#include "app/PageTable.h"
#include "login/LoginPage.h"
#include "login/UserAdministration.h"
#include "materials/PartsPage.h"
#include "products/ProductsPage.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsPage.h"
#include "suppliers/SuppliersPage.h"
#include "warehouse/WarehousePage.h"

namespace picture {

namespace {

const QString ChangePasswordCaption = QStringLiteral("更改密码");
const QString ConfirmCaption = QStringLiteral("确认");

} // namespace

MainWindowLogin::MainWindowLogin(CatalogueMainWindow& form, std::function<void()> loadLoginPicture)
    : QObject(&form), Service(form.data2->IBTransaction1), Host(form, std::move(loadLoginPicture)),
      Standby(Host, form.Timer2), Errors(&Host), form_(form) {
    Service.setEnsureConnected([this] { Host.connectMainDatabase(); });

    UserAdmin = new UserAdministration(Service, form.TabSheet10->userList(), form.TabSheet10);
    if (auto* layout = qobject_cast<QBoxLayout*>(form.TabSheet10->layout()))
        layout->insertWidget(1, UserAdmin);

    PageRefusedLabel = new QLabel(picture::PageRefusedText);
    PageRefusedLabel->setObjectName("PageRefusedLabel");
    PageRefusedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PageRefusedLabel->setContentsMargins(160, 120, 0, 0);
    PageRefusedLabel->setAutoFillBackground(true);
    PageRefusedLabel->hide();

    if (auto* gated = qobject_cast<ui::GatedPageControl*>(form.PageControl1))
        gated->setChangingHandler([this](int target) { return PageControl1Changing(target); });
    connect(form.PageControl1, &QTabWidget::currentChanged, this, &MainWindowLogin::PageShown);
    // The parts and suppliers pages check the logged-in user's rights themselves.
    form.TabSheet7->setRights([this] { return Service.rights(); });
    form.TabSheet6->setRights([this] { return Service.rights(); });
    form.TabSheet11->setRights([this] { return Service.rights(); });
    form.TabSheet5->setRights([this] { return Service.rights(); });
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
    if (form_.MDialoge)
        form_.MDialoge->ShowNotice(text);
    else
        ShowNotice(text);
}

void MainWindowLogin::BitBtn1Click() {
    LoginPage& page = *form_.TabSheet1;
    ui::WaitCursor wait;
    const picture::LoginCommandResult result =
        Service.login(page.userBox->currentText(), page.passwordEdit->text());
    if (!result.done) {
        if (result.notice == QStringLiteral("密码错误。"))
            page.passwordEdit->clear();
        notice(result.notice);
        return;
    }
    form_.LoginName = Service.LoginName();
    page.passwordEdit->clear();
    page.loginButton->setEnabled(false);
    form_.ServerConnected = true;
    // A login ends a standby: the idle check no longer reconnects, which would hide the panel.
    Host.hideStandbyPanel();
    page.reloginButton->show();
    page.changePasswordButton->show();
    form_.ToolBar1->move(form_.ToolbarLeft, form_.ToolbarTop);
    form_.ToolBar1->hide();
    // A stored start page opens without a check here; its gate then shows the refusal.
    form_.PageControl1->setCurrentIndex(
        picture::startPageAfterLogin(form_.startPageIndex(), Service.rights()));
}

void MainWindowLogin::Button1Click() {
    Service.logOut();
    // The next user starts with empty password fields, also after a password change, which
    // leaves its fields filled.
    form_.TabSheet1->passwordEdit->clear();
    Button3Click();
    form_.TabSheet1->loginButton->setEnabled(true);
}

void MainWindowLogin::Button2Click() {
    LoginPage& page = *form_.TabSheet1;
    if (page.changePasswordButton->text() == ChangePasswordCaption) {
        page.changePasswordButton->setText(ConfirmCaption);
        for (QWidget* field :
             {static_cast<QWidget*>(page.newPasswordEdit), static_cast<QWidget*>(page.confirmPasswordEdit),
              static_cast<QWidget*>(page.cancelPasswordButton)}) {
            field->show();
            field->setEnabled(true);
        }
        return;
    }
    notice(Service
               .changeOwnPassword(page.passwordEdit->text(), page.newPasswordEdit->text(),
                                  page.confirmPasswordEdit->text())
               .notice);
}

void MainWindowLogin::Button3Click() {
    LoginPage& page = *form_.TabSheet1;
    page.changePasswordButton->setText(ChangePasswordCaption);
    page.cancelPasswordButton->setEnabled(false);
    page.cancelPasswordButton->hide();
    for (QLineEdit* field : {page.newPasswordEdit, page.confirmPasswordEdit}) {
        field->clear();
        field->setEnabled(false);
        field->hide();
    }
}

void MainWindowLogin::N10Click() {
    Host.connectMainDatabase();
}

void MainWindowLogin::N11Click() {
    form_.data2->disconnectMain();
}

bool MainWindowLogin::PageControl1Changing(int targetIndex) {
    return picture::confirmPageChange(form_.ServerConnected, !form_.TabSheet1->loginButton->isEnabled(),
                                      targetIndex, Service.rights());
}

void MainWindowLogin::PageShown(int index) {
    const PageDescriptor* shown = pageAt(index);
    if (!shown)
        return;
    // The settings page enters its work area when it is activated.
    if (shown->page != Page::Settings)
        form_.WorkArea = shown->workArea;
    if (shown->page == Page::Login)
        form_.ToolBar1->hide();
    QWidget* page = form_.PageControl1->widget(index);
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
            form_.TabSheet7->ActivatePartsPage();
            break;
        case Page::Suppliers:
            form_.TabSheet6->ActivateSuppliersPage();
            break;
        case Page::Warehouse:
            form_.TabSheet11->ActivateWarehousePage();
            break;
        case Page::Products:
            form_.TabSheet5->ActivateProductsPage();
            // The product list's record display follows its scrolling from now on.
            form_.Timer1->start();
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
    form_.ToolBar1->hide();
    // On a remote server the company information is read when the page is first shown.
    if (form_.Settings)
        form_.Settings->loadForPage(Page::Settings);
    UserAdmin->showUser(form_.LoginName);
}

} // namespace picture
