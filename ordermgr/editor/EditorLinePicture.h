// 订单编辑器 (the line picture the editor opens in the picture viewer).
#pragma once

namespace grid {
class OrderLinesGrid;
}

namespace ordermgr {

class OrderDataModule;
class OrderEditorWindow;

// The order editor's double click on a line picture: the picture the line shows, the cached file
// of its product code and the line, with the text tools. A line without a picture opens nothing;
// a line showing the default picture opens it with no file, so nothing writes over the default.
void openLinePicture(OrderEditorWindow& editor, grid::OrderLinesGrid& linesGrid, OrderDataModule& data,
                     int row);

} // namespace ordermgr
