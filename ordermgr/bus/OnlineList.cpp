/*
 * Keeps the online users as a list model of "name<address>" texts, with row 0 always the everybody
 * entry. indexOfAddress, upsert and removeAt work only on rows from 1. The selection is a row
 * index and becomes -1 when out of range.
 */
#include "ordermgr/bus/OnlineList.h"

namespace ordermgr {

OnlineList::OnlineList(QObject* parent) : QAbstractListModel(parent), entries_{everybodyEntry()} {}

int OnlineList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant OnlineList::data(const QModelIndex& index, int role) const {
    // Rows past the end, and roles other than display and edit, give an empty QVariant.
    if (!index.isValid() || index.row() >= entries_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return entries_.at(index.row());
}

QString OnlineList::OnlineEntryAddress(const QString& entry) {
    // The last "<" is used, so "user<pc7>" gives address "pc7" and name "user". Without a closing
    // ">" the address runs to the end.
    const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
    if (open < 0)
        return {};
    const qsizetype close = entry.indexOf(QLatin1Char('>'), open);
    return close < 0 ? entry.mid(open + 1) : entry.mid(open + 1, close - open - 1);
}

QString OnlineList::OnlineEntryName(const QString& entry) {
    const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
    return open < 0 ? entry : entry.left(open);
}

QString OnlineList::OnlineEntryAddress(int index) const {
    return index >= 1 && index < entries_.size() ? OnlineEntryAddress(entries_.at(index)) : QString();
}

QString OnlineList::OnlineEntryName(int index) const {
    if (index == 0)
        return QStringLiteral("大家");
    return index >= 1 && index < entries_.size() ? OnlineEntryName(entries_.at(index)) : QString();
}

std::optional<int> OnlineList::indexOfAddress(const QString& address, bool fromLast) const {
    if (address.isEmpty())
        return std::nullopt;
    const int last = int(entries_.size()) - 1;
    // Visits rows 1 .. last, forward or from the end, so the everybody row is never compared. With
    // only that row the loop does not run.
    for (int step = 0; step < last; ++step) {
        const int index = fromLast ? last - step : 1 + step;
        if (OnlineEntryAddress(entries_.at(index)) == address)
            return index;
    }
    return std::nullopt;
}

void OnlineList::upsert(const QString& user, const QString& address) {
    const QString text = user + QLatin1Char('<') + address + QLatin1Char('>');
    // An address already listed keeps its row and takes the new name. A new address is appended at
    // the end.
    if (const std::optional<int> index = indexOfAddress(address)) {
        entries_[*index] = text;
        emit dataChanged(this->index(*index), this->index(*index));
        return;
    }
    beginInsertRows({}, int(entries_.size()), int(entries_.size()));
    entries_.append(text);
    endInsertRows();
}

void OnlineList::removeAt(int index) {
    if (index < 1 || index >= entries_.size())
        return;
    beginRemoveRows({}, index, index);
    entries_.removeAt(index);
    endRemoveRows();
}

void OnlineList::select(int index) {
    selected_ = index >= 0 && index < entries_.size() ? index : -1;
    emit selectedChanged(selected_);
}

} // namespace ordermgr
