// 订单编辑器 (what the editor does with its lines, without widgets).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "CellSheet.h"
#include "ordermgr/core/EditorColumns.h"
#include "ordermgr/editor/OrderLineStore.h"

namespace grid {
class StringGridModel;
}

namespace ordermgr {

// What the order editor does with its grid, without widgets: the lines of one order on the
// cells of the editor's grid (five grid rows a line, data in the first), loading, the change
// markers, validation and saving, deleting, clearing, adding and inserting lines, the undo stack
// that clearing fills and the history list.
class OrderEditorSheet {
public:
    static constexpr int RowsPerLine = EditorColumns::RowsPerLine;
    static constexpr int QueryLineLimit = 150;
    static constexpr int DescriptionBytes = 1024;
    static inline const QString NewMarker = QStringLiteral("new");
    static inline const QString UndoTerm = QStringLiteral("$term");

    // ValidateOrderLines.
    enum Validation {
        Valid = 0,
        EmptyCode = 1,
        BadQuantity = 2,
        NoUnit = 3,
        BadPrice = 4,
        LongDescription = 5,
        Unchanged = 6,
        RepeatedCode = 7,
    };

    // The rights of the user on 订单录入 that the editor asks.
    struct Rights {
        bool enter = false;  // 录入: sees and writes prices
        bool modify = false; // 修改
        bool remove = false; // 删除
    };

    OrderEditorSheet(grid::StringGridModel& cells, OrderLineStore& store, const EditorColumns& columns);

    const EditorColumns& columns() const { return columns_; }
    grid::StringGridModel& cells() const { return cells_; }

    // SetOrderId: the number kept right-trimmed.
    void SetOrderId(const QString& orderId);
    QString orderId() const { return orderId_; }
    // Query mode: the lines of every order that match; the editor is read-only then.
    void setQuery(std::optional<OrderLineQuery> query) { query_ = std::move(query); }
    bool queryMode() const { return query_.has_value(); }
    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_ && !queryMode(); }
    void setRights(const Rights& rights) { rights_ = rights; }
    // Parts mode: the third and the set-code columns are captioned 颜色要求 and 电镀.
    void setPartsMode(bool on);
    bool partsMode() const { return partsMode_; }
    const Rights& rights() const { return rights_; }

    // 保存 enabled: something waits to be saved.
    bool saveEnabled() const { return saveEnabled_; }
    void setSaveEnabled(bool enabled);
    // Told whenever 保存 is enabled or disabled.
    std::function<void()> saveStateChanged;
    // Makes a row current (a refused validation points at its row).
    std::function<void(int row)> makeCurrent;
    // Loads the line picture of a line's first row (line pictures come with their own feature).
    std::function<void(int row)> loadLinePicture;

    // The header captions and one empty line (rows 1 .. 5, unnumbered).
    void resetGrid();
    int lineCount() const;
    static int firstRowOfLine(int line) { return EditorColumns::firstRowOfLine(line); }
    static int CurrentEditorLine(int row) { return EditorColumns::lineOfRow(row); }

    void LoadOrderLines();
    int ValidateOrderLines();
    // 保存: validation, then the lines written; false when nothing was saved (the reason told).
    bool SaveOrder();
    // The lines written in one unit of work; throws db::Error with nothing written.
    void SaveOrderLines();

    // A change of a line is about to be made in this row.
    void MarkLineChanged(int row);
    // A cell changed by the user: the line marked, 保存 enabled.
    void editCell(int column, int row, const QString& text);

    // The cell's old text pushed on the undo stack ("column,row:text").
    void pushUndo(int column, int row);
    // The unit of the line above the row's line; "Pcs." on the first line.
    QString UnitOfPreviousLine(int row) const;

    // A catalogue price for a typed code: the price text or "编号不存在", and the code priced.
    struct FoundPrice {
        QString text;
        QString foundCode;
    };
    // 智能填充: for every line with a code, an empty quantity becomes 1, an empty unit the unit of the
    // line above, and an empty third column gets "编号过短" (a code of one character), "编号不存在",
    // or the catalogue price goes into an empty price cell. The lines filled are marked changed and
    // their old texts pushed as one undo group. Returns the rows priced with the code found.
    std::vector<std::pair<int, QString>> SmartFill(const std::function<FoundPrice(const QString&)>& price);
    // The order total: round(quantity × price × 10000) summed over the lines holding both,
    // divided by 10000 at the end.
    double OrderTotal() const;
    // The sum of all quantity cells that hold a number.
    double TotalQuantity() const;

    // The stored row of the line goes at the next save; the line is cleared now.
    void DeleteEditorLine(int row);
    void ClearEditorLine(int row);
    void AddEditorLine();
    void InsertEditorLine(int row);
    void RenumberEditorLines();
    // After a .JOD file was loaded: every line is new, except the first line of each stored code;
    // stored lines the file does not hold go at the next save.
    void MarkLoadedLines();

    // The codes whose stored lines the next save deletes.
    const QStringList& pendingRemovals() const { return pendingRemovals_; }
    QStringList& undoStack() { return undoStack_; }
    QStringList& history() { return history_; }

    // The order number as a plain file name: "/", "\" and the like written as %XX.
    static QString plainFileName(const QString& orderId);
    // The history file of an order under the folder's chat: the order number as a plain file
    // name, so that no number leads out of chat.
    static QString historyFile(const QString& programFolder, const QString& orderId);
    void loadHistory(const QString& programFolder);
    // Writes a history that is not empty; false when it could not be written.
    bool saveHistory(const QString& programFolder, QString* error = nullptr) const;

private:
    void mergeLine(int firstRow);
    grid::CellSheet emptySheet(int lines) const;
    void fillEmptySheet(grid::CellSheet& sheet, int lines) const;
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    int validateRow(int row, bool& deleteAll);

    // The order the grid shows and its change count when it was read, which the save hands back.
    struct ShownOrder {
        QString order;
        std::optional<int> changeCount;
    };

    grid::StringGridModel& cells_;
    OrderLineStore& store_;
    std::optional<ShownOrder> shown_;
    EditorColumns columns_;
    QString orderId_;
    std::optional<OrderLineQuery> query_;
    Rights rights_;
    bool editable_ = false;
    bool partsMode_ = false;
    bool saveEnabled_ = false;
    QStringList pendingRemovals_;
    QStringList undoStack_;
    QStringList history_;
    // The sheet an order's lines are laid out in before they go to the grid at once; kept, empty,
    // so that its storage serves every load.
    grid::CellSheet loadSheet_;
};

} // namespace ordermgr
