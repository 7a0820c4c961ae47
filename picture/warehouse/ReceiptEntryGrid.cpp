/*
 * An entry grid for receipt lines, a QTableWidget whose rows are addressed from 1 (gridRow is the
 * table row plus 1) through cell and setCell. The code column's editor upper-cases what is typed
 * and reports each edit. The colour column's drop-down is filled from coloursFor and reports each
 * pick. Enter in a cell, whether from keyPressEvent outside editing or from closeEditor after a
 * commit, goes to enterInCell, which moves from price to quantity and from quantity to the next
 * row's code, adding a row at the end. The amount follows price and quantity through itemChanged.
 * Empty rows go when the focus leaves the grid, and counting_ decides whether the code title shows
 * the row count.
 */
#include "picture/warehouse/ReceiptEntryGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>

#include "DisplayFormat.h"
#include "FieldNumbers.h"

namespace picture {

namespace {

// The code column's editor: letters go in as upper case, and each change is told to the page
// for its part list.
class CodeDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the delegate lives as long as the grid does.
    explicit CodeDelegate(ReceiptEntryGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        // The row is captured when the editor is made, already counted from 1.
        const int gridRow = index.row() + 1;
        QObject::connect(editor, &QLineEdit::textEdited, editor,
                         [this, editor, gridRow](const QString& text) {
                             const QString upper = text.toUpper();
                             // Text is reset only when the case changed; setText puts the cursor
                             // at the end, so it is put back. setText does not emit textEdited, so
                             // this does not loop.
                             if (upper != text) {
                                 const int cursor = editor->cursorPosition();
                                 editor->setText(upper);
                                 editor->setCursorPosition(cursor);
                             }
                             emit grid_->codeEdited(gridRow, upper);
                         });
        Q_UNUSED(option);
        return editor;
    }

    // Down arrow while a code is typed hands the focus to the part list.
    bool eventFilter(QObject* object, QEvent* event) override {
        // The Down key is consumed, so the editor never passes it on to the grid's row navigation.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
            emit grid_->downFromCode();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ReceiptEntryGrid* grid_;
};

// The colour cell's drop-down (ComboBox1): the part's own colour and its further colours, the
// cell's text among them; picking one tells the page, which reloads the row's price.
class ColourDelegate : public QStyledItemDelegate {
public:
    explicit ColourDelegate(ReceiptEntryGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QComboBox(parent);
        box->setObjectName("ComboBox1");
        const int gridRow = index.row() + 1;
        // If the cell's text is not among the colours, it is added so findText finds it; an empty
        // cell adds a blank item.
        box->addItems(grid_->coloursFor(gridRow));
        const QString text = index.data().toString();
        if (box->findText(text) < 0)
            box->addItem(text);
        box->setCurrentIndex(box->findText(text));
        // activated comes only from a user pick; the cell is written at once so the page sees the
        // new colour when it handles colourChosen.
        QObject::connect(box, &QComboBox::activated, box, [this, box, gridRow](int item) {
            box->setCurrentIndex(item);
            const QString colour = box->itemText(item);
            grid_->setCell(gridRow, ReceiptEntryGrid::Colour, colour);
            emit grid_->colourChosen(gridRow, colour);
        });
        return box;
    }
    // Left empty, so the combo keeps the selection it was given when it was made.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    ReceiptEntryGrid* grid_;
};

} // namespace

// Starts with one row.
ReceiptEntryGrid::ReceiptEntryGrid(QWidget* parent) : QTableWidget(1, ColumnCount, parent) {
    setObjectName("StringGrid2");
    verticalHeader()->hide();
    setItemDelegateForColumn(Code, new CodeDelegate(this));
    setItemDelegateForColumn(Colour, new ColourDelegate(this));
    // With every trigger, typing in a cell starts editing it.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    showTitles(false);
    // The amount always follows the price and quantity the row shows, whichever of them changed
    // and however (typed, or the price of a part taken again).
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        if (changed->column() == Price || changed->column() == Quantity)
            updateAmount(changed->row() + 1);
    });
    // The title's row count follows rows added and removed while it counts.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), signal, this, [this] {
            if (counting_)
                showTitles(true);
        });
}

// Trace: price "2.5" and quantity "4" give "10.00"; if either is not a number the amount is blank.
// Writing only on a change avoids an itemChanged with nothing new.
void ReceiptEntryGrid::updateAmount(int gridRow) {
    const std::optional<double> price = fieldnumbers::parseNumber(cell(gridRow, Price).trimmed());
    const std::optional<double> quantity = fieldnumbers::parseNumber(cell(gridRow, Quantity).trimmed());
    const QString amount = price && quantity
                               ? displayformat::formatNumber(*price * *quantity, QStringLiteral("0.00"))
                               : QString();
    if (cell(gridRow, Amount) != amount)
        setCell(gridRow, Amount, amount);
}

QString ReceiptEntryGrid::cell(int gridRow, int column) const {
    // A cell never filled has no item and reads as empty.
    const QTableWidgetItem* cellItem = item(gridRow - 1, column);
    return cellItem ? cellItem->text() : QString();
}

void ReceiptEntryGrid::setCell(int gridRow, int column, const QString& text) {
    // Writing an existing item emits itemChanged, so setting a price or quantity recomputes the
    // amount.
    if (QTableWidgetItem* cellItem = item(gridRow - 1, column))
        cellItem->setText(text);
    else
        setItem(gridRow - 1, column, new QTableWidgetItem(text));
}

