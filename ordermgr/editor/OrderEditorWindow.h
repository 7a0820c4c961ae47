// 订单编辑器 (the order editor).
#pragma once

#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "ordermgr/editor/EditorLookups.h"
#include "ordermgr/editor/OrderDocument.h"
#include "ordermgr/editor/OrderEditorSheet.h"
#include "ordermgr/report/PictureFile.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace grid {
class OrderLinesGrid;
}

namespace ordermgr {

class OrderDataModule;

// The lookups' price sources over the session's dictionaries.
EditorPriceSources editorPriceSources(OrderDataModule& data);
// The print documents' sources over the session: the main transaction, the user, the company
// information and the picture files.
OrderDocumentSources orderDocumentSources(OrderDataModule& data);
// The user holds the right 打印 on 订单录入.
bool mayPrintOrders(const OrderDataModule& data);

// The order editor "订单编辑器": the lines of one order on the grid linesGrid_, the edit box
// of the current cell, the tool buttons 保存 .. 插入行 and the buttons "更改行列次序" and "关闭". What
// the commands do is the OrderEditorSheet's; this window shows its grid and hands it the clicks,
// keys and answers. It answers WM_ORDER_EDITOR_QUERY for the main window.
class OrderEditorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr qintptr HoldsOrderQuery = 16;
    static constexpr qintptr SaveBeforeExitQuery = 32;
    // A re-login: the editor closes, dropping what is unsaved (its user was asked before).
    static constexpr qintptr DiscardQuery = 64;

    // setUpColumns: the columns (cols.ini), the captions, one empty line.
    explicit OrderEditorWindow(OrderDataModule& data, QWidget* parent = nullptr);
    ~OrderEditorWindow() override;

    void SetOrderId(const QString& orderId);
    QString orderId() const { return sheet_->orderId(); }
    // Query mode (read-only): the lines of every order that match.
    void setQuery(std::optional<OrderLineQuery> query);
    void setEditable(bool editable);
    bool editable() const { return sheet_->editable(); }
    // The main window's settings the editor follows: parts mode (重定位到配件库), and the personal
    // settings 显示金额 and 显示图片, which the editor's boxes change through settingsChanged.
    void setMainSettings(bool partsMode, bool showAmounts, bool showPictures);
    std::function<void(bool showAmounts, bool showPictures)> settingsChanged;
    // A docked editor hides its dock when it closes.
    void setDockClosed(std::function<void()> closed) { dockClosed_ = std::move(closed); }

    // Shows the order's lines (also the reload of a docked editor).
    void showOrder();
    // The lines are about to give way to another order's, or to be read again: unsaved lines are
    // asked for as at a re-login (save / drop / cancel). False when they stay.
    bool mayLeaveOrder();
    bool SaveOrder();
    qintptr WMOrderEditorQuery(qintptr wParam, const QVariant& lParam);
    // WM_RELOAD_LINE_PICTURE (wParam 16) from the picture viewer; lParam {"line", "file"}: the
    // line's picture emptied and loaded from the file.
    qintptr WMReloadLinePicture(qintptr wParam, const QVariant& lParam);
    // A grid with unsaved changes written to a .jod file in the folder; its path, or empty when
    // nothing waited or the file could not be written.
    QString keepUnsavedGrid(const QString& folder);

    OrderEditorSheet& sheet() const { return *sheet_; }
    bool saveEnabled() const { return sheet_->saveEnabled(); }

    // The commands of the tool buttons.
    void saveCommand();         // 保存
    void deleteOrder();         // 删除
    void loadFromFile();        // 载入
    void saveToFile();          // 另存
    void addLines();            // 增加行
    void insertLines();         // 插入行
    void closeEditor();         // 关闭
    void changeColumnOrder();   // 更改行列次序
    void smartFill();           // 智能填充
    void findText();            // 查找……
    void replaceText();         // 替换……
    void showTotalToggled();    // 显示总金额
    void showPicturesToggled(); // 同时显示图片
    void showStockToggled();    // 显示库存
    // Bulk changes, set prices, undo, history and the clipboard of cells.
    void bulkChange();                   // 批量修改 (and 修改选中部分)
    void setPrices(const QString& name); // the set-price items of bulkChangeMenu_ (N32 .. N30)
    void undo();                         // 上一步
    void openHistory();                  // 历史……
    void copyCells();
    void cutCells();
    void pasteCells();

