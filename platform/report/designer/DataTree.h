#pragma once

#include <QTreeWidget>

namespace report {

class DataSetList;

// The datasets the host offers and their fields. A field dragged onto a band becomes a memo
// bound to it.
class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit DataTree(QWidget* parent = nullptr);

    void setDataSets(const DataSetList* dataSets);
    void reload();

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    const DataSetList* dataSets_ = nullptr;
};

} // namespace report
