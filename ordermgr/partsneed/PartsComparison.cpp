/*
 * Turns what PartsNeedStore read into the parts-against-stock comparison and its text lines, with
 * no database access. rows() walks the orders and their lines in order, adds a header block per
 * product where needed, and merges every later need of a part into the row where that part first
 * appeared. lines() then formats those rows as fixed-width text for the file.
 */
#include "ordermgr/partsneed/PartsComparison.h"

#include <QHash>
#include <cmath>

#include "DisplayFormat.h"
#include "Gbk.h"

namespace ordermgr::partscomparison {

namespace {

const QString NumberMask = QStringLiteral("0.##");

// A need or stock as the comparison shows and adds it: to two places.
double shown(double value) {
    return std::round(value * 100) / 100;
}

QString oneLine(QString description) {
    // "\r\n" is replaced before the lone characters, so a Windows line break becomes one "<br>",
    // not two.
    description.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    description.replace(QChar('\r'), QStringLiteral("<br>"));
    description.replace(QChar('\n'), QStringLiteral("<br>"));
    return description;
}

void addHeader(QList<ComparisonRow>& rows, const QString& entry, const QString& description) {
    rows.append({QStringLiteral("--产品：") + entry, 0, {}, 0, true});
    rows.append({QStringLiteral("--描述：") + oneLine(description), 0, {}, 0, true});
    rows.append({QStringLiteral("--配件列表："), 0, {}, 0, true});
}

} // namespace

QString number(double value) {
    return displayformat::formatNumber(value, NumberMask);
}

// Width counts GBK bytes, not characters: four Chinese characters take 8 bytes and get 8 leading
// blanks at width 16.
QString rightAligned(const QString& text, int width) {
    const int bytes = gbk::byteLength(text);
    return bytes >= width ? text : QString(width - bytes, QChar(' ')) + text;
}

QList<ComparisonRow> rows(const QStringList& orders, const PartsNeedInput& input, PartsSource source,
                          bool withDescriptions) {
    QList<ComparisonRow> rows;
    // Room for every header block and every part once, so the rows are never moved while they grow.
    qsizetype lineCount = 0;
    for (const auto& lines : input.lines)
        lineCount += lines.size();
    // Three header rows per order and per line, plus one row per stock entry.
    rows.reserve(3 * (orders.size() + lineCount) + input.stock.size());
    // Where each part is shown: a later product's need of it goes into that row.
    QHash<QString, qsizetype> firstRow;
    firstRow.reserve(input.stock.size());
    // Each product's need is rounded, and a part already shown gets it added to its first row.
    // Example: 0.5 × 3 = 1.5, then 1.25 × 2 = 2.5, giving 4.
    const auto addParts = [&](const QString& key, double quantity) {
        for (const PartUse& part : input.parts.value(key)) {
            const double need = shown(part.perProduct * quantity);
            const auto found = firstRow.constFind(part.code);
            if (found != firstRow.cend()) {
                rows[*found].need = shown(rows[*found].need + need);
                continue;
            }
            // Indexes stay valid because rows are only ever appended.
            firstRow.insert(part.code, rows.size());
            rows.append({part.code, need, part.unit, shown(input.stock.value(part.code)), false});
        }
    };

    for (const QString& order : orders) {
        // The order's marker finds no parts; with the descriptions it still has its header block.
        if (source == PartsSource::Catalogue && withDescriptions)
            addHeader(rows, OrderMarker + order, {});
        for (const NeedLine& line : input.lines.value(order)) {
            if (source == PartsSource::Plans || withDescriptions)
                addHeader(rows, line.product, line.description);
            addParts(PartsNeedStore::partsKey(source, order, line.product), line.quantity);
        }
    }
    return rows;
}

QStringList lines(const QStringList& orders, const QList<ComparisonRow>& rows) {
    QStringList lines{QStringLiteral("订单与库存对照表")};
    lines << orders;
    lines << rightAligned(QStringLiteral("配件编号")) + rightAligned(QStringLiteral("需求数")) +
                 rightAligned(QStringLiteral("单位")) + rightAligned(QStringLiteral("库存数")) +
                 rightAligned(QStringLiteral("差数"));
    for (const ComparisonRow& row : rows) {
        if (row.header) {
            lines << row.code;
            continue;
        }
        // The last column is stock minus need, negative where stock falls short.
        lines << rightAligned(row.code) + rightAligned(number(row.need)) + rightAligned(row.unit) +
                     rightAligned(number(row.stock)) + rightAligned(number(row.stock - row.need));
    }
    return lines;
}

} // namespace ordermgr::partscomparison
