#include "ordermgr/partsneed/PartsNeedSheet.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "WaitCursor.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/partsneed/PartsComparison.h"

namespace ordermgr {

PartsNeedSheet::PartsNeedSheet(OrderDataModule& data) : data_(data), store_(data.IBTransaction3) {}

QStringList PartsNeedSheet::transferredOrders() {
    ui::WaitCursor hourglass;
    return store_.transferredOrders();
}

QString PartsNeedSheet::outputPath() {
    return AppFolder::findFile(QStringLiteral("temp.txt"));
}

bool PartsNeedSheet::OrderStockComparison(const QStringList& orders, PartsSource source,
                                          bool withDescriptions, QWidget* parent) {
    if (orders.isEmpty()) {
        ui::information(QStringLiteral("请选择一个或者几个订单"), {}, parent);
        return false;
    }
    const QString path = outputPath();
    QString error;
    {
        ui::WaitCursor hourglass;
        const PartsNeedInput input = store_.read(orders, source);
        data_.IBTransaction3.commitRetaining();
        const QStringList lines =
            partscomparison::lines(orders, partscomparison::rows(orders, input, source, withDescriptions));
        // Room for every line once (a Chinese character takes two bytes), so the file's bytes are
        // not moved while they grow.
        qsizetype size = 0;
        for (const QString& line : lines)
            size += 2 * line.size() + 2;
        QByteArray bytes;
        bytes.reserve(size);
        for (const QString& line : lines) {
            bytes += gbk::encode(line);
            bytes += "\r\n";
        }
        if (gbktextfile::replace(path, bytes, &error, gbktextfile::Sync::NoWait))
            error.clear();
        else if (error.isEmpty())
            error = QStringLiteral("?");
    }
    if (!error.isEmpty()) {
        ui::error(QStringLiteral("无法写入文件 %1：%2").arg(path, error), {}, parent);
        return false;
    }
    if (!ui::openFile(path, ui::OpenFailure::LeftToCaller))
        ui::warning(QStringLiteral("对照表已保存为 %1，但无法打开它。").arg(path), {}, parent);
    return true;
}

} // namespace ordermgr
