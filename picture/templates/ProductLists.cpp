/*
 * Fills the product editor's list with one query at a time and builds the texts of the statistics
 * boxes. Each show method hands showSubset a fixed select on bombiao, a hint and any named
 * parameters. showSubset closes the editor's dataset, binds the parameters and reopens it, with
 * the record display switched off while it does. showRange first asks the user for a start and a
 * count, and parseRange turns the answer into rows. The count methods run their queries on the
 * shared transaction, and the show…Count methods put the result in an information box only when
 * the rights callback grants zkan.
 */
#include "picture/templates/ProductLists.h"

#include <climits>

#include "Boxes.h"
#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/common/NoticeBox.h"
#include "picture/products/ProductEditor.h"

namespace picture {

ProductLists::ProductLists(db::Transaction& transaction, ProductEditor& editor,
                           std::function<picture::UserRights()> rights, QObject* parent)
    : QObject(parent), transaction_(transaction), editor_(editor), rights_(std::move(rights)) {}

// When the notice callback is set, notices go to it, so a caller can take them instead of the
// notice box.
void ProductLists::say(const QString& text) {
    if (notice)
        notice(text);
    else
        ShowNotice(text);
}

void ProductLists::showSubset(const QString& sql, const QString& hint, const QVariantMap& params) {
    if (setRecordDisplay)
        setRecordDisplay(false);
    // The list is the editor's own dataset; it is closed before setSql so that the new query and
    // its named parameters apply on the next open.
    db::Dataset& list = editor_.productList();
    list.close();
    list.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        list.setParam(it.key(), it.value());
    // If open throws, the record display is switched back on before the error goes on to the
    // caller, so a failed query never leaves it off; the hint is given only after a successful
    // open.
    try {
        list.open();
    } catch (...) {
        if (setRecordDisplay)
            setRecordDisplay(true);
        throw;
    }
    if (setRecordDisplay)
        setRecordDisplay(true);
    if (listHint)
        listHint(hint);
}

void ProductLists::showAll() {
    showSubset(QStringLiteral("select * from bombiao order by jlsj DESC"),
               QStringLiteral("显示了全部的bom资料。"));
}

void ProductLists::showNewestUpdated() {
    showSubset(QStringLiteral("select * from bombiao order by zhuanse DESC rows 20"),
               QStringLiteral("显示最新更新的资料"));
}

void ProductLists::showOldestUpdated() {
    showSubset(QStringLiteral("select * from bombiao order by zhuanse rows 20"),
               QStringLiteral("显示最早更新的资料"));
}

void ProductLists::showNewestCreated() {
    showSubset(QStringLiteral("select * from bombiao order by jlsj DESC rows 20"),
               QStringLiteral("显示最新创建的资料"));
}

void ProductLists::showOldestCreated() {
    showSubset(QStringLiteral("select * from bombiao order by jlsj rows 20"),
               QStringLiteral("显示最早创建的资料"));
}

// Empty text or the preset "0,0" gives Cancelled. "5,10" gives rows 5 to 14, and "5" or "5," takes
// the default count of 20, giving rows 5 to 24. "0,5", "x,5" and "5,-1" give NotANumber.
ProductLists::Range ProductLists::parseRange(const QString& text) {
    Range range;
    if (text.isEmpty() || text == QStringLiteral("0,0"))
        return range;
    const qsizetype comma = text.indexOf(',');
    // A full-width comma is reported only when there is no ASCII comma; with both present, the
    // part holding the full-width comma fails as a number and gives NotANumber.
    if (comma < 0 && text.contains(QStringLiteral("，"))) {
        range.kind = Range::FullWidthComma;
        return range;
    }
    const QString startText = comma < 0 ? text : text.left(comma);
    // At most 8 characters after the comma are read as the count, so "1,123456789" counts 12345678
    // rows.
    const QString countText = comma < 0 ? QString() : text.mid(comma + 1, 8);
    // countOk starts true because an empty count is never parsed.
    bool startOk = false, countOk = true;
    const int start = startText.trimmed().toInt(&startOk);
    const int count = countText.trimmed().isEmpty() ? 20 : countText.trimmed().toInt(&countOk);
    // The numbers go to the server as numbers, the rows counted from 1; anything else is the
    // user's typing error, told as such instead of the server's.
    if (!startOk || !countOk || start < 1 || count < 0 || qint64(start) + count - 1 > INT_MAX) {
        // The sum is taken in 64 bits, so start 2147483000 with count 1000 (last row 2147483999)
        // is rejected instead of wrapping.
        range.kind = Range::NotANumber;
        return range;
    }
    range.kind = Range::Rows;
    range.first = start;
    range.last = start + count - 1;
    return range;
}

void ProductLists::showRange(const QString& order, const QString& hint) {
    const QString preset = QStringLiteral("0,0");
    // A cancelled box gives no value; value_or turns it into the preset, which parseRange reads as
    // Cancelled, so nothing is shown.
    const QString answer =
        ui::inputText(QStringLiteral("请输入："),
                      QStringLiteral("指定要从第几条开始显示和要显示的条数，默认显示20条，逗号隔开    "),
                      preset)
            .value_or(preset);
    const Range range = parseRange(answer);
    switch (range.kind) {
    case Range::Cancelled:
        return;
    case Range::FullWidthComma:
        say(QStringLiteral("请使用英文标点符号。"));
        return;
    case Range::NotANumber:
        say(QStringLiteral("请输入有效数字。"));
        return;
    case Range::Rows:
        break;
    }
    // Only the column name from the two callers is pasted into the SQL, while first and last go as
    // bound parameters; because the sort is descending, rows 1 to 20 are the top twenty by that
    // column.
    showSubset(QStringLiteral("select * from bombiao order by %1 DESC rows :first to :last").arg(order), hint,
               {{QStringLiteral("first"), range.first}, {QStringLiteral("last"), range.last}});
}

void ProductLists::showRangeByUpdate() {
    showRange(QStringLiteral("zhuanse"), QStringLiteral("显示按最新更新排序的指定数量资料"));
}

void ProductLists::showRangeByCreation() {
    showRange(QStringLiteral("jlsj"), QStringLiteral("显示按最新创建排序的指定数量资料"));
}

void ProductLists::showLastSevenDays() {
    // The date comes from the today callback, so a caller can set the day the ranges count back
    // from.
    showSubset(QStringLiteral("select * from bombiao where jlsj> :kh1 order by jlsj DESC"),
               QStringLiteral("显示最近7天创建的资料"), {{QStringLiteral("kh1"), today().addDays(-7)}});
}

void ProductLists::showLastThirtyDays() {
    showSubset(QStringLiteral("select * from bombiao where jlsj> :kh1 order by jlsj DESC"),
               QStringLiteral("显示最近30天创建的资料"), {{QStringLiteral("kh1"), today().addDays(-30)}});
}

namespace {

// Reads the first column of the first row; a query with no row gives the text "0".
QString countOf(db::Transaction& transaction, const QString& sql) {
    db::Statement count(transaction, sql);
    count.execute();
    return count.next() ? QString::number(count.value(0).toLongLong()) : QStringLiteral("0");
}

// Under the title, each row adds a line "class: count" followed by lineEnd; column 1 is the class
// and column 0 the count, as the callers' selects order them.
QString countsByClass(db::Transaction& transaction, const QString& sql, const QString& title,
                      const QString& lineEnd) {
    db::Statement counts(transaction, sql);
    counts.execute();
    QString text = title + '\n';
    while (counts.next())
        text += counts.value(1).toString() + QStringLiteral(": ") +
                QString::number(counts.value(0).toLongLong()) + lineEnd + '\n';
    return text;
}

} // namespace

QString ProductLists::productCount() {
    return QStringLiteral("样品总数为：") +
           countOf(transaction_, QStringLiteral("select count(cpbh) as cpbh from bombiao")) +
           QStringLiteral(" 款。");
}

QString ProductLists::productsByClass(bool subclass) {
    return countsByClass(
        transaction_,
        subclass ? QStringLiteral("select count(cpbh) as cpbh,zhilei from bombiao group by zhilei")
                 : QStringLiteral("select count(cpbh) as cpbh,dalei from bombiao group by dalei"),
        QStringLiteral("样品分类统计为："), QStringLiteral(" 款。"));
}

QString ProductLists::partCount() {
    return QStringLiteral("物料总数为：") +
           countOf(transaction_, QStringLiteral("select count(ljbh) as ljbh from ljxinxib")) +
           QStringLiteral(" 款。");
}

QString ProductLists::partsByClass(bool subclass) {
    return countsByClass(transaction_,
                         subclass
                             ? QStringLiteral("select count(ljbh) as cpbh,zlei from ljxinxib group by zlei")
                             : QStringLiteral("select count(ljbh) as cpbh,leib from ljxinxib group by leib"),
                         QStringLiteral("物料分类统计为："), QStringLiteral(" 款。  "));
}

void ProductLists::showStatistics(const std::function<QString()>& text) {
    // An unset rights callback counts as no right; the text callback runs only after the check, so
    // the count queries are never executed without it.
    if (!(rights_ ? rights_().zkan : false)) {
        ui::warning(QStringLiteral("您没有权限查看全局信息。需辅助权限"));
        return;
    }
    ui::information(text());
}

void ProductLists::showProductCount() {
    showStatistics([this] { return productCount(); });
}

void ProductLists::showProductsByClass() {
    showStatistics([this] { return productsByClass(false); });
}

void ProductLists::showProductsBySubclass() {
    showStatistics([this] { return productsByClass(true); });
}

void ProductLists::showPartCount() {
    showStatistics([this] { return partCount(); });
}

void ProductLists::showPartsByClass() {
    showStatistics([this] { return partsByClass(false); });
}

void ProductLists::showPartsBySubclass() {
    showStatistics([this] { return partsByClass(true); });
}

} // namespace picture
