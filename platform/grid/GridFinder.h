#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "GridRect.h"

namespace grid {

class StringGridModel;

// Finding and replacing text in the cells of a string grid (fixed cells are never searched).
class GridFinder {
public:
    struct Options {
        bool matchCase = false;
        bool wholeCell = false; // the cell's whole text, not a part of it
    };
    struct Replacement {
        int column;
        int row;
        QString oldText;
    };

    explicit GridFinder(StringGridModel& model) : model_(model) {}

    bool holds(int column, int row, const QString& text, const Options& options) const;
    // The next cell after (column, row) that holds the text, row by row, going on from the top
    // after the last row; the start cell itself comes last. nullopt when no cell holds it.
    std::optional<GridRect::Cell> findNext(const QString& text, int column, int row,
                                           const Options& options) const;
    // Replaces every occurrence in the one cell; nullopt when the cell does not hold the text.
    std::optional<Replacement> replaceIn(int column, int row, const QString& text, const QString& by,
                                         const Options& options);
    std::vector<Replacement> replaceAll(const QString& text, const QString& by, const Options& options);

private:
    StringGridModel& model_;
};

} // namespace grid
