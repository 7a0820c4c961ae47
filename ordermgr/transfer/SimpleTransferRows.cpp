/*
 * Turns the simple transfer's grid rows into production figures and HTML sheets. Each row is a
 * plain string list indexed by the simplecol columns. cellNumber reads every count cell and
 * countText writes every result back, so all count text passes through one pair of routines.
 * MergeAndCompact and FillProductionNeeds rewrite rows in place, and firstRowWithBadCounts checks
 * the counts; the header requires that check to pass before productionCounts or SheetPage run.
 * Cells missing from a short row read as empty strings, and setCell grows the row before it
 * writes.
 */
#include "ordermgr/transfer/SimpleTransferRows.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <vector>

#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/orderview/OrderViewRows.h"

namespace ordermgr {

using namespace simplecol;

namespace {

// The counts of the grid are nearly always short whole numbers ("12", "-3", "0"), which are read
// here without the general conversion; anything else goes through it.
bool shortWholeNumber(const QString& cell, double* value) {
    // At most 15 characters keeps the digits well inside qint64, since fifteen nines is far below
    // its limit, so the accumulation below cannot overflow; longer text goes to the general
    // conversion.
    const qsizetype size = cell.size();
    if (size == 0 || size > 15)
        return false;
    const QChar* at = cell.constData();
    const bool negative = at[0] == u'-';
    qsizetype i = negative ? 1 : 0;
    if (i == size)
        return false;
    qint64 whole = 0;
    for (; i < size; ++i) {
        const char16_t digit = at[i].unicode();
        if (digit < u'0' || digit > u'9')
            return false;
        whole = whole * 10 + (digit - u'0');
    }
    *value = negative ? -double(whole) : double(whole);
    return true;
}

} // namespace

bool cellNumber(const QString& cell, double* value) {
    if (shortWholeNumber(cell, value))
        return true;
    const QString text = cell.trimmed();
    // Blank or all-space cells succeed as 0, so an untouched cell is a valid count.
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    // "nan" and "inf" read as numbers, but no count can be one.
    return ok && std::isfinite(*value);
}

QString countText(double value) {
    return formatStock(value);
}

namespace {

// A cell that is no number counts as 0, so "abc" plus "5" sums to 5.
double numberOr0(const QString& cell) {
    double value = 0;
    return cellNumber(cell, &value) ? value : 0;
}

// QStringList::value gives an empty string past the end, so any column may be read from a short
// row.
QString cellOf(const SimpleTransferRow& row, int column) {
    return row.value(column);
}

void setCell(SimpleTransferRow& row, int column, const QString& text) {
    // Pads with empty cells, so writing column 13 into a 6-cell row works; cells already present
    // are kept.
    while (row.size() <= column)
        row << QString();
    row[column] = text;
}

} // namespace

// Rows are moved into kept, and sums[i] shadows kept[i]. A code seen only once keeps its cell text
// exactly as read, never reformatted. Example: A with quantity 5, B with 2, then A with 3 gives a
// kept A with quantity "8" and the mark, and B untouched. rows is replaced at the end, which drops
// the moved-from originals.
void MergeAndCompact(QList<SimpleTransferRow>& rows) {
    struct Sums {
        double quantity = 0, blanks = 0, finished = 0;
        bool merged = false;
    };
    QHash<QString, int> firstOfCode; // code -> index in kept
    QList<SimpleTransferRow> kept;
    std::vector<Sums> sums;
    kept.reserve(rows.size());
    for (SimpleTransferRow& row : rows) {
        const QString code = cellOf(row, Code);
        if (code.isEmpty())
            continue;
        const auto first = firstOfCode.constFind(code);
        if (first == firstOfCode.cend()) {
            firstOfCode.insert(code, int(kept.size()));
            kept << std::move(row);
            sums.push_back({});
            continue;
        }
        Sums& sum = sums[std::size_t(*first)];
        // On the first duplicate only, the kept row's own counts seed the sums, so they are read
        // once and included in the total.
        if (!sum.merged) {
            const SimpleTransferRow& target = kept.at(*first);
            sum = {numberOr0(cellOf(target, Quantity)), numberOr0(cellOf(target, Blanks)),
                   numberOr0(cellOf(target, Finished)), true};
        }
        sum.quantity += numberOr0(cellOf(row, Quantity));
        sum.blanks += numberOr0(cellOf(row, Blanks));
        sum.finished += numberOr0(cellOf(row, Finished));
    }
    // Only merged rows are rewritten, and their sums go through countText: 5 plus 3 becomes "8".
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (!sums[i].merged)
            continue;
        SimpleTransferRow& target = kept[qsizetype(i)];
        setCell(target, Mark, QStringLiteral("合并"));
        setCell(target, Quantity, countText(sums[i].quantity));
        setCell(target, Blanks, countText(sums[i].blanks));
        setCell(target, Finished, countText(sums[i].finished));
    }
    rows = std::move(kept);
}

