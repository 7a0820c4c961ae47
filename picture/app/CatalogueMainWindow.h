// Omrane 6.1.1 (the catalogue's main window).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "GatedPageControl.h"
#include "BoxPrompts.h"
#include "picture/core/ConnectionSettings.h"
#include "picture/core/PageTable.h"

class QAction;
class QTabWidget;
class QTimer;
class QToolBar;

namespace picture {

class LoginPage;
class MainWindowLogin;
class PartsPage;
class ProductsPage;
class SuppliersPage;
class WarehousePage;
class SettingsLoader;
class SettingsPage;
class NoticeBox;
class CatalogueDataModule;
class StartupSplash;
class MainWindowCommands;

// The main window of the catalogue program: the six pages, the floating toolbar, the timers,
// and the start and end of the program's work with the databases.
class CatalogueMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window (build), then the notice box and the data module, showing each
    // step on the splash (which may be null).
    static std::unique_ptr<CatalogueMainWindow> create(StartupSplash* splash);
    ~CatalogueMainWindow() override;

    // Connects the databases and loads what the login page needs. False when the program must
    // end: the failure has been reported and the set-up tool started.
    bool startUp();
    // The exit question; true when the user agreed, after cols1.dat has been written.
    bool confirmClose();
    void finishClose();
    // Ends the program without the exit question (commands that start another program, the
    // version gate, a lost connection).
    void closeWithoutQuestion();

    void showQuickToolBar();
    void showScrolledRecord();
    // A command ends the wait for the record the product or parts list stopped on: the command
    // acts on the record shown, and what it shows (a copy's new code, a new record) stays.
    void dropPendingRecord();
    void checkIdle();
    // Restarts the pause after which the record a list stopped on is shown.
    void restartRecordDisplay();

    // Set-up steps of the start, each handed to the page or loader that owns it.
    bool loadAtStartup();
    void showProductRecord();
    void showPartRecord();
    void showSupplierRecord();
    // Gives the parts and suppliers pages the database object, settings and user.
    void attachMaterialPages();
    // The record display follows the scrolling of the lists.
    void connectRecordDisplay();
    bool variantBoxEvent(QEvent* event);

    // Login page handlers.
    void logIn();
    void passwordEntered();
    void userChosen();
    void logInAgain();
    void exitFromLoginPage();
    void changeOwnPassword();
    void cancelPasswordChange();

    // The start page after a login (a page index, 0 for none), kept with the login list.
    int startPageIndex() const;
    void setStartPageIndex(int index);

    QString AppFolder;
    ConnectionSettings Connection;
    bool RemoteServerMode = false;
    bool ServerConnected = false;
    QString FirmName;
    QString LoginName;
    QString ApplicationTitle = QStringLiteral("Omrane");
    int ToolbarTop = 330;
    int ToolbarLeft = 760;
    // Record display after scrolling: pages clear the flag while they reload a list.
    bool RecordDisplayEnabled = true;
    int ScrollTicks = 0;
    // The work area in view (the page table's work area of the page); decides what the record
    // display shows.
    int WorkArea = workAreaOf(Page::Login);
    // Problems found in the workstation files at start, reported once the window is up.
    QStringList StartupProblems;

    // The page control with its six pages, and the floating toolbar.
    ui::GatedPageControl* pageControl() const { return pageControl_; }
    LoginPage* loginPage() const { return loginPage_; }
    PartsPage* partsPage() const { return partsPage_; }
    ProductsPage* productsPage() const { return productsPage_; }
    SuppliersPage* suppliersPage() const { return suppliersPage_; }
    WarehousePage* warehousePage() const { return warehousePage_; }
    SettingsPage* settingsPage() const { return settingsPage_; }
    QToolBar* quickToolBar() const { return quickToolBar_; }

    // The boxes through which the window-free logic (login, settings load) asks the user.
    userprompts::BoxPrompts Prompts;
    NoticeBox* noticeBox = nullptr;
    CatalogueDataModule* data = nullptr;
    // The login side: login page, page gates, standby and the error handler's reconnect.
    MainWindowLogin* Login = nullptr;
    // The settings, lookup lists, coefficients and rates loaded at start.
    SettingsLoader* Settings = nullptr;
    // The generic commands with their menu items, keys, toolbar buttons and context menu.
    MainWindowCommands* Commands = nullptr;

signals:
    // The record display ran for the work area (after the debounce).
    void currentRecordShown(int workArea);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CatalogueMainWindow(StartupSplash* splash);
    void build();
    void step(const QString& text);
    void loadWarehouseLayout();
    void applyCols1();
    void writeCols1();
    void loadLoginPicture();
    void startSetupTool();
    void reportStartupProblems();

    ui::GatedPageControl* pageControl_;
    LoginPage* loginPage_;
    PartsPage* partsPage_;
    ProductsPage* productsPage_;
    SuppliersPage* suppliersPage_;
    WarehousePage* warehousePage_;
    SettingsPage* settingsPage_;
    QToolBar* quickToolBar_;
    QAction* showQuickToolBarAction_;
    QTimer* recordDisplayTimer_; // 100 ms record display after scrolling
    QTimer* idleTimer_;          // 2 s idle check
    QPointer<StartupSplash> splash_;
    QString settingsError_;
    bool closingWithoutQuestion_ = false;
};

} // namespace picture