void ReceiptEntryGrid::focusCell(int gridRow, int column) {
    setCurrentCell(gridRow - 1, column);
    setFocus();
}

// One line for every row up to dataRows(), even rows without a code; code and unit are trimmed,
// colour, price and quantity are kept as typed.
QList<picture::ReceiptLine> ReceiptEntryGrid::lines() const {
    QList<picture::ReceiptLine> result;
    for (int gridRow = 1; gridRow <= dataRows(); ++gridRow) {
        picture::ReceiptLine line;
        line.gridRow = gridRow;
        line.code = cell(gridRow, Code).trimmed();
        line.colour = cell(gridRow, Colour);
        line.unit = cell(gridRow, Unit).trimmed();
        line.price = cell(gridRow, Price);
        line.quantity = cell(gridRow, Quantity);
        result.append(line);
    }
    return result;
}

// With counting on and 3 data rows, the code title reads "配件编号(3）".
void ReceiptEntryGrid::showTitles(bool counting) {
    counting_ = counting;
    const QString code =
        counting ? QStringLiteral("配件编号(%1）").arg(dataRows()) : QStringLiteral("配件编号");
    setHorizontalHeaderLabels({code, QStringLiteral("颜色"), QStringLiteral("单位"), QStringLiteral("单价"),
                               QStringLiteral("数量"), QStringLiteral("规格"), QStringLiteral("小计")});
}

void ReceiptEntryGrid::addEmptyRow() {
    insertRow(rowCount());
}

// Leaves a single empty row and turns the count on.
void ReceiptEntryGrid::clearRows() {
    clearContents();
    setRowCount(1);
    showTitles(true);
}

void ReceiptEntryGrid::removeRows(const QList<int>& gridRows) {
    QList<int> sorted = gridRows;
    // Highest rows first, so a removal never shifts rows still to be removed; e.g. {2,5} removes
    // row 5, then row 2.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (int gridRow : sorted) {
        // The only row left is blanked instead of removed, and the check after the loop keeps at
        // least one row.
        if (gridRow == 1 && dataRows() == 1) {
            for (int column = 0; column < ColumnCount; ++column)
                setCell(1, column, QString());
        } else {
            removeRow(gridRow - 1);
        }
    }
    if (dataRows() == 0)
        setRowCount(1);
}

void ReceiptEntryGrid::removeEmptyRows() {
    // Walks from the last row up and stops when one row is left, so the last remaining row stays
    // even when it is empty.
    for (int gridRow = dataRows(); gridRow >= 1 && dataRows() > 1; --gridRow)
        if (cell(gridRow, Code).trimmed().isEmpty())
            removeRow(gridRow - 1);
}

// A code sends codeEntered, a price moves to the quantity, and an empty quantity only warns. Any
// other column does nothing.
void ReceiptEntryGrid::enterInCell(int gridRow, int column) {
    if (column == Code) {
        emit codeEntered(gridRow);
        return;
    }
    if (column == Price) {
        focusCell(gridRow, Quantity);
        return;
    }
    if (column != Quantity)
        return;
    const QString quantityText = cell(gridRow, Quantity).trimmed();
    if (quantityText.isEmpty()) {
        emit notice(QStringLiteral("请输入一个数量！"));
        return;
    }
    // A filled quantity updates the amount, adds a row when it is the last one, moves to the next
    // code and warns once AdvisedRows rows are reached.
    updateAmount(gridRow);
    if (gridRow == dataRows())
        addEmptyRow();
    focusCell(gridRow + 1, Code);
    showTitles(true);
    if (dataRows() >= AdvisedRows)
        emit notice(QStringLiteral("为了减轻服务器的负担，请分批入库，当前已经有120行了，请先入库吧。"));
}

void ReceiptEntryGrid::keyPressEvent(QKeyEvent* event) {
    // Only outside editing; while editing, the editor's commit arrives in closeEditor, so a single
    // Enter is not handled twice.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        enterInCell(currentRow() + 1, currentColumn());
        return;
    }
    if (event->key() == Qt::Key_Down && currentColumn() == Code) {
        emit downFromCode();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ReceiptEntryGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The cell is read before the base class closes the editor.
    const int row = currentRow();
    const int column = currentColumn();
    QTableWidget::closeEditor(editor, hint);
    // A committed edit, as Enter in the editor gives, acts like Enter in the cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        enterInCell(row + 1, column);
        return;
    }
    // A cell being typed in when the user goes to another control: the grid is left from the
    // editor, which the grid's own focus-out never sees.
    if (focusLeftGrid() && dataRows() > 1)
        removeEmptyRows();
}

bool ReceiptEntryGrid::focusLeftGrid() const {
    // The widget the focus went to; the grid's own focusWidget() would name the grid itself.
    const QWidget* focused = QApplication::focusWidget();
    // No focused widget at all also counts as leaving.
    return !focused || !isAncestorOf(focused);
}

void ReceiptEntryGrid::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    // Skipped while editing, since closeEditor covers that case.
    if (state() != EditingState && focusLeftGrid() && dataRows() > 1)
        removeEmptyRows();
}

} // namespace picture
