/*
 * Searches and replaces text in the non-fixed cells of a StringGridModel, reading and writing the
 * model directly. holds decides a match for one cell; findNext walks the searchable cells in row
 * order from a start cell, wrapping round; replaceIn changes one matching cell and returns its old
 * text, and replaceAll applies it to every cell.
 */
#include "GridFinder.h"

#include "StringGridModel.h"

namespace grid {

bool GridFinder::holds(int column, int row, const QString& text, const Options& options) const {
    // Empty text never matches, and fixed rows and columns are never searched or changed.
    if (text.isEmpty() || column < model_.fixedColumns() || row < model_.fixedRows())
        return false;
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString cell = model_.cell(column, row);
    // Whole-cell matching compares the entire text, so "ab" does not match a cell holding "abc";
    // otherwise any part of the cell matches.
    if (options.wholeCell)
        return cell.compare(text, sensitivity) == 0;
    return cell.contains(text, sensitivity);
}

std::optional<GridRect::Cell> GridFinder::findNext(const QString& text, int column, int row,
                                                   const Options& options) const {
    const int columns = model_.gridColumnCount();
    const int firstColumn = model_.fixedColumns();
    const int firstRow = model_.fixedRows();
    const int rows = model_.gridRowCount() - firstRow;
    const int width = columns - firstColumn;
    if (text.isEmpty() || width <= 0 || rows <= 0)
        return std::nullopt;
    // Counted in 64 bits so that width times rows cannot overflow int.
    const qint64 cells = qint64(width) * rows;
    // Cells counted row by row from the first searchable one; a start outside the searchable
    // cells starts before the first.
    qint64 start = -1;
    // A start inside the searchable area gets its row-order index: with 3 searchable columns, the
    // cell one column and two rows in gets 2 * 3 + 1 = 7.
    if (column >= firstColumn && column < columns && row >= firstRow && row < firstRow + rows)
        start = qint64(row - firstRow) * width + (column - firstColumn);
    for (qint64 step = 1; step <= cells; ++step) {
        // Steps 1 to cells visit every cell once, the start cell last. With 6 cells and start 5,
        // step 1 gives 0, back at the top; with start -1, step 1 gives 0 and the walk ends on 5.
        const qint64 at = ((start + step) % cells + cells) % cells;
        const int foundColumn = firstColumn + int(at % width);
        const int foundRow = firstRow + int(at / width);
        if (holds(foundColumn, foundRow, text, options))
            return GridRect::Cell{foundColumn, foundRow};
    }
    return std::nullopt;
}

std::optional<GridFinder::Replacement> GridFinder::replaceIn(int column, int row, const QString& text,
                                                             const QString& by, const Options& options) {
    if (!holds(column, row, text, options))
        return std::nullopt;
    const QString old = model_.cell(column, row);
    QString replaced = old;
    // A whole-cell match takes the new text as it is; otherwise every occurrence is replaced,
    // under the same case rule that holds used.
    if (options.wholeCell)
        replaced = by;
    else
        replaced.replace(text, by, options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    model_.setCell(column, row, replaced);
    return Replacement{column, row, old};
}

std::vector<GridFinder::Replacement> GridFinder::replaceAll(const QString& text, const QString& by,
                                                            const Options& options) {
    std::vector<Replacement> done;
    // Rows outer and columns inner, so the replacements are listed in row order.
    for (int row = model_.fixedRows(); row < model_.gridRowCount(); ++row)
        for (int column = model_.fixedColumns(); column < model_.gridColumnCount(); ++column)
            if (auto replacement = replaceIn(column, row, text, by, options))
                done.push_back(std::move(*replacement));
    return done;
}

} // namespace grid
