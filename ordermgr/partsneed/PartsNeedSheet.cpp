/*
 * Runs the purchased-parts comparison for the chosen orders. It reads their lines, parts and stock
 * through the store, commits the read, and turns the input into text lines with partscomparison.
 * It then writes those lines GBK-encoded, each ending in CRLF, in place of the output file. The
 * result tells whether the file was written and, if not, why.
 */
#include "ordermgr/partsneed/PartsNeedSheet.h"

#include "AppFolder.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/partsneed/PartsComparison.h"

namespace ordermgr {

PartsNeedSheet::PartsNeedSheet(OrderDataModule& data) : data_(data), store_(data.IBTransaction3) {}

QStringList PartsNeedSheet::transferredOrders() {
    return store_.transferredOrders();
}

QString PartsNeedSheet::outputPath() {
    return AppFolder::findFile(QStringLiteral("temp.txt"));
}

PartsNeedSheet::Comparison PartsNeedSheet::OrderStockComparison(const QStringList& orders, PartsSource source,
                                                                bool withDescriptions) {
    Comparison result;
    // With no order the result keeps Outcome::NoOrderChosen and an empty path, and nothing is read
    // or written.
    if (orders.isEmpty())
        return result;
    result.path = outputPath();
    const PartsNeedInput input = store_.read(orders, source);
    // PartsNeedStore::read leaves its transaction open, unlike transferredOrders, so it is
    // committed here before the file is built.
    data_.IBTransaction3.commit();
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
    if (gbktextfile::replace(result.path, bytes, &result.error, gbktextfile::Sync::NoWait)) {
        result.outcome = Comparison::Outcome::Written;
        result.error.clear();
    } else {
        result.outcome = Comparison::Outcome::NotWritten;
        // A failed write always carries some error text for the caller to show, even when replace
        // gave none.
        if (result.error.isEmpty())
            result.error = QStringLiteral("?");
    }
    return result;
}

} // namespace ordermgr
