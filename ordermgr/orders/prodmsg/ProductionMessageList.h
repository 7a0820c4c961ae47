#pragma once

#include <QAbstractListModel>
#include <QList>

#include "prodmsg/ProductionMessageStore.h"

namespace ordermgr {

// The lines of the tab 生产消息, newest first: each keeps the message it shows. A listed message's
// line is made when it is shown, so listing all of a large scinfo costs the fetch and little more;
// a line added or received keeps the text it came with.
class ProductionMessageList : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The listed messages in place of every line.
    void reset(QList<ProductionMessage> messages);
    void clear();
    // A line on top.
    void prepend(const QString& text, const ProductionMessage& message);
    void remove(int row);

    const ProductionMessage& message(int row) const { return messages_.at(row); }
    QString text(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // By row: the message, and the text a line came with (null: the listed line of the message).
    QList<ProductionMessage> messages_;
    QList<QString> texts_;
};

} // namespace ordermgr
