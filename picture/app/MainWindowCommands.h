#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

#include "app/WorkArea.h"
#include "commands/CommandRouter.h"
#include "login/UserRights.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;

namespace grid {
class DataGrid;
}

namespace picture {

class CatalogueMainWindow;

// The generic commands of the main window: the menu items, keys, toolbar buttons and context
// menu PopupMenu1 of new, copy and new, save, delete, delete all, preview, print and search,
// routed by the work area and sub-area (CommandRouter) to the routines the pages register; the
// status bar's work area panel; grid print and preview; the view level; and a few small
// handlers of the pages that belong to the routing.
class MainWindowCommands : public QObject {
    Q_OBJECT
public:
    // rights: the logged-in user's rights. notice: where results and refusals go (the notice box
    // when empty).
    MainWindowCommands(CatalogueMainWindow& form, std::function<picture::UserRights()> rights,
                       std::function<void(const QString&)> notice = {});
    ~MainWindowCommands() override;

    void N16Click();         // new
    void N25Click();         // copy and new
    void N22Click();         // save
    void N18Click();         // delete current
    void N19Click();         // delete all
    void N20Click();         // preview
    void N21Click();         // print
    void ToolButton7Click(); // search
    void N111Click();        // set view level
    void PopupMenu1Popup();
    // The main window sees keys first; true when the key is consumed (never, as the keys go on).
    bool FormKeyDown(QKeyEvent* event);
    // Unbinds every data grid of the main window; each page's activation binds its own again.
    void DetachGrids();
    // Previews or prints the grid as it is shown.
    void yulangongneng(grid::DataGrid* grid, bool preview);

    void N80Click();
    void N34Click();
    // The supplier choice "company ^ code" gives the code field its code.
    void ComboBox28Select(const QComboBox* choice, QLineEdit* code);
    // The supplier's e-mail and web address, opened by the suppliers page.
    void Label109Click();
    void Label112Click();

    // The code of a supplier choice: the text from the second character after "^" (empty when
    // there is no "^").
    static QString supplierCodeOfEntry(const QString& entry);

    int WorkSubArea() const;
    // The grid that preview and print take for the sub-area; by default the page's grid of that
    // name (DBGridEh7, DBGridEh8, ...).
    void setGrid(int workArea, int subArea, grid::DataGrid* grid);
    grid::DataGrid* gridOf(int workArea, int subArea) const;

    picture::WorkArea Areas;
    picture::CommandRouter Router;
    // Routines of other parts of the program, not built here when empty.
    std::function<void()> SaveProductPictureWithText; // N34

    // An entry of the menus that says "not built" until a page gives it its routine.
    void setEntryRoutine(QAction* entry, std::function<void()> routine);
    // Runs an entry's routine as choosing it does, for a button that stands for the entry (shown
    // or not in the menu at the time).
    void runEntryOf(QAction* entry) { runEntry(entry); }
    // "刷新": the page gate of the shown page runs again, with the page's activation.
    void N114Click();

    QMenu* PopupMenu1;
    QAction *N16, *N25, *N22, *N18, *N19, *N20, *N60, *N56, *N111, *N80, *N34;
    // The other entries of PopupMenu1; an entry with a submenu gets it from the page that owns it.
    QAction *ViewBom, *N54, *LatestPrice, *StockReports, *StockTools, *LabelPrinter, *ShowLists, *ItemInStock,
        *Receipts, *N102, *Share, *StockTaking, *ClassSummary, *PeriodSummary, *RecalcPrices, *BOM2,
        *PrintBom;
    QList<QAction*> PartStatistics, SampleStatistics, HiddenEntries;
    // The main menu: "操作", "图片", "搜索", "刷新", and the database connection by hand.
    QAction *N98, *N99, *N118, *N114, *N10 = nullptr, *N11 = nullptr;
    QAction* ToolButton3; // the toolbar's save button
    QLabel* StatusBarPanel2;
    // Lists of other pages the arrow keys respect (may stay null).
    QPointer<QWidget> ListBox4, ListBox5;

signals:
    // A generic command went through the router, with what became of it.
    void commandRun(picture::Command command, picture::CommandRouter::Outcome outcome);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* entry(QMenu* menu, const QString& caption, const QString& objectName);
    void runEntry(QAction* entry);
    bool loggedInOrWarn();
    picture::CommandRouter::Outcome runCommand(picture::Command command);
    void notice(const QString& text);
    void registerOwnRoutines();
    void showPageAgain(int activationCode);
    QStringList listColumn(grid::DataGrid* grid, const QString& field) const;
    bool askTwice(const QString& first);

    CatalogueMainWindow& form_;
    std::function<picture::UserRights()> rights_;
    std::function<void(const QString&)> notice_;
    QHash<int, QPointer<grid::DataGrid>> grids_;
    QHash<QAction*, std::function<void()>> entryRoutines_;
};

} // namespace picture
