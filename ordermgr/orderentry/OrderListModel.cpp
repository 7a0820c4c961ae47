/*
 * Holds the order list as rows of a caption (the order number), its sub-item texts and a
 * state-icon index. Column 0 shows the caption and column c shows sub-item c - 1. setOrders
 * refills the list in one model reset and picks each row's icon with iconFor. The single-row
 * setters emit dataChanged for the whole row. sortBy reorders the rows in place and carries the
 * view's persistent indexes along, so the selection stays on the same orders. ListRowText turns a
 * row into the bus text.
 */
#include "ordermgr/orderentry/OrderListModel.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <numeric>

#include "ordermgr/bus/BusText.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// ImageList2: one mark per state of an order, from unconfirmed (0) to ended (9).
QIcon stateIcon(int index) {
    // One colour per icon index, 0 to 9, in the order of iconFor's results.
    static const QList<QColor> colours{Qt::lightGray,
                                       QColor(70, 130, 220),
                                       QColor(0, 160, 160),
                                       QColor(230, 150, 0),
                                       QColor(40, 170, 60),
                                       Qt::gray,
                                       Qt::gray,
                                       QColor(150, 90, 200),
                                       QColor(200, 60, 60),
                                       QColor(90, 90, 90)};
    // The pixmaps are painted once, on the first call, and reused afterwards.
    static QList<QIcon> icons;
    if (icons.isEmpty()) {
        for (const QColor& colour : colours) {
            QPixmap pixmap(12, 12);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colour);
            painter.setPen(colour.darker());
            painter.drawEllipse(1, 1, 10, 10);
            painter.end();
            icons << QIcon(pixmap);
        }
    }
    // NoIcon (-1), or any other index outside 0 to 9, gives an empty icon, so the row shows no
    // mark.
    return index >= 0 && index < icons.size() ? icons.at(index) : QIcon();
}

} // namespace

OrderListModel::OrderListModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList OrderListModel::titles() {
    return {QStringLiteral("订单编号"), QStringLiteral("客户编号"),   QStringLiteral("制单日期"),
            QStringLiteral("交货日期"), QStringLiteral("确认"),       QStringLiteral("当前状态"),
            QStringLiteral("补单单号"), QStringLiteral("本单交易额"), QStringLiteral("货币类型"),
            QStringLiteral("业务员"),   QStringLiteral("款数")};
}

QList<int> OrderListModel::widths() {
    return {120, 80, 100, 100, 80, 80, 130, 100, 70, 80};
}

// A confirmation that is empty or 未确认 gives 0 whatever the status is. Otherwise an empty status or
// 未转单 gives 1. After that the later tests override the earlier ones: a confirmed order whose
// status is "部分生产中" gets 3, and one whose status contains both 生产中 and 已完成 gets 4. A status that
// matches none of them gives NoIcon.
int OrderListModel::iconFor(const QString& confirm, const QString& status) {
    const QString confirmed = orders::TrimRight(confirm);
    if (confirmed.isEmpty() || confirmed == QStringLiteral("未确认"))
        return 0;
    const QString state = orders::TrimRight(status);
    if (state.isEmpty() || state == QStringLiteral("未转单"))
        return 1;
    int icon = NoIcon;
    if (state == QStringLiteral("已转单"))
        icon = 2;
    if (state.contains(QStringLiteral("生产中")))
        icon = 3;
    if (state.contains(QStringLiteral("已完成")))
        icon = 4;
    if (state == QStringLiteral("发货进行中"))
        icon = 7;
    if (state == QStringLiteral("等待结帐"))
        icon = 8;
    if (state == QStringLiteral("结束"))
        icon = 9;
    return icon;
}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OrderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !valid(index.row()))
        return {};
    const Row& row = rows_.at(index.row());
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? row.caption : row.subItems.value(index.column() - 1);
    if (role == Qt::DecorationRole && index.column() == 0)
        return stateIcon(row.icon);
    // IconRole answers in every column, not only in column 0 where the mark is drawn.
    if (role == IconRole)
        return row.icon;
    return {};
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titles().value(section);
    return {};
}

