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

    void N9Click();   // about (sorvanedll)
    void N12Click();  // database settings (sorvanedll)
    void N30Click();  // start the order program
    void N43Click();  // start the order program and end this one
    void N76Click();  // online update
    void N48Click();  // fault report
    void N53Click();  // leave a message (fault report, with the hourglass)
    void N8Click();   // help
    void N27Click();  // calendar
    void N68Click();  // calculator
    void N67Click();  // what the tools menu is
    void N170Click(); // store the report templates on the server
    void N171Click(); // restore the report templates from the server
    void SQL1Click(); // typed SQL

    ReportModules& modules() { return *modules_; }

    QMenu* FileMenu;
    QMenu* ToolsMenu;
    QMenu* HelpMenu;

private:
    QAction* add(QMenu* menu, const QString& caption, const char* objectName, void (ReportMenus::*handler)());
    void addModuleEntries();
    QString shownStockValue(const char* field) const;
    bool mayChangeSystem();
    void notice(const QString& text);
    void startOrderProgram(bool endThisOne);

    CatalogueMainWindow& form_;
    ReportModules* modules_;
};

} // namespace picture
