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
    // The view let the editor go: the grid gives the notices it kept.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // The grid is going: editors let go now concern nobody.
    void forgetGrid() { grid_ = nullptr; }

private:
    DataGrid* grid_;
};

} // namespace grid
