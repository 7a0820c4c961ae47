/*
 * Holds a string grid as a vector of rows, each with its cell texts, a short list of cell looks
 * and a picture hash allocated on first use, plus column-wide looks and thumbnail caches keyed by
 * column. Grid rows map to Qt rows shifted by fixedRows_, because a title row is served as the
 * horizontal header instead of as a Qt row. Row and column changes go through Qt's begin/end
 * insert, remove and move calls, so views keep their layout; merges are then shifted or dropped
 * and mergesChanged is emitted. Cell edits emit dataChanged, or headerDataChanged for the title
 * row. Inside beginCellBatch/endCellBatch, edits only widen a row range that the outermost end
 * emits once.
 */
#include "StringGridModel.h"

#include <QFont>
#include <algorithm>

namespace grid {

namespace {

// Where a merge edge lands when count rows are removed from row on; -1 past the removed area.
int rowAfterRemoval(int edge, int row, int count, bool isBottom) {
    // An edge before the removed rows stays, and one after them moves up by count. An edge inside
    // them snaps to the nearest kept row: a top to row, a bottom to row - 1. Removing rows 4..5
    // (row 4, count 2) turns a merge over rows 2..6 into 2..4. A merge over exactly 4..5 becomes
    // top 4 and bottom 3, which the caller then discards.
    if (edge < row)
        return edge;
    if (edge >= row + count)
        return edge - count;
    return isBottom ? row - 1 : row;
}

} // namespace

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

StringGridModel::~StringGridModel() = default;

StringGridModel::Row StringGridModel::makeRow() const {
    Row row;
    // Every row holds exactly columns_ texts, so cell() can index without a bounds check once
    // inGrid has passed.
    row.cells.resize(std::size_t(columns_));
    return row;
}

bool StringGridModel::inGrid(int column, int row) const {
    return column >= 0 && column < columns_ && row >= 0 && row < gridRowCount();
}

void StringGridModel::setGridColumnCount(int count) {
    count = std::max(0, count);
    if (count == columns_)
        return;
    if (count > columns_) {
        beginInsertColumns({}, columns_, count - 1);
        columns_ = count;
        for (Row& row : rows_)
            row.cells.resize(std::size_t(count));
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, columns_ - 1);
        columns_ = count;
        for (Row& row : rows_) {
            row.cells.resize(std::size_t(count));
            // Looks and pictures keyed by a removed column go with it. pictureCount_ drops by the
            // number of picture entries removed, so it stays equal to the total number of entries
            // across all rows.
            std::erase_if(row.looks, [count](const auto& entry) { return entry.first >= count; });
            if (row.pictures) {
                const auto before = row.pictures->size();
                row.pictures->removeIf([count](auto entry) { return entry.key() >= count; });
                pictureCount_ -= int(before - row.pictures->size());
            }
        }
        endRemoveColumns();
        // A merge reaching past the new right edge is dropped entirely, not clipped.
        const auto outside = std::remove_if(merges_.begin(), merges_.end(),
                                            [count](const GridRect& merge) { return merge.right >= count; });
        if (outside != merges_.end()) {
            merges_.erase(outside, merges_.end());
            emit mergesChanged();
        }
    }
    // With a title row, the header texts come from row 0, so its columns must be reread.
    if (fixedRows_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columns_ - 1));
}

void StringGridModel::setGridRowCount(int count) {
    count = std::max(0, count);
    const int before = gridRowCount();
    if (count > before)
        insertGridRows(before, count - before);
    else if (count < before)
        removeGridRows(count, before - count);
}

int StringGridModel::addRow() {
    insertGridRows(gridRowCount(), 1);
    return gridRowCount() - 1;
}

void StringGridModel::insertGridRows(int row, int count) {
    row = std::clamp(row, 0, gridRowCount());
    if (count <= 0)
        return;
    // Rows inserted into the title row's place go below it.
    const int firstQt = std::max(0, row - fixedRows_);
    const int before = gridRowCount();
    const int qtBefore = std::max(0, before - fixedRows_);
    const int qtAfter = std::max(0, before + count - fixedRows_);
    const int qtCount = qtAfter - qtBefore;
    if (qtCount > 0)
        beginInsertRows({}, firstQt, firstQt + qtCount - 1);
    std::vector<Row> fresh;
    fresh.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        fresh.push_back(makeRow());
    rows_.insert(rows_.begin() + row, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
    if (qtCount > 0)
        endInsertRows();
    if (row < fixedRows_)
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columns_ - 1));

    bool moved = false;
    for (GridRect& merge : merges_) {
        // A merge starting at or below the insertion point moves down whole. One that merely spans
        // it grows: rows 2..4 with 2 rows inserted at row 3 become 2..6, while inserting at row 2
        // moves them to 4..6.
        if (merge.top >= row) {
            merge.top += count;
            merge.bottom += count;
            moved = true;
        } else if (merge.bottom >= row) {
            merge.bottom += count; // the gap opened inside the merge
            moved = true;
        }
    }
    if (moved)
        emit mergesChanged();
}

