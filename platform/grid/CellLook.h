#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace grid {

// How a cell (or a whole column) is drawn when the page wants it apart from the rest: a red
// label, a bold number, a larger row number, another font. An invalid colour, an empty family
// and a size of 0 keep the grid's.
struct CellLook {
    QColor textColour;
    bool bold = false;
    int pointSize = 0;
    QString fontFamily;
    QColor background;

    bool isPlain() const {
        return !textColour.isValid() && !bold && pointSize == 0 && fontFamily.isEmpty() && !background.isValid();
    }
    bool hasFont() const { return bold || pointSize > 0 || !fontFamily.isEmpty(); }
    // A font holding only what the look sets; the view resolves the rest against its own font.
    QFont font() const {
        QFont font;
        if (!fontFamily.isEmpty())
            font.setFamily(fontFamily);
        if (bold)
            font.setBold(true);
        if (pointSize > 0)
            font.setPointSize(pointSize);
        return font;
    }
    bool operator==(const CellLook&) const = default;
};

} // namespace grid
