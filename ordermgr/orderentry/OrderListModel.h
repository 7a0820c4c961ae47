// 订单录入 (the order-entry tab): the order list's rows.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "ordermgr/orderentry/OrderStore.h"

namespace ordermgr {

// The order list ListView1 as rows of texts: the order number (the row's caption) and the
// sub-items 客户编号 .. 款数, with the row's icon. Rows filled from the database have ten
// sub-items; rows added by a save or the bus nine (no 款数). The view only shows it.
class OrderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum SubItem {
        CustomerItem = 0,
        OrderDateItem,
        DeliveryDateItem,
        ConfirmItem,
        StatusItem,
        SupplementItem,
        TotalItem,
        CurrencyItem,
        SalesmanItem,
        LineCountItem,
    };
    static constexpr int Columns = 11;
    static constexpr int NoIcon = -1;
    // The icon's index in the model's IconRole.
    static constexpr int IconRole = Qt::UserRole + 1;

    explicit OrderListModel(QObject* parent = nullptr);

    static QStringList titles();
    static QList<int> widths();
    // The icon of a row with this confirmation and production status.
    static int iconFor(const QString& confirm, const QString& status);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Empties the list and fills it with the orders, icons by the rule.
    void setOrders(const QList<OrderListEntry>& orders);
    void clear();
    // Appends a row; returns its index.
    int append(const QString& caption, const QStringList& subItems, int icon);
    void remove(int row);

    // The first row whose caption is the order number, -1 when none.
    int find(const QString& caption) const;
    QString caption(int row) const;
    void setCaption(int row, const QString& caption);
    // Empty for a sub-item the row does not have.
    QString subItem(int row, int item) const;
    void setSubItem(int row, int item, const QString& text);
    int icon(int row) const;
    void setIcon(int row, int icon);

    // Sorts the rows by a column (0 the caption, c the sub-item c - 1) as texts without case; 款数
    // and 本单交易额 compare as numbers when both texts are numbers. A missing sub-item is empty.
    void sortBy(int column, bool ascending);
    // The order of two rows' texts in a column: negative, 0 or positive.
    static int compareTexts(int column, const QString& left, const QString& right);

    // ListRowText: the caption and every sub-item the row has, each followed by "^"; a "^" inside
    // a field is escaped, so that NthField reads each field back whole.
    QString ListRowText(int row) const;

private:
    struct Row {
        QString caption;
        QStringList subItems;
        int icon = 0;
    };
    bool valid(int row) const { return row >= 0 && row < rows_.size(); }
    void rowChanged(int row);

    QList<Row> rows_;
};

} // namespace ordermgr
