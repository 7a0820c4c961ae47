/*
 * Keeps named datasets in the order they were added, matching names without regard to letter case.
 * add replaces an existing entry in place and switches it back on, so a name keeps its first
 * position in names(). isEnabled and find both go through entry, which returns the first match. A
 * switched-off entry stays listed, but find returns null for it.
 */
#include "DataSetList.h"

#include "ItemModelDataSource.h"

namespace report {

void DataSetList::add(const QString& name, std::shared_ptr<const DataSource> source) {
    for (auto& item : entries_) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0) {
            item.source = std::move(source);
            item.enabled = true;
            return;
        }
    }
    entries_.append({name, std::move(source), true});
}

void DataSetList::addModel(const QString& name, const QAbstractItemModel* model) {
    add(name, std::make_shared<ItemModelDataSource>(model));
}

void DataSetList::remove(const QString& name) {
    // Removes every entry with a matching name; setEnabled likewise touches all matches, though
    // add keeps only one per name.
    entries_.removeIf([&](const Entry& item) { return item.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void DataSetList::setEnabled(const QString& name, bool enabled) {
    for (auto& item : entries_)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            item.enabled = enabled;
}

bool DataSetList::isEnabled(const QString& name) const {
    const Entry* found = entry(name);
    return found && found->enabled;
}

const DataSource* DataSetList::find(const QString& name) const {
    const Entry* found = entry(name);
    return found && found->enabled ? found->source.get() : nullptr;
}

QStringList DataSetList::names() const {
    QStringList result;
    for (const auto& item : entries_)
        result.append(item.name);
    return result;
}

const DataSetList::Entry* DataSetList::entry(const QString& name) const {
    for (const auto& item : entries_)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

} // namespace report
