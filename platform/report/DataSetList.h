#pragma once

#include "DataSource.h"

#include <QList>
#include <QString>
#include <memory>

class QAbstractItemModel;

namespace report {

// The datasets a report sees, by the names templates use (表头, 表体, 孙体, 图片, 视图 .. 视图5).
// A switched-off dataset is absent to the report, as if it had never been added.
class DataSetList {
public:
    // Adds or replaces the dataset of that name.
    void add(const QString& name, std::shared_ptr<const DataSource> source);
    void addModel(const QString& name, const QAbstractItemModel* model);
    void remove(const QString& name);
    void setEnabled(const QString& name, bool enabled);
    bool isEnabled(const QString& name) const;

    // The enabled dataset of that name (letter case ignored), or null.
    const DataSource* find(const QString& name) const;
    // Names of all datasets, enabled or not, in the order added.
    QStringList names() const;

private:
    struct Entry {
        QString name;
        std::shared_ptr<const DataSource> source;
        bool enabled = true;
    };
    const Entry* entry(const QString& name) const;
    QList<Entry> entries_;
};

} // namespace report
