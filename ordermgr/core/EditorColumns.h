// 订单编辑器 (the columns of the editor's roles, cols.ini).
#pragma once

#include <QString>
#include <array>

namespace ordermgr {

// Where the order editor's grid shows each role of a line. The number column is always 0 and the
// change marker always 10; cols.ini ("name=value" lines, keys col1 .. col9) may move the nine
// data roles among the columns 1 .. 9. A line takes five grid rows below the caption row, its data
// in the first.
struct EditorColumns {
    static constexpr int ColumnCount = 11;
    static constexpr int Number = 0;
    static constexpr int Marker = 10;
    static constexpr int Roles = 9;
    static constexpr int RowsPerLine = 5;

    static int firstRowOfLine(int line) { return RowsPerLine * (line - 1) + 1; }
    static int lineOfRow(int row) { return (row - 1) / RowsPerLine + 1; }

    // The column of each role, indexed by the key's number (col1 = picture .. col9 = set codes).
    std::array<int, Roles + 1> column{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

    int picture() const { return column[1]; }
    int code() const { return column[2]; }
    int code2() const { return column[3]; }
    int quantity() const { return column[4]; }
    int unit() const { return column[5]; }
    int price() const { return column[6]; }
    int description() const { return column[7]; }
    int customerCode() const { return column[8]; }
    int setCodes() const { return column[9]; }

    // The columns of cols.ini when the file exists. A key that is missing, holds no whole number,
    // names a column outside 1 .. 9 or one another key names already leaves the default columns;
    // problem then says which key and why.
    static EditorColumns read(const QString& path, QString* problem = nullptr);
};

} // namespace ordermgr
