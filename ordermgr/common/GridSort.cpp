/*
 * Sorts a string grid's rows by one column. The keys are read first, the row order is then sorted,
 * and the cells are written back from a copy. A cell that is not a number aborts the sort with an
 * error box.
 */
#include "ordermgr/common/GridSort.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "Boxes.h"
#include "Gbk.h"
#include "StringGrid.h"

namespace ordermgr {

namespace {

// Carries the message as a QString, so the Chinese text reaches the box unchanged.
class SortError : public std::runtime_error {
public:
    explicit SortError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// " 12.5 " gives 12.5 and an empty cell gives 0, while "12元" throws and stops the whole sort.
double numberOf(const QString& cell) {
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw SortError(QStringLiteral("“%1”不是有效的数字。").arg(cell));
    return value;
}

} // namespace

bool SortGridByColumn(grid::StringGrid& grid, int column, bool ascending, bool numeric) {
    const int first = grid.fixedRows();
    const int rows = grid.rowCount();
    // An out-of-range column or fewer than two data rows needs no sorting and counts as success.
    if (column < 0 || column >= grid.columnCount() || rows - first < 2)
        return true;
    try {
        // The keys are read first, so a cell that cannot be compared stops the sort before any
        // row has moved.
        QList<int> order;
        QList<QByteArray> texts;
        QList<double> numbers;
        for (int row = first; row < rows; ++row) {
            order << row;
            if (numeric)
                numbers << numberOf(grid.cell(column, row));
            else
                texts << gbk::encode(grid.cell(column, row));
        }
        const auto less = [&](int a, int b) {
            const int i = a - first;
            const int j = b - first;
            if (numeric)
                return ascending ? numbers[i] < numbers[j] : numbers[j] < numbers[i];
            // QByteArray compares its bytes unsigned, the code page's byte order.
            return ascending ? texts[i] < texts[j] : texts[j] < texts[i];
        };
        // Stable, so rows with equal keys keep their current order. order holds grid row numbers,
        // not offsets.
        std::stable_sort(order.begin(), order.end(), less);

        // Copied first, so writing a row cannot overwrite a source that is still to be read.
        const int firstColumn = grid.fixedColumns();
        QList<QStringList> cells;
        for (int row = first; row < rows; ++row) {
            QStringList line;
            for (int c = firstColumn; c < grid.columnCount(); ++c)
                line << grid.cell(c, row);
            cells << line;
        }
        // With first 1 and order [2,1,3], row 1 takes row 2's cells, row 2 takes row 1's, and row
        // 3 is skipped as unchanged.
        for (int i = 0; i < order.size(); ++i) {
            const int source = order[i] - first;
            if (source == i)
                continue;
            for (int c = firstColumn; c < grid.columnCount(); ++c)
                grid.setCell(c, first + i, cells[source][c - firstColumn]);
        }
        return true;
    } catch (const SortError& error) {
        ui::error(QStringLiteral("系统在排序数据的时候遇到异常:\r") + error.text() +
                      QStringLiteral("\r请重试，如果该问题依然存在请与程序供应商联系！"),
                  QStringLiteral("系统错误"), &grid);
        return false;
    }
}

// A missing Tag reads as 0, so the first click sorts ascending and sets 1; the next sorts
// descending and sets 0.
void SortGridOnHeaderClick(grid::StringGrid& grid, int column) {
    const bool ascending = grid.property("Tag").toInt() == 0;
    SortGridByColumn(grid, column, ascending, false);
    grid.setProperty("Tag", ascending ? 1 : 0);
}

} // namespace ordermgr