// Percent 10 gives 1.1f and 0 gives 1. A negative percent shrinks the counts, and -100 gives 0.
float overrunFactor(int percent) {
    return 1.0f + float(percent) / 100.0f;
}

// Changes are queued and applied only after every eligible row has read cleanly, so an early
// return leaves all rows untouched.
int FillProductionNeeds(QList<SimpleTransferRow>& rows, int percent, bool onlyUncounted) {
    const float factor = overrunFactor(percent);
    struct Change {
        int row;
        int column;
        QString text;
    };
    QList<Change> changes;
    changes.reserve(rows.size() * 2);
    for (int r = 0; r < rows.size(); ++r) {
        const SimpleTransferRow& row = rows.at(r);
        // A row with an empty quantity cell is skipped, not treated as 0.
        if (cellOf(row, Quantity).isEmpty())
            continue;
        // Only the exact text "0" in both count cells qualifies; "0.0" or an empty cell does not.
        if (onlyUncounted &&
            !(cellOf(row, Blanks) == QStringLiteral("0") && cellOf(row, Finished) == QStringLiteral("0")))
            continue;
        double quantity = 0, blankStock = 0, finishedStock = 0;
        const bool finishedItem = IsFinishedStockItem(cellOf(row, Code), cellOf(row, Colour));
        // FinishedStock is parsed only for finished-stock items. Empty stock cells read as 0
        // through cellNumber.
        if (!cellNumber(cellOf(row, Quantity), &quantity) ||
            !cellNumber(cellOf(row, BlankStock), &blankStock) ||
            (finishedItem && !cellNumber(cellOf(row, FinishedStock), &finishedStock)))
            return r;
        // When there is a shortage, the queued Blanks "0" is overwritten by the second Blanks
        // change, because changes apply in order, and Finished keeps its current text. Example
        // with percent 10: quantity 100, finished stock 30 and blank stock 10 give lacking 77 and
        // Blanks 67. A finished stock of 120 gives lacking -22, so Blanks becomes "0" and Finished
        // -22. A lacking of exactly 0 writes Finished "0".
        if (finishedItem) {
            changes.append({r, Blanks, QStringLiteral("0")});
            const float lacking = float(quantity - finishedStock) * factor;
            if (lacking > 0)
                changes.append({r, Blanks, countText(double(lacking) - blankStock)});
            else
                changes.append({r, Finished, countText(lacking)});
        } else {
            // Example with percent 10: quantity 100 and blank stock 20 give Blanks from 80 × 1.1 =
            // 88, with Finished "0". A blank stock above the quantity yields a negative Blanks
            // count.
            changes.append({r, Finished, QStringLiteral("0")});
            changes.append({r, Blanks, countText(float(quantity - blankStock) * factor)});
        }
    }
    for (const Change& change : changes)
        setCell(rows[change.row], change.column, change.text);
    return -1;
}

