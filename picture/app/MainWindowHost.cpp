/*
 * Adapts the main window and its data module to the standby host and error host interfaces, so the
 * idle check and the error handler can open and drop connections, switch pages and show a standby
 * panel. The connect methods open the main database first and then the picture database, each only
 * if it is not already open. abandonConnections drops both transactions and then both databases.
 * returnToPage shows a page again after a reconnect; for pages other than parts and products, it
 * replays the user's typing once the next page activation signals that the page has reloaded.
 */
#include "picture/app/MainWindowHost.h"
#include "picture/app/MainWindowLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "GatedPageControl.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/login/LoginPage.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductsPage.h"

namespace picture {

namespace {

// Builds connection parameters from the database and credentials alone; the other fields keep
// their defaults.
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
    // The panel is a child of the form and starts hidden; showStandbyPanel centres it over the
    // form and raises it each time it is shown.
    standbyPanel_ = new QGroupBox(&form);
    standbyPanel_->setObjectName("GroupBox13");
    standbyPanel_->setStyleSheet("QGroupBox { background: white; border: 2px solid #4060a0; }");
    standbyLabel_ = new QLabel(standbyPanel_);
    standbyLabel_->setObjectName("Label48");
    standbyLabel_->setAlignment(Qt::AlignCenter);
    QFont font("宋体");
    font.setPixelSize(24);
    standbyLabel_->setFont(font);
    auto* layout = new QVBoxLayout(standbyPanel_);
    layout->addWidget(standbyLabel_);
    standbyPanel_->resize(420, 120);
    standbyPanel_->hide();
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
    // The isOpen check makes a repeated call do nothing while the main database is connected.
    if (!form_.data->IBDatabase1.isOpen())
        form_.data->connectMain(params(c.MainDatabasePath, c.MainUser, c.MainPassword));
}

void MainWindowHost::connectDatabases() {
    const ConnectionSettings& c = form_.Connection;
    // If the picture connection throws after the main one opened, both are abandoned and the
    // exception is rethrown, so the caller sees the failure with no half-open pair.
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
    // Both transactions are abandoned before the databases they run on.
    data.IBTransaction1.abandon();
    data.IBTransaction2.abandon();
    data.IBDatabase1.abandon();
    data.IBDatabase2.abandon();
}

int MainWindowHost::currentPage() const {
    return form_.pageControl()->currentIndex();
}

void MainWindowHost::showPage(int index) {
    form_.pageControl()->setCurrentIndex(index);
}

void MainWindowHost::returnToPage(int index) {
    // The page reads its lists and record again on the new connection (its activation). The parts
    // and products pages keep the record they showed and its typing in their form model: they come
    // back to that record, and the typing with it, on their own.
    QWidget* page = form_.pageControl()->widget(index);
    if (page && (page == form_.partsPage() || page == form_.productsPage())) {
        showPage(index);
        return;
    }
    // Other pages: what the user had typed into their fields is given back, as typed, so that the
    // page knows its record changed and a save writes it.
    QList<QPair<QPointer<QLineEdit>, QString>> typed;
    // Only edits the user marked as modified are collected; QPointer lets the later replay skip an
    // edit destroyed in between.
    if (page)
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            // A box's edit is marked modified by the box's own choices as well.
            if (edit->isModified() && !qobject_cast<QComboBox*>(edit->parentWidget()))
                typed.append({edit, edit->text()});
    showPage(index);
    // With nothing typed, or no login object to emit pageActivated, there is nothing to replay
    // after the page is shown.
    if (typed.isEmpty() || !form_.Login)
        return;
    // The connection handle is shared with the lambda so that it can disconnect itself; the replay
    // runs on the first page activation of any code, and only once.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(form_.Login, &MainWindowLogin::pageActivated, form_.Login, [typed, once](int) {
        QObject::disconnect(*once);
        for (const auto& [edit, text] : typed) {
            // Edits that are gone, or that already show the typed text after reloading, are left
            // untouched.
            if (!edit || edit->text() == text)
                continue;
            edit->setText(text);
            edit->setModified(true);
            // setText does not emit textEdited, so the signal is emitted by hand to make the page
            // react as it would to typing.
            emit edit->textEdited(text);
        }
    });
}

bool MainWindowHost::inStandby() const {
    return !form_.ServerConnected;
}

int MainWindowHost::startPageTag() const {
    return form_.startPageIndex();
}

void MainWindowHost::setStartPageTag(int page) {
    form_.setStartPageIndex(page);
}

void MainWindowHost::showStandbyPanel(const QString& text) {
    standbyLabel_->setText(text);
    // The panel is centred on the form; for example, a 1000×700 form and a 420×120 panel give a
    // position of (290, 290).
    standbyPanel_->move((form_.width() - standbyPanel_->width()) / 2,
                        (form_.height() - standbyPanel_->height()) / 2);
    standbyPanel_->show();
    standbyPanel_->raise();
}

void MainWindowHost::hideStandbyPanel() {
    standbyPanel_->hide();
}

void MainWindowHost::GreyLoginImage() {
    LoginPage& page = *form_.loginPage();
    const QPixmap picture = page.loginPicture();
    // Nothing is greyed when no login picture is set.
    if (!picture.isNull())
        page.setLoginPicture(QPixmap::fromImage(picture::greyImage(picture.toImage())));
}

void MainWindowHost::loadLoginImage() {
    if (loadLoginPicture_)
        loadLoginPicture_();
}

bool MainWindowHost::loginButtonEnabled() const {
    return !form_.loginPage()->loggedIn();
}

void MainWindowHost::logOut() {
    form_.logInAgain();
}

void MainWindowHost::restoreCommandButtons() {
    // The quick toolbar's actions are matched by their text; only those labelled 保存 and 删除 are
    // re-enabled.
    for (QAction* action : form_.quickToolBar()->actions())
        if (action->text() == QStringLiteral("保存") || action->text() == QStringLiteral("删除"))
            action->setEnabled(true);
}

} // namespace picture
