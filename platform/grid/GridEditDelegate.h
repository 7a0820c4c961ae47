#pragma once

#include <QStyledItemDelegate>

namespace grid {

class DataGrid;

// Draws a DataGrid's cells (thumbnails in picture columns) and makes the in-place editor of its
// editable cells: a line edit with the stored value as plain text (numbers with "." and no
// grouping), whatever the field's type.
class GridEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridEditDelegate(DataGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    DataGrid* grid_;
};

} // namespace grid
