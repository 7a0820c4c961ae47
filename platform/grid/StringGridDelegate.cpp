/*
 * Paints and edits the cells of a StringGrid's view. paint asks the grid for a background colour
 * and the model for a column thumbnail cache or a cell picture. It then layers the fill, the
 * styled item and any picture, in that order. An editor is a combo box when the grid lists
 * drop-down items for the column, and a frameless line edit otherwise. Each text the user picks or
 * types goes straight to the grid's editorTextEdited, and a closed editor is reported to
 * editorClosed.
 */
#include "StringGridDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "InputLimitValidator.h"
#include "StringGrid.h"
#include "ThumbnailCache.h"

namespace grid {

StringGridDelegate::StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void StringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const StringGridModel* model = grid_->cellModel();
    const int column = index.column();
    const int row = model->gridRow(index);
    QStyleOptionViewItem shown(option);
    const bool selected = option.state & QStyle::State_Selected;
    const bool current = index == grid_->currentIndex();
    const QColor background = grid_->cellBackground(column, row, selected, current);
    // A valid background from the grid replaces the style's own. The fill goes down first, and the
    // selected state is stripped so that the style does not paint its selection highlight over the
    // fill.
    if (background.isValid()) {
        painter->fillRect(option.rect, background);
        shown.state &= ~QStyle::State_Selected;
        if (current)
            shown.state &= ~QStyle::State_HasFocus; // its own colour marks it; a focus frame would tint it
    }
    // Thumbnails are shown only in the data cells of a column that has a cache; cells of fixed
    // rows and columns fall through to ordinary painting.
    const std::shared_ptr<ThumbnailCache> pictures =
        row >= model->fixedRows() && column >= model->fixedColumns() ? model->columnPictures(column) : nullptr;
    if (pictures) {
        // The cell is drawn empty, the key's thumbnail over it.
        initStyleOption(&shown, index);
        // Here the text is the cache key, not something to show, so it is cleared and the style
        // draws only the cell's panel.
        shown.text.clear();
        QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
        ThumbnailCache::paint(painter, option.rect, pictures->thumbnail(model->cell(column, row), option.rect.height()));
    } else {
        QStyledItemDelegate::paint(painter, shown, index);
    }
    // A cell picture is drawn last, over the text, inset by one pixel and centred. In a 100x40
    // cell the area is 98x38, so a picture scaled to 76x38 lands (98 - 76) / 2 = 11 pixels from
    // the area's left edge.
    if (model->hasPicture(column, row)) {
        const QRect area = option.rect.adjusted(1, 1, -1, -1);
        const QPixmap picture = model->scaledPicture(column, row, area.size());
        painter->drawPixmap(area.left() + (area.width() - picture.width()) / 2,
                            area.top() + (area.height() - picture.height()) / 2, picture);
    }
}

QWidget* StringGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    const QStringList items = grid_->dropDownItems(index.column());
    QWidget* editor;
    if (!items.isEmpty()) {
        auto* box = new QComboBox(parent);
        box->addItems(items);
        // A persistent index keeps pointing at the edited cell if rows move while the editor is
        // open. Because the connection's context is the grid, the connection ends when the grid is
        // destroyed.
        const QPersistentModelIndex edited(index);
        connect(box, &QComboBox::textActivated, grid_,
                [grid = grid_, edited](const QString& text) { grid->editorTextEdited(edited, text); });
        editor = box;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        const InputLimit limit = grid_->columnInputLimit(index.column());
        // A validator is attached only for a limited column; it is parented to the line edit and
        // is deleted with it.
        if (!limit.isUnlimited())
            line->setValidator(new InputLimitValidator(limit, line));
        const QPersistentModelIndex edited(index);
        // textEdited fires for the user's typing but not for setText, so setEditorData writing the
        // text back does not send it to the grid again.
        connect(line, &QLineEdit::textEdited, grid_,
                [grid = grid_, edited](const QString& text) { grid->editorTextEdited(edited, text); });
        editor = line;
    }
    // The grid's eventFilter sees every event sent to the editor before the editor itself does.
    editor->installEventFilter(grid_);
    return editor;
}

void StringGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (!text.isEmpty() && box->findText(text) < 0)
            box->insertItem(0, text); // a value typed elsewhere stays choosable
        // For an empty text, findText gives -1, which leaves the combo box with no current item.
        box->setCurrentIndex(box->findText(text));
        return;
    }
    auto* line = static_cast<QLineEdit*>(editor);
    // Each keystroke is already stored in the cell, and the same text can come back here. setText
    // would move the cursor to the end, so an unchanged text is left alone.
    if (line->text() != text)
        line->setText(text);
}

void StringGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const QString text = qobject_cast<QComboBox*>(editor) ? static_cast<QComboBox*>(editor)->currentText()
                                                          : static_cast<QLineEdit*>(editor)->text();
    // Typed text has already reached the grid through editorTextEdited, so committing only sends a
    // text that still differs from the cell.
    if (text != index.data(Qt::EditRole).toString())
        grid_->editorTextEdited(index, text);
}

void StringGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::destroyEditor(editor, index);
    // grid_ is null after forgetGrid, while the grid is going away.
    if (grid_)
        grid_->editorClosed(index);
}

} // namespace grid