    // The product list (tag 2) or the set-code list (tag 1) floating over the grid; 0 when closed.
    int listTag() const;
    // The product list is asked this long after the last key typed in the code column.
    static constexpr int ProductListDelayMs = 200;
    // The BOM shortage text of the current line.
    QString BomShortageHint();
    EditorLookups& lookups() const { return *lookups_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addTool(const char* name, const QString& caption, const QKeySequence& key,
                     void (OrderEditorWindow::*handler)());
    void setUpColumns();
    bool mayClose();
    void clearAfterClosing();
    void showCurrentCell();
    void cellTextEdited();
    void updateButtons();
    void fillUnitDropDown();
    void addCustomPrintMenus();
    void notBuilt();
    void buildBulkChangeMenu();
    void runBulkChange(const QString& text);
    // After a command changed cells: the edit box, the total and the buttons follow the grid.
    void gridChanged();
    void showHistory();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The grid's events.
    bool mayEditInPlace(int column, int row) const;
    void gridCellSelected();
    void gridKeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void gridKeyPress(QChar& key);
    void gridKeyUp(int key);
    void gridMouseDown(int column, int row);
    void gridCellDoubleClicked(int column, int row);
    void gridEditTextSet(int column, int row);
    // The edit box's events; true when the key was handled.
    bool cellEditKeyPress(QKeyEvent* event);
    bool cellEditKeyDown(QKeyEvent* event);
    void cellEditEntered();

    void goToLine(int line, int column);
    // From the row's line to the next one's first row, appending a line when the row is among the
    // last six rows of the grid (or at its end when atEndOnly).
    void nextLine(int row, int column, bool atEndOnly);
    void closeList();
    void placeList();
    void scheduleProductList();
    void showProductList();
    void showSetCodeList();
    void pickFromList();
    void pickProduct(const QString& entry);
    void pickSetCodes();
    void loadLinePicture(int row);
    void loadLinePictureOf(int row, const QString& code);
    void fillDeferredPictures();
    void loadDeferredPicture(int row);
    void endDeferredPictures();
    void showTotal();
    void showStock();
    bool firstRow(int row) const { return row >= 1 && row % OrderEditorSheet::RowsPerLine == 1; }

    OrderDataModule& data_;
    std::unique_ptr<OrderLineStore> store_;
    std::unique_ptr<OrderEditorSheet> sheet_;
    std::function<void()> dockClosed_;
    QToolBar* toolBar_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* loadAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* smartFillAction_ = nullptr;
    QAction* addLineAction_ = nullptr;
    QAction* insertLineAction_ = nullptr;
    QAction* bulkChangeAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QComboBox* frozenColumnsBox_ = nullptr;
    QGroupBox* detailsBox_ = nullptr;
    grid::OrderLinesGrid* linesGrid_ = nullptr;
    QPlainTextEdit* cellEdit_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* replaceAction_ = nullptr;
    QCheckBox* showTotalCheck_ = nullptr;
    QCheckBox* showPicturesCheck_ = nullptr;
    QCheckBox* showStockCheck_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QListWidget* lookupList_ = nullptr;
    QMenu* bulkChangeMenu_ = nullptr;
    QAction* undoItem_ = nullptr;
    QListWidget* historyList_ = nullptr;
    std::unique_ptr<EditorLookups> lookups_;
    QTimer productListTimer_;
    QTimer pictureTimer_;
    QList<int> deferredPictures_;
    // While the lines of an opened order get their pictures: the folders, found once, and each
    // file's picture, read once however many lines show it.
    std::unique_ptr<PictureLookup> deferredLookup_;
    QHash<QString, QImage> deferredImages_;
    bool deferPictures_ = false;
    bool showingCell_ = false;
    bool closing_ = false;
};

} // namespace ordermgr
