// 图片浏览 (the openers of the picture viewer).
#pragma once

#include <QString>

class QWidget;

namespace ordermgr {

class OrderDataModule;

// The windows that open the picture viewer only to look.
namespace picview {

// The picture of a product or reference code, only to look at (no file, no text tools); false when
// the code is empty or its picture cannot be read.
bool showCodePicture(QWidget* opener, OrderDataModule& data, const QString& code);

} // namespace picview

} // namespace ordermgr
