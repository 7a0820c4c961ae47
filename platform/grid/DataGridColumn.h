#pragma once

#include <QString>
#include <memory>

#include "CellLook.h"

namespace grid {

class DataGrid;
class ThumbnailCache;

// One column of a DataGrid: the field it shows and how it is shown. The grid owns its columns;
// changes take effect at once.
class DataGridColumn {
public:
    // What the footer row shows under the column.
    enum class Footer { None, Sum, Count, Text };

    const QString& fieldName() const { return fieldName_; }

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    // Position among the grid's columns, from 0; setting it moves the column there.
    int index() const;
    void setIndex(int index);

    int width() const { return width_; }
    // The width is kept within the minimum and maximum width.
    void setWidth(int width);
    int minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(int width);
    // 0: no maximum.
    int maximumWidth() const { return maximumWidth_; }
    void setMaximumWidth(int width);

    // A number mask ("#0.00", "#0.##") for the column's numbers; empty: the dataset's display
    // format of the field.
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& mask);

    // The footer: the sum of the column's numbers or the count of rows, written with the mask
    // (empty: the column's display format), or a fixed text. Recomputed whenever the rows change.
    Footer footer() const { return footer_; }
    void setFooter(Footer kind, const QString& maskOrText = {});
    // The footer's current text and, for Sum and Count, its value.
    const QString& footerText() const { return footerText_; }
    double footerValue() const { return footerValue_; }

    // An editable column takes typed values into the dataset (DataGrid::cellEdited tells the page).
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    // The hint of the column's cells, unless the grid's cell hint gives one.
    const QString& hint() const { return hint_; }
    void setHint(const QString& hint) { hint_ = hint; }

    // The font and colours of the column's cells (red bold stock figures); plain: the grid's.
    const CellLook& look() const { return look_; }
    void setLook(const CellLook& look);

    // A picture column: each cell's text is a key whose thumbnail the cache draws instead of the
    // text (null: text again). The page keeps the cache too, for the file of a double-clicked cell.
    const std::shared_ptr<ThumbnailCache>& pictures() const { return pictures_; }
    void setPictures(std::shared_ptr<ThumbnailCache> cache);

private:
    friend class DataGrid;
    DataGridColumn(DataGrid* grid, QString fieldName, QString title, int width);
    int bounded(int width) const;

    DataGrid* grid_;
    QString fieldName_;
    QString title_;
    bool visible_ = true;
    int width_;
    int minimumWidth_ = 0;
    int maximumWidth_ = 0;
    QString displayFormat_;
    Footer footer_ = Footer::None;
    QString footerSetting_;
    QString footerText_;
    double footerValue_ = 0;
    bool editable_ = false;
    QString hint_;
    CellLook look_;
    std::shared_ptr<ThumbnailCache> pictures_;
};

} // namespace grid