void StringGridModel::removeGridRows(int row, int count) {
    const int before = gridRowCount();
    if (row < 0 || row >= before || count <= 0)
        return;
    // count is cut to the rows that exist, so removing 10 rows from row 3 of 5 removes 2.
    count = std::min(count, before - row);
    // Removing the title row makes the first row below it the title: the Qt rows lose as many
    // rows as the grid, counted from the first.
    const int begin = std::max(0, row - fixedRows_);
    // Example: 5 rows with a title row, removing row 0. begin is 0 and qtCount is (5 - 1) - (4 -
    // 1) = 1. Qt loses its row 0, which was grid row 1 and is now the title.
    const int qtCount = std::max(0, before - fixedRows_) - std::max(0, before - count - fixedRows_);
    const bool qtRows = qtCount > 0;
    if (qtRows)
        beginRemoveRows({}, begin, begin + qtCount - 1);
    // Pictures are counted out before the rows are erased; afterwards their hashes are gone.
    for (int i = row; i < row + count; ++i)
        if (rows_[std::size_t(i)].pictures)
            pictureCount_ -= int(rows_[std::size_t(i)].pictures->size());
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    if (qtRows)
        endRemoveRows();
    if (row < fixedRows_)
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columns_ - 1));

    bool changed = false;
    std::vector<GridRect> kept;
    kept.reserve(merges_.size());
    for (GridRect merge : merges_) {
        const GridRect was = merge;
        merge.top = rowAfterRemoval(merge.top, row, count, false);
        merge.bottom = rowAfterRemoval(merge.bottom, row, count, true);
        changed = changed || !(merge == was);
        // Merges left with no rows or a single cell are dropped, and that dropping alone is enough
        // to emit mergesChanged.
        if (!merge.isEmpty() && merge.cellCount() > 1)
            kept.push_back(merge);
        else
            changed = true;
    }
    merges_ = std::move(kept);
    if (changed)
        emit mergesChanged();
}

