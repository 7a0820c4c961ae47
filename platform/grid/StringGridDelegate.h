#pragma once

#include <QStyledItemDelegate>

namespace grid {

class StringGrid;

// Draws a string grid's cells (the grid's own backgrounds, pictures scaled into the cell or the
// merged area) and makes its cell editors: a line edit held to the column's input limit, or a
// drop-down list. Every change typed into an editor goes into the cell at once.
class StringGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StringGridDelegate(StringGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The view let the editor go: the grid hears of it (see StringGrid::editingEnded).
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // The grid is going: editors let go now concern nobody.
    void forgetGrid() { grid_ = nullptr; }

private:
    StringGrid* grid_;
};

} // namespace grid
