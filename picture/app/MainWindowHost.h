#pragma once

#include <functional>

#include "picture/app/IdleStandby.h"
#include "picture/common/ErrorHandler.h"

class QGroupBox;
class QLabel;

namespace picture {

class CatalogueMainWindow;

// The main window and its data module as the idle check and the error handler use them: the
// connections, the shown page, the standby panel (GroupBox13) and the login picture.
class MainWindowHost : public picture::StandbyHost, public picture::ErrorHost {
public:
    // loadLoginPicture puts a new random login picture in place (the main window's own routine).
    MainWindowHost(CatalogueMainWindow& form, std::function<void()> loadLoginPicture);

    // The main database alone, as the login needs it in remote server mode.
    void connectMainDatabase();

    bool RemoteServerMode() const override;
    bool ServerConnected() const override;
    void setServerConnected(bool connected) override;
    void disconnectDatabases() override;
    // Both databases, as after a standby or a lost connection; a failure leaves both closed.
    void connectDatabases() override;
    bool mainDatabaseOpen() const override;
    bool inStandby() const override;
    void abandonConnections() override;

    int currentPage() const override;
    void showPage(int index) override;
    void returnToPage(int index) override;
    int startPageTag() const override;
    void setStartPageTag(int page) override;
    void showStandbyPanel(const QString& text) override;
    void hideStandbyPanel() override;
    void GreyLoginImage() override;
    void loadLoginImage() override;
    bool loginButtonEnabled() const override;
    void logOut() override;
    void restoreCommandButtons() override;

private:
    QGroupBox* standbyPanel_;
    QLabel* standbyLabel_;
    CatalogueMainWindow& form_;
    std::function<void()> loadLoginPicture_;
};

} // namespace picture
