#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "editor/OrderEditorSheet.h"

class QAction;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace grid {
class OrderLinesGrid;
}

namespace ordermgr {

class TDataModule7;

// The order editor "订单编辑器": the lines of one order on the grid AdvStringGrid1, the edit box
// of the current cell, the tool buttons 保存 .. 插入行 and the buttons "更改行列次序" and "关闭". What
// the commands do is the OrderEditorSheet's; this window shows its grid and hands it the clicks,
// keys and answers. It answers WM_ORDER_EDITOR_QUERY for the main window.
class TFOrm4 : public QWidget {
    Q_OBJECT
public:
    static constexpr qintptr HoldsOrderQuery = 16;
    static constexpr qintptr SaveBeforeExitQuery = 32;

    // FormCreate: the columns (cols.ini), the captions, one empty line.
    explicit TFOrm4(TDataModule7& data, QWidget* parent = nullptr);
    ~TFOrm4() override;

    void SetOrderId(const QString& orderId);
    QString orderId() const { return sheet_->orderId(); }
    // Query mode (read-only): the lines of every order that match.
    void setQuery(std::optional<OrderLineQuery> query);
    void setEditable(bool editable);
    bool editable() const { return sheet_->editable(); }
    // A docked editor hides its dock when it closes.
    void setDockClosed(std::function<void()> closed) { dockClosed_ = std::move(closed); }

    // Shows the order's lines (also the reload of a docked editor).
    void FormShow();
    bool SaveOrder();
    qintptr WMOrderEditorQuery(qintptr wParam, const QVariant& lParam);
    // A grid with unsaved changes written to a .jod file in the folder; its path, or empty when
    // nothing waited or the file could not be written.
    QString keepUnsavedGrid(const QString& folder);

    OrderEditorSheet& sheet() const { return *sheet_; }
    grid::OrderLinesGrid* grid() const { return AdvStringGrid1; }
    bool saveEnabled() const { return sheet_->saveEnabled(); }

    // The commands of the tool buttons.
    void ToolButton1Click();  // 保存
    void ToolButton2Click();  // 删除
    void ToolButton4Click();  // 载入
    void ToolButton5Click();  // 另存
    void ToolButton12Click(); // 增加行
    void ToolButton13Click(); // 插入行
    void Button1Click();      // 关闭
    void Button2Click();      // 更改行列次序

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addTool(const char* name, const QString& caption, const QKeySequence& key,
                     void (TFOrm4::*handler)());
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void showCurrentCell();
    void Memo1Change();
    void updateButtons();
    void fillUnitDropDown();
    void addCustomPrintMenus();
    void notBuilt();

    TDataModule7& data_;
    std::unique_ptr<OrderLineStore> store_;
    std::unique_ptr<OrderEditorSheet> sheet_;
    std::function<void()> dockClosed_;
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton1 = nullptr;
    QAction* ToolButton2 = nullptr;
    QAction* ToolButton4 = nullptr;
    QAction* ToolButton5 = nullptr;
    QAction* ToolButton8 = nullptr;
    QAction* ToolButton12 = nullptr;
    QAction* ToolButton13 = nullptr;
    QAction* BulkChangeButton = nullptr;
    QAction* PrintButton = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    grid::OrderLinesGrid* AdvStringGrid1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    bool showingCell_ = false;
    bool closing_ = false;
};

} // namespace ordermgr
