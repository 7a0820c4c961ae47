// 配件仓库: the stock table's added columns.
#pragma once

#include <QStringList>

namespace db {
class Attachment;
}

namespace picture {

// The one-time upgrade of an old stock table (ljckb) to the layout of the schema: the columns it
// lacks are added, with the schema's types and defaults; the blank stock of the records already
// there reads 0 where it is null. A table that has every column is left as it is, so the upgrade
// may run again at any start. The names of the columns added, upper case.
QStringList UpgradeStockTable(db::Attachment& database);

} // namespace picture