void StringGridModel::moveGridColumn(int from, int to) {
    if (from < 0 || from >= columns_ || to < 0 || to >= columns_ || from == to)
        return;
    // Qt's destination is the column the moved one is placed before, counted before the move. So
    // moving column 1 to 3 passes 4, while moving 3 to 1 passes 1.
    beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to);
    // Maps a column's old position to its new one. Moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2,
    // and leaves the other columns unchanged.
    const auto newColumn = [from, to](int column) {
        if (column == from)
            return to;
        if (from < to && column > from && column <= to)
            return column - 1;
        if (to < from && column >= to && column < from)
            return column + 1;
        return column;
    };
    for (Row& row : rows_) {
        QString moving = std::move(row.cells[std::size_t(from)]);
        row.cells.erase(row.cells.begin() + from);
        row.cells.insert(row.cells.begin() + to, std::move(moving));
        for (auto& entry : row.looks)
            entry.first = newColumn(entry.first);
        if (row.pictures) {
            QHash<int, Picture> moved;
            for (auto it = row.pictures->cbegin(); it != row.pictures->cend(); ++it)
                moved.insert(newColumn(it.key()), it.value());
            *row.pictures = std::move(moved);
        }
    }
    // Rebuilds a column-keyed hash under the new column numbers; a fresh hash is built because
    // keys shifting in place could collide.
    const auto moveKeys = [&newColumn](auto& hash) {
        std::remove_reference_t<decltype(hash)> moved;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            moved.insert(newColumn(it.key()), it.value());
        hash = std::move(moved);
    };
    moveKeys(columnLooks_);
    moveKeys(columnPictures_);
    endMoveColumns();
    bool changed = false;
    for (GridRect& merge : merges_) {
        // Merges that cover a single column are renumbered with that column.
        if (merge.left == merge.right) {
            const int column = newColumn(merge.left);
            changed = changed || column != merge.left;
            merge.left = merge.right = column;
        }
    }
    if (changed)
        emit mergesChanged();
    if (fixedRows_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void StringGridModel::setFixedRows(int count) {
    // Only 0 or 1 fixed rows are supported; the only fixed row is the title row.
    count = std::clamp(count, 0, 1);
    if (count == fixedRows_)
        return;
    // The first row leaves the Qt rows for the header, or comes back: rows removed or inserted
    // rather than a reset, so that a view keeps its column widths.
    const bool hasRows = gridRowCount() > 0;
    if (count > fixedRows_) {
        if (hasRows)
            beginRemoveRows({}, 0, 0);
        fixedRows_ = count;
        if (hasRows)
            endRemoveRows();
    } else {
        if (hasRows)
            beginInsertRows({}, 0, 0);
        fixedRows_ = count;
        if (hasRows)
            endInsertRows();
    }
    if (columns_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    // Every merge's Qt row position shifts by one, so views must relayout them even though merges_
    // is unchanged.
    emit mergesChanged();
}

void StringGridModel::setFixedColumns(int count) {
    count = std::max(0, count); // kept as asked: columns added later become fixed up to it
    if (count == fixedColumns_)
        return;
    fixedColumns_ = count;
    // Fixed columns change flags and looks rather than texts, so every data cell is reported with
    // no role list.
    if (rowCount() > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1), {});
}

QString StringGridModel::cell(int column, int row) const {
    if (!inGrid(column, row))
        return {};
    return rows_[std::size_t(row)].cells[std::size_t(column)];
}

void StringGridModel::setCell(int column, int row, const QString& text) {
    if (!inGrid(column, row))
        return;
    QString& stored = rows_[std::size_t(row)].cells[std::size_t(column)];
    if (stored == text)
        return;
    stored = text;
    // Inside a batch the roles do not matter: the batch is emitted as one change with no role
    // list.
    if (cellBatches_ > 0)
        cellChanged(column, row);
    else
        cellChanged(column, row, {Qt::DisplayRole, Qt::EditRole});
}

void StringGridModel::clearCells() {
    for (Row& row : rows_)
        row = makeRow();
    pictureCount_ = 0;
    merges_.clear();
    // makeRow above gave each row fresh empty texts and no looks or pictures, which is why the
    // picture count can simply be zeroed.
    allCellsChanged();
    emit mergesChanged();
}

CellSheet StringGridModel::sheet() const {
    CellSheet result;
    result.columns = columns_;
    result.rows = gridRowCount();
    // The texts are flattened row by row: in a 3-column sheet, cell (2, 1) is at 1 * 3 + 2 = 5.
    result.cells.reserve(std::size_t(columns_) * rows_.size());
    for (const Row& row : rows_)
        result.cells.insert(result.cells.end(), row.cells.begin(), row.cells.end());
    result.merges = merges_;
    return result;
}

void StringGridModel::setSheet(const CellSheet& sheet) {
    // Rows and columns are added or removed rather than the model reset, so that a view keeps
    // its column widths.
    if (sheet.columns < 0 || sheet.rows < 0 ||
        sheet.cells.size() != std::size_t(sheet.columns) * std::size_t(sheet.rows))
        return;
    // Clearing merges first keeps the resizing below from shifting or trimming merges that are
    // about to be replaced.
    merges_.clear();
    setGridColumnCount(sheet.columns);
    setGridRowCount(sheet.rows);
    for (int row = 0; row < sheet.rows; ++row) {
        Row& target = rows_[std::size_t(row)];
        target.looks.clear();
        target.pictures.reset();
        const auto from = sheet.cells.begin() + std::ptrdiff_t(row) * sheet.columns;
        std::copy(from, from + sheet.columns, target.cells.begin());
    }
    // Every row's picture hash has been reset above, so the count restarts at zero.
    pictureCount_ = 0;
    // A merge overlapping one kept before it is dropped; the cells the kept ones cover are marked
    // so that a sheet of thousands of merges is not checked pair by pair.
    std::vector<bool> merged;
    for (const GridRect& merge : sheet.merges) {
        if (merge.cellCount() <= 1 || merge.left < 0 || merge.top < 0 || merge.right >= sheet.columns ||
            merge.bottom >= sheet.rows)
            continue;
        // The cell mask is allocated only once a valid merge is met, so a sheet with no merges
        // costs nothing extra.
        if (merged.empty())
            merged.resize(sheet.cells.size());
        const auto at = [&sheet](int column, int row) {
            return std::size_t(row) * std::size_t(sheet.columns) + std::size_t(column);
        };
        bool free = true;
        for (int row = merge.top; free && row <= merge.bottom; ++row)
            for (int column = merge.left; free && column <= merge.right; ++column)
                free = !merged[at(column, row)];
        // A merge that touches any cell already covered by an earlier kept merge is skipped, so
        // the earlier merge wins.
        if (!free)
            continue;
        for (int row = merge.top; row <= merge.bottom; ++row)
            for (int column = merge.left; column <= merge.right; ++column)
                merged[at(column, row)] = true;
        merges_.push_back(merge);
    }
    allCellsChanged();
    emit mergesChanged();
}

void StringGridModel::allCellsChanged() {
    // The whole Qt range is reported with no role list, which covers texts, looks and flags at
    // once.
    if (rowCount() > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
    if (columns_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void StringGridModel::beginCellBatch() {
    // Only the outermost begin resets the range; nested begins just count.
    if (cellBatches_++ == 0) {
        batchFirstRow_ = 0;
        batchLastRow_ = -1;
        batchTitles_ = false;
    }
}

void StringGridModel::endCellBatch() {
    // An end with no open batch is ignored; only the end that closes the outermost batch emits.
    if (cellBatches_ == 0 || --cellBatches_ > 0)
        return;
    if (batchTitles_ && columns_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    // Rows may have gone since they were changed.
    const int first = std::max(batchFirstRow_, fixedRows_);
    const int last = std::min(batchLastRow_, gridRowCount() - 1);
    if (first <= last && columns_ > 0)
        emit dataChanged(indexOf(0, first), indexOf(columns_ - 1, last));
}

void StringGridModel::cellChanged(int column, int row, const QList<int>& roles) {
    if (cellBatches_ > 0) {
        if (row < fixedRows_) {
            batchTitles_ = true;
        } else if (batchFirstRow_ > batchLastRow_) {
            batchFirstRow_ = batchLastRow_ = row;
        } else {
            batchFirstRow_ = std::min(batchFirstRow_, row);
            batchLastRow_ = std::max(batchLastRow_, row);
        }
        return;
    }
    // The title row has no Qt index; its texts are header data.
    if (row < fixedRows_) {
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    const QModelIndex changed = indexOf(column, row);
    emit dataChanged(changed, changed, roles);
}

void StringGridModel::setCellLook(int column, int row, const CellLook& look) {
    if (!inGrid(column, row))
        return;
    Row& target = rows_[std::size_t(row)];
    const auto own = std::find_if(target.looks.begin(), target.looks.end(),
                                  [column](const auto& entry) { return entry.first == column; });
    // Plain looks are not stored. Setting a plain look on a cell that has none changes nothing and
    // emits nothing.
    if (look.isPlain()) {
        if (own == target.looks.end())
            return;
        target.looks.erase(own);
    } else if (own == target.looks.end()) {
        target.looks.emplace_back(column, look);
    } else {
        own->second = look;
    }
    if (cellBatches_ > 0)
        cellChanged(column, row);
    else
        cellChanged(column, row, {Qt::ForegroundRole, Qt::FontRole});
}

void StringGridModel::setColumnLook(int column, const CellLook& look) {
    if (column < 0)
        return;
    if (look.isPlain())
        columnLooks_.remove(column);
    else
        columnLooks_.insert(column, look);
    allCellsChanged();
}

CellLook StringGridModel::shownLook(int column, int row) const {
    CellLook look = cellLook(column, row);
    // Fixed rows and fixed columns never take the column look, only their own.
    if (row < fixedRows_ || column < fixedColumns())
        return look;
    const auto found = columnLooks_.constFind(column);
    if (found == columnLooks_.constEnd())
        return look;
    // Each field the cell leaves unset comes from the column look. Bold is the OR of both, so a
    // column in red bold with a cell in blue shows blue bold.
    const CellLook& whole = found.value();
    if (!look.textColour.isValid())
        look.textColour = whole.textColour;
    if (!look.background.isValid())
        look.background = whole.background;
    if (look.fontFamily.isEmpty())
        look.fontFamily = whole.fontFamily;
    if (look.pointSize <= 0)
        look.pointSize = whole.pointSize;
    look.bold = look.bold || whole.bold;
    return look;
}

void StringGridModel::setColumnPictures(int column, std::shared_ptr<ThumbnailCache> cache) {
    if (column < 0)
        return;
    if (cache)
        columnPictures_.insert(column, std::move(cache));
    else
        columnPictures_.remove(column);
    allCellsChanged();
}

CellLook StringGridModel::cellLook(int column, int row) const {
    if (!inGrid(column, row))
        return {};
    for (const auto& [lookColumn, look] : rows_[std::size_t(row)].looks)
        if (lookColumn == column)
            return look;
    return {};
}

void StringGridModel::setPicture(int column, int row, const QImage& image) {
    if (!inGrid(column, row))
        return;
    if (image.isNull()) {
        removePicture(column, row);
        return;
    }
    Row& target = rows_[std::size_t(row)];
    // The picture hash exists only for rows that hold a picture, keeping picture-free rows small.
    if (!target.pictures)
        target.pictures = std::make_unique<QHash<int, Picture>>();
    // Replacing a picture does not count it twice. The new Picture also starts with no cached
    // scaled copy.
    if (!target.pictures->contains(column))
        ++pictureCount_;
    target.pictures->insert(column, Picture{image, {}, {}});
    cellChanged(column, row, {Qt::DecorationRole});
}

void StringGridModel::removePicture(int column, int row) {
    if (!inGrid(column, row))
        return;
    Row& target = rows_[std::size_t(row)];
    if (target.pictures && target.pictures->remove(column)) {
        --pictureCount_;
        cellChanged(column, row, {Qt::DecorationRole});
    }
}

QImage StringGridModel::picture(int column, int row) const {
    if (!inGrid(column, row) || !rows_[std::size_t(row)].pictures)
        return {};
    const auto found = rows_[std::size_t(row)].pictures->constFind(column);
    return found == rows_[std::size_t(row)].pictures->cend() ? QImage() : found->image;
}

bool StringGridModel::hasPicture(int column, int row) const {
    return inGrid(column, row) && rows_[std::size_t(row)].pictures &&
           rows_[std::size_t(row)].pictures->contains(column);
}

QPixmap StringGridModel::scaledPicture(int column, int row, const QSize& size) const {
    if (!hasPicture(column, row) || size.isEmpty())
        return {};
    const Picture& shown = *rows_[std::size_t(row)].pictures->constFind(column);
    // The cached pixmap is rebuilt only when the requested size changes; the const method may do
    // this because the cache fields are mutable.
    if (shown.scaledFor != size || shown.scaled.isNull()) {
        shown.scaled =
            QPixmap::fromImage(shown.image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        shown.scaledFor = size;
    }
    return shown.scaled;
}

void StringGridModel::mergeCells(const GridRect& area) {
    if (area.isEmpty() || area.cellCount() < 2 || area.left < 0 || area.top < 0 || area.right >= columns_ ||
        area.bottom >= gridRowCount())
        return;
    // Every merge that the new area overlaps is removed before the area is added, so merges never
    // overlap.
    std::erase_if(merges_, [&area](const GridRect& merge) { return merge.intersects(area); });
    merges_.push_back(area);
    emit mergesChanged();
}

void StringGridModel::unmergeCells(int column, int row) {
    // Removes every merge containing the cell, and emits only if one was found.
    if (std::erase_if(merges_, [=](const GridRect& merge) { return merge.contains(column, row); }) > 0)
        emit mergesChanged();
}

std::optional<GridRect> StringGridModel::mergeAt(int column, int row) const {
    for (const GridRect& merge : merges_)
        if (merge.contains(column, row))
            return merge;
    return std::nullopt;
}

void StringGridModel::clearMerges() {
    if (merges_.empty())
        return;
    merges_.clear();
    emit mergesChanged();
}

QModelIndex StringGridModel::indexOf(int column, int row) const {
    // Cells of the title row and cells outside the grid have no Qt index.
    if (!inGrid(column, row) || row < fixedRows_)
        return {};
    return index(row - fixedRows_, column);
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    // The title row is not a Qt row: with a title row and 5 grid rows, Qt sees 4.
    return parent.isValid() ? 0 : std::max(0, gridRowCount() - fixedRows_);
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // gridRow adds the title row back, so Qt row 0 reads grid row 1 when there is a title.
    const int row = gridRow(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell(column, row);
    case Qt::ForegroundRole: {
        const CellLook look = shownLook(column, row);
        return look.textColour.isValid() ? QVariant(look.textColour) : QVariant();
    }
    case Qt::BackgroundRole: {
        const CellLook look = shownLook(column, row);
        return look.background.isValid() ? QVariant(look.background) : QVariant();
    }
    case Qt::FontRole: {
        // only what the look sets is resolved against the grid's font
        const CellLook look = shownLook(column, row);
        return look.hasFont() ? QVariant(look.font()) : QVariant();
    }
    default:
        return {};
    }
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), gridRow(index), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells of fixed columns can be seen but neither selected nor edited.
    if (index.column() < fixedColumns())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // With a title row, the horizontal header texts are the cells of grid row 0. Without one, and
    // in every other case, Qt's default header applies.
    if (orientation == Qt::Horizontal && fixedRows_ > 0)
        return cell(section, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace grid
