/*
 * A flat list model whose texts_ runs parallel to messages_, one entry per row. A null entry means
 * the line is built from the message by lineText each time it is asked for. prepend never stores
 * null, so a line added with its own text keeps it.
 */
#include "prodmsg/ProductionMessageList.h"

namespace ordermgr {

void ProductionMessageList::reset(QList<ProductionMessage> messages) {
    beginResetModel();
    messages_ = std::move(messages);
    texts_ = QList<QString>(messages_.size());
    endResetModel();
}

void ProductionMessageList::clear() {
    beginResetModel();
    messages_.clear();
    texts_.clear();
    endResetModel();
}

void ProductionMessageList::prepend(const QString& text, const ProductionMessage& message) {
    beginInsertRows({}, 0, 0);
    messages_.prepend(message);
    texts_.prepend(text.isNull() ? QStringLiteral("") : text);
    endInsertRows();
}

// Rows out of range are ignored.
void ProductionMessageList::remove(int row) {
    if (row < 0 || row >= messages_.size())
        return;
    beginRemoveRows({}, row, row);
    messages_.removeAt(row);
    texts_.removeAt(row);
    endRemoveRows();
}

QString ProductionMessageList::text(int row) const {
    const QString& text = texts_.at(row);
    return text.isNull() ? ProductionMessageStore::lineText(messages_.at(row), true) : text;
}

int ProductionMessageList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(messages_.size());
}

// Only the display role has data.
QVariant ProductionMessageList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= messages_.size() || role != Qt::DisplayRole)
        return {};
    return text(index.row());
}

} // namespace ordermgr
