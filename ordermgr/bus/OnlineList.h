#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <optional>

namespace ordermgr {

// The online list of the messenger (ListBox1): entry 0 "所有人", then one entry per workstation
// heard, user id + "<" + address + ">", and the selected entry (the chat target). Addresses are
// compared whole, and a workstation has one entry: a new user at a known address replaces it.
class OnlineList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OnlineList(QObject* parent = nullptr);

    static QString everybodyEntry() { return QStringLiteral("所有人"); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(entries_.size()); }
    QString entry(int index) const { return entries_.value(index); }
    const QStringList& entries() const { return entries_; }

    // The address of an entry text: what lies between its last "<" and the ">" after it.
    static QString OnlineEntryAddress(const QString& entry);
    // The user of an entry text: what lies before its last "<".
    static QString OnlineEntryName(const QString& entry);
    // By index; entry 0 gives "大家" and no address.
    QString OnlineEntryAddress(int index) const;
    QString OnlineEntryName(int index) const;

    // The first (or, fromLast, the last) entry of 1 or more with the address.
    std::optional<int> indexOfAddress(const QString& address, bool fromLast = false) const;

    // Adds user<address>, or rewrites the entry that has the address already.
    void upsert(const QString& user, const QString& address);
    void removeAt(int index);

    int selected() const { return selected_; }
    // Selects an entry (-1 for none) and says so through selectedChanged.
    void select(int index);

signals:
    void selectedChanged(int index);

private:
    QStringList entries_;
    int selected_ = -1;
};

} // namespace ordermgr
