/*
 * Presents the tab's lines as a list model. Lines made by reset() point into the fetched rows and
 * build their ProductionMessage only when message() asks for it. Prepended lines carry their text
 * and message from the start. text() renders a listed line through lineText() with blanks on each
 * call, and data() serves that text for the display role only.
 */
#include "ordermgr/prodmsg/ProductionMessageList.h"

namespace ordermgr {

void ProductionMessageList::reset(db::DatasetRows listed) {
    beginResetModel();
    listed_ = std::move(listed);
    lines_.clear();
    lines_.resize(size_t(listed_.size()));
    // Each line starts as a reference to its fetched row, with no message built yet.
    for (int row = 0; row < listed_.size(); ++row)
        lines_[size_t(row)].listed = row;
    endResetModel();
}

void ProductionMessageList::clear() {
    beginResetModel();
    lines_.clear();
    listed_.clear();
    endResetModel();
}

void ProductionMessageList::prepend(const QString& text, const ProductionMessage& message) {
    beginInsertRows({}, 0, 0);
    Line line;
    line.text = text.isNull() ? QStringLiteral("") : text;
    line.message = std::make_unique<ProductionMessage>(message);
    lines_.insert(lines_.begin(), std::move(line));
    endInsertRows();
}

void ProductionMessageList::remove(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    // listed_ keeps all its rows, so the indexes held by the remaining lines stay valid.
    lines_.erase(lines_.begin() + row);
    endRemoveRows();
}

const ProductionMessage& ProductionMessageList::message(int row) const {
    const Line& line = lines_.at(size_t(row));
    if (!line.message)
        line.message =
            std::make_unique<ProductionMessage>(ProductionMessageStore::messageAt(listed_, line.listed));
    return *line.message;
}

QString ProductionMessageList::text(int row) const {
    const Line& line = lines_.at(size_t(row));
    if (line.listed < 0)
        return line.text;
    if (line.message)
        return ProductionMessageStore::lineText(*line.message, true);
    // Builds a temporary message without caching it, so displaying lines does not keep their
    // messages in memory.
    return ProductionMessageStore::lineText(ProductionMessageStore::messageAt(listed_, line.listed), true);
}

int ProductionMessageList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant ProductionMessageList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return text(index.row());
}

} // namespace ordermgr