// Only rows with a code are checked, the same rows that MergeAndCompact keeps and SheetPage
// prints. Blank count cells pass as 0. One value serves both cells because only the success flags
// matter.
int firstRowWithBadCounts(const QList<SimpleTransferRow>& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        const SimpleTransferRow& row = rows.at(r);
        double value = 0;
        if (!cellOf(row, Code).isEmpty() &&
            (!cellNumber(cellOf(row, Blanks), &value) || !cellNumber(cellOf(row, Finished), &value)))
            return r;
    }
    return -1;
}

QMap<QString, QList<LineCounts>> productionCounts(const QList<SimpleTransferRow>& rows) {
    QMap<QString, QList<LineCounts>> counts;
    for (const SimpleTransferRow& row : rows) {
        const QString code = cellOf(row, Code);
        if (code.isEmpty())
            continue;
        // A row is left out when both counts read as zero through StrToIntOrZero. The counts that
        // are kept are then read in full by numberOr0.
        if (orders::StrToIntOrZero(cellOf(row, Finished)) == 0 &&
            orders::StrToIntOrZero(cellOf(row, Blanks)) == 0)
            continue;
        // Grouped by the row's order cell; QMap yields the orders sorted by their text, not in row
        // order.
        counts[cellOf(row, Order)].append(
            {code, numberOr0(cellOf(row, Finished)), numberOr0(cellOf(row, Blanks))});
    }
    return counts;
}

QStringList splitOrderList(const QString& list) {
    QStringList orders;
    QSet<QString> seen;
    // Example: "A1; A2;A1;" gives A1 and A2. The empty part after the last ';' and the repeated A1
    // are dropped.
    for (const QString& part : list.split(';')) {
        const QString order = orders::TrimRight(part).trimmed();
        if (!order.isEmpty() && !seen.contains(order)) {
            seen.insert(order);
            orders << order;
        }
    }
    return orders;
}

