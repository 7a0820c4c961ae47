// 电镀录入单 and 生产总单 > 打印预览 (the printed page).
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "ordermgr/plating/PlatingLines.h"

namespace ordermgr {

// The printable list of a plating document (dd.htm): the header line, then one table row per
// filled grid row with its 流程单, part code, picture, quantities sent and received and remark.
// Every value is HTML-escaped; pictureFile names the picture file of a part code.
QString PlatingPrintPage(const QString& shop, const QString& number, const QDate& today,
                         const PlatingRows& rows,
                         const std::function<QString(const QString& code)>& pictureFile);

// Writes the page GBK-encoded (its head declares gb2312) to the file; false with the reason.
bool WritePlatingPrintPage(const QString& path, const QString& page, QString* error = nullptr);

} // namespace ordermgr
