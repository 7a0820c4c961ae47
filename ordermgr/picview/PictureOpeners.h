// 图片浏览 (the openers of the picture viewer).
#pragma once

#include <QString>

class QWidget;

namespace grid {
class OrderLinesGrid;
}

namespace ordermgr {

class OrderDataModule;
class OrderEditorWindow;

// The windows that open the picture viewer.
namespace picview {

// The order editor's double click on a line picture: the picture the line shows, the cached file
// of its product code and the line, with the text tools. A line without a picture opens nothing;
// a line showing the default picture opens it with no file, so nothing writes over the default.
void openLinePicture(OrderEditorWindow& editor, grid::OrderLinesGrid& linesGrid, OrderDataModule& data,
                     int row);

// The picture of a product or reference code, only to look at (no file, no text tools); false when
// the code is empty or its picture cannot be read.
bool showCodePicture(QWidget* opener, OrderDataModule& data, const QString& code);

} // namespace picview

} // namespace ordermgr
