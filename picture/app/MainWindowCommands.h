#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

#include "picture/app/WorkArea.h"
#include "picture/commands/CommandRouter.h"
#include "picture/core/UserRights.h"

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
// menu ContextMenu of new, copy and new, save, delete, delete all, preview, print and search,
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

    void newRecord();     // new
    void copyAsNew();     // copy and new
    void saveRecord();    // save
    void deleteCurrent(); // delete current
    void deleteAll();     // delete all
    void preview();       // preview
    void print();         // print
    void search();        // search
    void setViewLevel();  // set view level
    void prepareContextMenu();
    // The main window sees keys first; true when the key is consumed (never, as the keys go on).
    bool windowKeyDown(QKeyEvent* event);
    // Unbinds every data grid of the main window; each page's activation binds its own again.
    void DetachGrids();
    // Previews or prints the grid as it is shown.
    void previewOrPrint(grid::DataGrid* grid, bool preview);

    void showAllParts();
    void saveAsWhole();
    // The supplier choice "company ^ code" gives the code field its code.
    void supplierChosen(const QComboBox* choice, QLineEdit* code);
    // The supplier's e-mail and web address, opened by the suppliers page.
    void mailSupplier();
    void openSupplierWebSite();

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
    std::function<void()> SaveProductPictureWithText; // SaveAsWholeEntry

    // An entry of the menus that says "not built" until a page gives it its routine.
    void setEntryRoutine(QAction* entry, std::function<void()> routine);
    // Runs an entry's routine as choosing it does, for a button that stands for the entry (shown
    // or not in the menu at the time).
    void runEntryOf(QAction* entry) { runEntry(entry); }
    // "刷新": the page gate of the shown page runs again, with the page's activation.
    void refresh();

    // The entries the features give their routines or submenus to; the generic commands' own
    // entries are private.
    QMenu* ContextMenu;
    QAction *ShowAllPartsEntry, *SaveAsWholeEntry;
    // The other entries of ContextMenu; an entry with a submenu gets it from the page that owns it.
    QAction *ViewBom, *AdjustParts, *LatestPrice, *StockReports, *StockTools, *LabelPrinter, *ShowLists,
        *ItemInStock, *Receipts, *ChangeCode, *Share, *StockTaking, *ClassSummary, *PeriodSummary,
        *RecalcPrices, *CalculateBom, *PrintBom;
    QList<QAction*> PartStatistics, SampleStatistics;
    // The main menu's "图片".
    QAction* PicturesEntry;
    QAction* SaveButton; // the toolbar's save button
    // The type-ahead list of the lookup boxes, which the arrow keys respect (may stay null).
    QPointer<QWidget> TypeAheadList;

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
    // The rows of the grid's list as read (column → value), for the commands on the rows listed.
    QList<QVariantMap> listRows(grid::DataGrid* grid) const;
    // Runs a delete of listed rows; a row changed or deleted elsewhere since is named, nothing is
    // deleted, and the list is read again (readAgain) where the user asks or the row is gone. False
    // then.
    bool deleteListed(const std::function<void()>& work, const std::function<void()>& readAgain);
    bool askTwice(const QString& first);

    QAction *newEntry_, *copyAsNewEntry_, *saveEntry_, *deleteCurrentEntry_, *deleteAllEntry_, *previewEntry_,
        *previewOtherEntry_, *printOtherEntry_, *setViewEntry_;
    QList<QAction*> hiddenEntries_;
    // The main menu: "操作", "搜索", "刷新", and the database connection by hand.
    QAction *operationsEntry_, *searchEntry_, *refreshEntry_, *connectEntry_ = nullptr,
                                                              *disconnectEntry_ = nullptr;
    QLabel* statusPanel_;
    // The stock code list of another page, which the arrow keys respect (may stay null).
    QPointer<QWidget> stockCodeList_;

    CatalogueMainWindow& form_;
    std::function<picture::UserRights()> rights_;
    std::function<void(const QString&)> notice_;
    QHash<int, QPointer<grid::DataGrid>> grids_;
    QHash<QAction*, std::function<void()>> entryRoutines_;
};

} // namespace picture
