#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace picture {

class CatalogueMainWindow;
class ReportModules;

// The entries of the main window that call modules, start programs and keep the office's report
// templates: the submenus of the stock reports in the context menu, the file, tools and help
// menus, and the report template and typed SQL entries of "扩展功能".
class ReportMenus : public QObject {
    Q_OBJECT
public:
    explicit ReportMenus(CatalogueMainWindow& form);
    ~ReportMenus() override;

    void showModuleAbout();            // about (sorvanedll)
    void showModuleDatabaseSettings(); // database settings (sorvanedll)
    void openOrderProgram();           // start the order program
    void switchToOrderProgram();       // start the order program and end this one
    void updateOnline();               // online update
    void reportFault();                // fault report
    void leaveMessage();               // leave a message (fault report, with the hourglass)
    void showHelp();                   // help
    void showCalendar();               // calendar
    void showCalculator();             // calculator
    void explainToolsMenu();           // what the tools menu is
    void storeTemplatesOnServer();     // store the report templates on the server
    void restoreTemplatesFromServer(); // restore the report templates from the server
    void runTypedSql();                // typed SQL

    ReportModules& modules() { return *modules_; }

private:
    QMenu* fileMenu_;
    QMenu* toolsMenu_;
    QMenu* helpMenu_;
    void addModuleEntries();
    QString shownStockValue(const char* field) const;
    bool mayChangeSystem();
    // Starts the program by name; when it is missing or cannot start, says so naming what it is
    // for and where it was looked for.
    bool startNamedProgram(const QString& program, const QString& what);
    void notice(const QString& text);
    void startOrderProgram(bool endThisOne);

    CatalogueMainWindow& form_;
    ReportModules* modules_;
};

} // namespace picture
