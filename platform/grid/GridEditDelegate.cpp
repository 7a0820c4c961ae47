/*
 * Paints a picture column's cells as an empty item with a thumbnail on top, and every other cell
 * in the standard way. Editing goes through a frameless QLineEdit: setEditorData turns the stored
 * value into text, setModelData hands that text back unparsed for the model to convert, and
 * destroyEditor tells the grid, while one is still set, once the view has released the editor.
 */
#include "GridEditDelegate.h"

#include <QApplication>
#include <QLineEdit>

#include "DataGrid.h"
#include "DisplayFormat.h"
#include "ThumbnailCache.h"

namespace grid {

GridEditDelegate::GridEditDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void GridEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const DataGridColumn* column = grid_->column(index.column());
    if (!column || !column->pictures()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell is drawn empty (selection and focus as any cell), the key's thumbnail over it.
    QStyleOptionViewItem empty(option);
    // initStyleOption fills the option from the index; clearing its text keeps the background,
    // selection and focus drawing but drops the label.
    initStyleOption(&empty, index);
    empty.text.clear();
    QStyle* style = empty.widget ? empty.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &empty, painter, empty.widget);
    // The thumbnail is requested at the cell's height and keyed by the edit value rather than the
    // displayed, possibly masked, text.
    ThumbnailCache::paint(painter, option.rect,
                          column->pictures()->thumbnail(index.data(Qt::EditRole).toString(), option.rect.height()));
}

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void GridEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(Qt::EditRole);
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        text = displayformat::plainNumber(value.toDouble());
        break;
    case QMetaType::QDate:
        text = displayformat::formatDate(value.toDate());
        break;
    default:
        text = value.toString();
    }
    static_cast<QLineEdit*>(editor)->setText(text);
}

void GridEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void GridEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::destroyEditor(editor, index);
    if (grid_)
        grid_->editorReleased();
}

} // namespace grid
