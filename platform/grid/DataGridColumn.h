#pragma once

#include <QString>

namespace grid {

class DataGrid;

// One column of a DataGrid: the field it shows and how it is shown. The grid owns its columns;
// changes take effect at once.
class DataGridColumn {
public:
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
};

} // namespace grid