namespace {

QString td(const QString& text) {
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

// With capitals, the escaped text gains the amount in capitals of its value; a cell that is no
// number uses 0.
QString countCell(const QString& cell, bool capitals) {
    QString text = cell.toHtmlEscaped();
    if (capitals)
        text += QStringLiteral(" (") + orders::AmountInCapitals(numberOr0(cell)) + QStringLiteral(")");
    return text;
}

// A whole number, or nothing when the text is none.
bool wholeNumber(const QString& cell, qint64* value) {
    bool ok = false;
    *value = cell.trimmed().toLongLong(&ok);
    return ok;
}

// pieces falls back to 1 when the finished cell is empty or not a whole number, such as "12.5".
// Per-piece quantities are truncated toward zero. Example: finished "12" with a part quantity of
// 3.7 prints a usage of 3 and a total of 36.
QString partsText(const QString& finishedCell, const QList<ProductPart>& parts) {
    qint64 pieces = 1;
    if (!wholeNumber(finishedCell, &pieces))
        pieces = 1;
    QString text;
    for (const ProductPart& part : parts) {
        const qint64 perPiece = qint64(part.quantity);
        text += QStringLiteral("配件编号：") + part.code.toHtmlEscaped() + QStringLiteral(" 配件用量：") +
                QString::number(perPiece) + QStringLiteral(" 总计需求：") +
                QString::number(perPiece * pieces) + QStringLiteral("<br>");
    }
    return text;
}

QString templatesText(const QString& code, const QList<ProductTemplate>& templates) {
    QString text;
    for (const ProductTemplate& entry : templates) {
        text += QStringLiteral("模板ID：") + QString::number(entry.id) + QStringLiteral("<br>");
        // The product being printed is bolded in each template's product list, so it stands out
        // among the template's other products.
        for (const auto& [product, quantity] : entry.products) {
            const QString shown =
                product == code ? QStringLiteral("<b>") + product.toHtmlEscaped() + QStringLiteral("</b>")
                                : product.toHtmlEscaped();
            text += QStringLiteral("&nbsp;&nbsp;模板内产品编号：") + shown + QStringLiteral(" 数量：") +
                    QString::number(quantity) + QStringLiteral("<br>");
        }
    }
    return text;
}

} // namespace

QString SheetPage(SheetKind kind, const QList<SimpleTransferRow>& rows, bool capitals,
                  const QMap<QString, QList<ProductPart>>& parts,
                  const QMap<QString, QList<ProductTemplate>>& templates) {
    // Each kind fixes the page title, the paragraph above the table and the column heading that is
    // repeated for every order group.
    QString title, paragraph, heading;
    switch (kind) {
    case SheetKind::Finished:
        title = QStringLiteral("转单——成品");
        paragraph = QStringLiteral("转单");
        heading = QStringLiteral(
            "<tr><th>产品编号</th><th>待产毛胚数</th><th>颜色</th><th>模具</th><th>待产成品数</th></tr>");
        break;
    case SheetKind::Parts:
        title = QStringLiteral("转单——配件");
        paragraph = QStringLiteral("转单-配件信息");
        heading = QStringLiteral(
            "<tr><th>产品编号</th><th>&nbsp;</th><th>颜色</th><th>&nbsp;</th><th>待产成品数</th></tr>");
        break;
    case SheetKind::Templates:
        title = paragraph = QStringLiteral("模板优选");
        heading = QStringLiteral(
            "<tr><th>产品编号</th><th>订货数量</th><th>颜色</th><th>&nbsp;</th><th>待产成品数</th></tr>");
        break;
    }
    QStringList html;
    html << QStringLiteral(
                "<html><head><meta http-equiv=Content-Type content=\"text/html;charset=gb2312\"><title>") +
                title + QStringLiteral("</title></head><body><p>") + paragraph + QStringLiteral("</p>");
    html << QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" bordercolor=\"#000000\" style=\"border-collapse:collapse;\">");
    QString lastOrder;
    // first forces a group row for the first coded row even when its order cell is empty, which
    // would otherwise equal the empty lastOrder.
    bool first = true;
    for (const SimpleTransferRow& row : rows) {
        const QString code = cellOf(row, Code);
        if (code.isEmpty())
            continue;
        const QString order = cellOf(row, Order);
        // A group row and a heading appear whenever the order differs from the previous coded row.
        // Rows of one order that are not adjacent are therefore printed as several groups.
        if (first || order != lastOrder) {
            html << QStringLiteral("<tr><td colspan=5><font color=red>订单号：") + order.toHtmlEscaped() +
                        QStringLiteral(" ; 客户名：") + cellOf(row, Customer).toHtmlEscaped() +
                        QStringLiteral(" ; 订货日期：") + cellOf(row, OrderDate).toHtmlEscaped() +
                        QStringLiteral(" ; 交货日期：") + cellOf(row, DeliveryDate).toHtmlEscaped() +
                        QStringLiteral("</font></td></tr>");
            html << heading;
            lastOrder = order;
            first = false;
        }
        // Every sheet shows the same cells under its own heading.
        html << QStringLiteral("<tr>") + td(code.toHtmlEscaped()) +
                    td(countCell(cellOf(row, Blanks), capitals)) + td(cellOf(row, Colour).toHtmlEscaped()) +
                    td(cellOf(row, Mould).toHtmlEscaped()) + td(countCell(cellOf(row, Finished), capitals)) +
                    QStringLiteral("</tr>");
        // A code missing from the map gets an empty list, which leaves an empty detail row.
        if (kind == SheetKind::Parts)
            html << QStringLiteral("<tr><td colspan=5>") +
                        partsText(cellOf(row, Finished), parts.value(code)) + QStringLiteral("</td></tr>");
        else if (kind == SheetKind::Templates)
            html << QStringLiteral("<tr><td colspan=5>模版信息：") +
                        templatesText(code, templates.value(code)) + QStringLiteral("</td></tr>");
    }
    html << QStringLiteral("</table></body></html>");
    // The page is one QString with CRLF between its parts. The gb2312 in the meta tag is only
    // declared; this function performs no encoding.
    return html.join(QStringLiteral("\r\n"));
}

} // namespace ordermgr
