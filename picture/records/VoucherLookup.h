#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Transaction;
}

namespace picture {

// One receipt or issue document by its number as the text file chaxun.txt.
namespace voucherlookup {

const QString UnbookedRowText = QStringLiteral("有配件数据未被出入库，查询无法继续。");
const QString NoNumberText = QStringLiteral("请输入要查询的单号");
const QString NotFoundText = QStringLiteral("查无此单！");

// The file's lines: the receipt with the number, else the issue with it; nothing when neither
// exists.
std::optional<QStringList> lines(db::Transaction& transaction, const QString& number);

} // namespace voucherlookup

} // namespace picture
