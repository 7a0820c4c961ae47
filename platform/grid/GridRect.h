#pragma once

#include <vector>

namespace grid {

// A rectangle of cells in grid coordinates (column, row), both corners included: a selection or
// a merged area.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    enum class Order { ColumnByColumn, RowByRow };
    struct Cell {
        int column;
        int row;
        bool operator==(const Cell&) const = default;
    };

    bool isEmpty() const { return right < left || bottom < top; }
    int width() const { return isEmpty() ? 0 : right - left + 1; }
    int height() const { return isEmpty() ? 0 : bottom - top + 1; }
    int cellCount() const { return width() * height(); }
    bool contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
    bool intersects(const GridRect& other) const {
        return !isEmpty() && !other.isEmpty() && left <= other.right && other.left <= right &&
               top <= other.bottom && other.top <= bottom;
    }
    // Every cell of the rectangle: ColumnByColumn walks down the first column, then the next;
    // RowByRow walks along the first row, then the next.
    std::vector<Cell> cells(Order order) const {
        std::vector<Cell> result;
        if (isEmpty())
            return result;
        result.reserve(std::size_t(cellCount()));
        if (order == Order::ColumnByColumn) {
            for (int column = left; column <= right; ++column)
                for (int row = top; row <= bottom; ++row)
                    result.push_back({column, row});
        } else {
            for (int row = top; row <= bottom; ++row)
                for (int column = left; column <= right; ++column)
                    result.push_back({column, row});
        }
        return result;
    }
    bool operator==(const GridRect&) const = default;
};

} // namespace grid
