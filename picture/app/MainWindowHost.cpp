#include "picture/app/MainWindowHost.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "GatedPageControl.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/login/LoginPage.h"

namespace picture {

namespace {

db::ConnectionParams params(const QString& database, const QString& user, const QString& password) {
    db::ConnectionParams p;
    p.database = database;
    p.user = user;
    p.password = password;
    return p;
}

} // namespace

MainWindowHost::MainWindowHost(CatalogueMainWindow& form, std::function<void()> loadLoginPicture)
    : form_(form), loadLoginPicture_(std::move(loadLoginPicture)) {
    GroupBox13 = new QGroupBox(&form);
    GroupBox13->setObjectName("GroupBox13");
    GroupBox13->setStyleSheet("QGroupBox { background: white; border: 2px solid #4060a0; }");
    Label48 = new QLabel(GroupBox13);
    Label48->setObjectName("Label48");
    Label48->setAlignment(Qt::AlignCenter);
    QFont font("宋体");
    font.setPixelSize(24);
    Label48->setFont(font);
    auto* layout = new QVBoxLayout(GroupBox13);
    layout->addWidget(Label48);
    GroupBox13->resize(420, 120);
    GroupBox13->hide();
}

bool MainWindowHost::RemoteServerMode() const {
    return form_.RemoteServerMode;
}

bool MainWindowHost::ServerConnected() const {
    return form_.ServerConnected;
}

void MainWindowHost::setServerConnected(bool connected) {
    form_.ServerConnected = connected;
}

void MainWindowHost::disconnectDatabases() {
    form_.data->disconnectMain();
    form_.data->disconnectPicture();
}

void MainWindowHost::connectMainDatabase() {
    const ConnectionSettings& c = form_.Connection;
    if (!form_.data->IBDatabase1.isOpen())
        form_.data->connectMain(params(c.MainDatabasePath, c.MainUser, c.MainPassword));
}

void MainWindowHost::connectDatabases() {
    const ConnectionSettings& c = form_.Connection;
    try {
        if (!form_.data->IBDatabase1.isOpen())
            form_.data->connectMain(params(c.MainDatabasePath, c.MainUser, c.MainPassword));
        if (!form_.data->IBDatabase2.isOpen())
            form_.data->connectPicture(params(c.PictureDatabasePath, c.PictureUser, c.PicturePassword));
    } catch (...) {
        abandonConnections();
        throw;
    }
}

bool MainWindowHost::mainDatabaseOpen() const {
    return form_.data->IBDatabase1.isOpen();
}

void MainWindowHost::abandonConnections() {
    CatalogueDataModule& data = *form_.data;
    data.IBTransaction1.abandon();
    data.IBTransaction2.abandon();
    data.IBDatabase1.abandon();
    data.IBDatabase2.abandon();
}

int MainWindowHost::currentPage() const {
    return form_.pageControl->currentIndex();
}

void MainWindowHost::showPage(int index) {
    form_.pageControl->setCurrentIndex(index);
}

int MainWindowHost::startPageTag() const {
    return form_.startPageIndex();
}

void MainWindowHost::setStartPageTag(int page) {
    form_.setStartPageIndex(page);
}

void MainWindowHost::showStandbyPanel(const QString& text) {
    Label48->setText(text);
    GroupBox13->move((form_.width() - GroupBox13->width()) / 2, (form_.height() - GroupBox13->height()) / 2);
    GroupBox13->show();
    GroupBox13->raise();
}

void MainWindowHost::hideStandbyPanel() {
    GroupBox13->hide();
}

void MainWindowHost::GreyLoginImage() {
    QLabel* image = form_.loginPage->loginPicture;
    const QPixmap picture = image->pixmap();
    if (!picture.isNull())
        image->setPixmap(QPixmap::fromImage(picture::greyImage(picture.toImage())));
}

void MainWindowHost::loadLoginImage() {
    if (loadLoginPicture_)
        loadLoginPicture_();
}

bool MainWindowHost::loginButtonEnabled() const {
    return form_.loginPage->loginButton->isEnabled();
}

void MainWindowHost::logOut() {
    form_.logInAgain();
}

void MainWindowHost::restoreCommandButtons() {
    for (QAction* action : form_.quickToolBar->actions())
        if (action->text() == QStringLiteral("保存") || action->text() == QStringLiteral("删除"))
            action->setEnabled(true);
}

} // namespace picture
