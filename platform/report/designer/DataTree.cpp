/*
 * Builds a two-level tree from a DataSetList, with dataset names above their field names. A
 * dragged field becomes MIME data that DesignerCanvas::dropField reads. The list is held by
 * pointer and read again on every reload.
 */
#include "DataTree.h"

#include "DataSetList.h"
#include "DesignerCanvas.h"

#include <QMimeData>

namespace report {

DataTree::DataTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void DataTree::setDataSets(const DataSetList* dataSets) {
    dataSets_ = dataSets;
    reload();
}

void DataTree::reload() {
    clear();
    if (!dataSets_)
        return;
    for (const QString& name : dataSets_->names()) {
        auto* set = new QTreeWidgetItem(this, {name});
        // Dataset rows are not draggable. Their field rows carry the dataset name in Qt::UserRole
        // for use by mimeData.
        set->setFlags(set->flags() & ~Qt::ItemIsDragEnabled);
        // A disabled dataset is listed with a marker and no fields, and a missing source also
        // gives no fields.
        if (!dataSets_->isEnabled(name)) {
            set->setText(0, tr("%1 (不可用)").arg(name));
            continue;
        }
        const DataSource* source = dataSets_->find(name);
        for (const QString& field : source ? source->fieldNames() : QStringList()) {
            auto* item = new QTreeWidgetItem(set, {field});
            item->setData(0, Qt::UserRole, name);
            item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        }
    }
    expandAll();
}

QStringList DataTree::mimeTypes() const {
    return {QString::fromLatin1(DesignerCanvas::FieldMimeType)};
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only a single field row yields data. Dataset rows, which have no parent, and selections of
    // several rows start no drag.
    if (items.size() != 1 || !items.first()->parent())
        return nullptr;
    auto* data = new QMimeData;
    const QTreeWidgetItem* item = items.first();
    // The payload "dataset\nfield" is what dropField splits into exactly two parts. The plain text
    // gives a field reference to targets that accept text.
    const QString field = QStringLiteral("%1\n%2").arg(item->data(0, Qt::UserRole).toString(), item->text(0));
    data->setData(QString::fromLatin1(DesignerCanvas::FieldMimeType), field.toUtf8());
    data->setText(QStringLiteral("[%1.\"%2\"]").arg(item->data(0, Qt::UserRole).toString(), item->text(0)));
    return data;
}

} // namespace report
