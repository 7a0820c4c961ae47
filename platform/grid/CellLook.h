#pragma once

#include <QColor>

namespace grid {

// How one cell of a string grid is drawn when the page wants it apart from the rest: a red
// label, a bold number, a larger row number. An invalid colour and a size of 0 keep the grid's.
struct CellLook {
    QColor textColour;
    bool bold = false;
    int pointSize = 0;

    bool isPlain() const { return !textColour.isValid() && !bold && pointSize == 0; }
    bool operator==(const CellLook&) const = default;
};

} // namespace grid
