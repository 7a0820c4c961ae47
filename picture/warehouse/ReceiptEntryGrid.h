// 配件仓库 (the entry grid of receipts and returns).
#pragma once

#include <QTableWidget>
#include <functional>

#include "picture/warehouse/ReceiptBooking.h"

namespace picture {

// The entry grid of receipts and returns (StringGrid2): one title row, seven columns (part code,
// colour, unit, unit price, quantity, specification, amount), at least one data row. Data rows
// count from 1 as the grid rows of the receipt's messages do.
class ReceiptEntryGrid : public QTableWidget {
    Q_OBJECT
public:
    enum Column { Code = 0, Colour, Unit, Price, Quantity, Specification, Amount, ColumnCount };
    // Past this many data rows the grid asks for the receipt to be split.
    static constexpr int AdvisedRows = 120;

    explicit ReceiptEntryGrid(QWidget* parent = nullptr);

    QString cell(int gridRow, int column) const;
    void setCell(int gridRow, int column, const QString& text);
    int dataRows() const { return rowCount(); }
    int currentGridRow() const { return currentRow() + 1; }
    void focusCell(int gridRow, int column);

    QList<picture::ReceiptLine> lines() const;
    // "配件编号", or while rows are entered "配件编号(" + rows + "）".
    void showTitles(bool counting);
    void addEmptyRow();
    // Leaves one empty data row.
    void clearRows();
    // Takes booked rows out of the grid; the first data row is emptied rather than removed.
    void removeRows(const QList<int>& gridRows);
    // Removes the data rows without a code when there is more than one; one row stays.
    void removeEmptyRows();
    // Enter in a cell: price moves on to quantity; quantity fills the amount and goes to the
    // next row's code, adding a row after the last.
    void enterInCell(int gridRow, int column);

    // The colours offered by the colour cell's drop-down for a row's part.
    void setColourSource(std::function<QStringList(int gridRow)> source) {
        colourSource_ = std::move(source);
    }
    QStringList coloursFor(int gridRow) const {
        return colourSource_ ? colourSource_(gridRow) : QStringList();
    }

signals:
    void notice(const QString& text);
    // Text typed into a code cell, already in upper case.
    void codeEdited(int gridRow, const QString& text);
    // Down arrow while a code cell is edited: the part list may take the focus.
    void downFromCode();
    // Enter in a code cell: the part list's selected item may be taken.
    void codeEntered(int gridRow);
    // A colour picked from the colour cell's drop-down (already written into the cell).
    void colourChosen(int gridRow, const QString& colour);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool focusLeftGrid() const;
    // The row's amount: price times quantity, empty while either is not a number.
    void updateAmount(int gridRow);

    std::function<QStringList(int gridRow)> colourSource_;
    bool counting_ = false;
};

} // namespace picture
