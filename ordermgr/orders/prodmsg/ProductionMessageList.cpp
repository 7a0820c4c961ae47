#include "prodmsg/ProductionMessageList.h"

namespace ordermgr {

void ProductionMessageList::reset(QList<ProductionMessage> messages) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(messages.size());
    for (ProductionMessage& message : messages)
        rows_.append({std::move(message), QString()});
    endResetModel();
}

void ProductionMessageList::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ProductionMessageList::prepend(const QString& text, const ProductionMessage& message) {
    beginInsertRows({}, 0, 0);
    rows_.prepend({message, text});
    endInsertRows();
}

void ProductionMessageList::remove(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

QString ProductionMessageList::text(int row) const {
    const Line& line = rows_.at(row);
    return line.text.isNull() ? ProductionMessageStore::lineText(line.message, true) : line.text;
}

int ProductionMessageList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ProductionMessageList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || role != Qt::DisplayRole)
        return {};
    return text(index.row());
}

} // namespace ordermgr