void OrderListModel::setOrders(const QList<OrderListEntry>& orders) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(orders.size());
    for (const OrderListEntry& order : orders)
        rows_.append({order.odid, order.columns,
                      iconFor(order.columns.value(ConfirmItem), order.columns.value(StatusItem))});
    endResetModel();
}

void OrderListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int OrderListModel::append(const QString& caption, const QStringList& subItems, int icon) {
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.append({caption, subItems, icon});
    endInsertRows();
    return row;
}

void OrderListModel::remove(int row) {
    if (!valid(row))
        return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

int OrderListModel::find(const QString& caption) const {
    for (int row = 0; row < rows_.size(); ++row)
        if (rows_.at(row).caption == caption)
            return row;
    return -1;
}

QString OrderListModel::caption(int row) const {
    return valid(row) ? rows_.at(row).caption : QString();
}

void OrderListModel::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, Columns - 1));
}

void OrderListModel::setCaption(int row, const QString& caption) {
    if (!valid(row))
        return;
    rows_[row].caption = caption;
    rowChanged(row);
}

QString OrderListModel::subItem(int row, int item) const {
    return valid(row) ? rows_.at(row).subItems.value(item) : QString();
}

void OrderListModel::setSubItem(int row, int item, const QString& text) {
    // Only sub-items 0 to 9 can be set. A shorter row is padded with empty texts first, so a
    // nine-item row can receive 款数 (item 9).
    if (!valid(row) || item < 0 || item >= Columns - 1)
        return;
    QStringList& items = rows_[row].subItems;
    while (items.size() <= item)
        items.append(QString());
    items[item] = text;
    rowChanged(row);
}

int OrderListModel::icon(int row) const {
    return valid(row) ? rows_.at(row).icon : NoIcon;
}

void OrderListModel::setIcon(int row, int icon) {
    if (!valid(row))
        return;
    rows_[row].icon = icon;
    rowChanged(row);
}

int OrderListModel::compareTexts(int column, const QString& left, const QString& right) {
    // Columns are sub-item + 1, so this is column 7 (本单交易额) and column 10 (款数). "9" against "10"
    // compares as -1 here, where the text order would put "9" last. When either text is not a
    // number, both are compared as texts without case.
    if (column == TotalItem + 1 || column == LineCountItem + 1) {
        bool leftIsNumber = false, rightIsNumber = false;
        const double a = left.trimmed().toDouble(&leftIsNumber);
        const double b = right.trimmed().toDouble(&rightIsNumber);
        if (leftIsNumber && rightIsNumber)
            return a < b ? -1 : (a > b ? 1 : 0);
    }
    return left.compare(right, Qt::CaseInsensitive);
}

void OrderListModel::sortBy(int column, bool ascending) {
    if (column < 0 || column >= Columns)
        return;
    // Qt requires this signal before any row moves, so that views can save their state.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const auto text = [column](const Row& row) {
        return column == 0 ? row.caption : row.subItems.value(column - 1);
    };
    QList<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting a list of indexes with a stable sort keeps rows with equal texts in their current
    // order. Descending tests compared > 0 rather than inverting the comparison, so equal rows
    // still keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = compareTexts(column, text(rows_.at(a)), text(rows_.at(b)));
        return ascending ? compared < 0 : compared > 0;
    });
    QList<Row> sorted;
    sorted.reserve(rows_.size());
    QList<int> newRowOf(rows_.size());
    for (int row = 0; row < order.size(); ++row) {
        sorted.append(std::move(rows_[order.at(row)]));
        // newRowOf maps each old row to its new row. In the persistent indexes below, the old row
        // numbers are still what is stored.
        newRowOf[order.at(row)] = row;
    }
    rows_ = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? this->index(newRowOf.at(index.row()), index.column()) : QModelIndex());
    // Moves the view's persistent indexes, including its selection and current row, onto the rows'
    // new positions.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString OrderListModel::ListRowText(int row) const {
    if (!valid(row))
        return {};
    // Every field is followed by the separator, the last one included. A ten-item row therefore
    // gives eleven fields and a nine-item row ten.
    QString text = EscapeField(rows_.at(row).caption) + BusFieldSeparator;
    for (const QString& item : rows_.at(row).subItems)
        text += EscapeField(item) + BusFieldSeparator;
    return text;
}

} // namespace ordermgr
