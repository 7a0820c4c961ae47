#pragma once

#include <QWidget>

namespace grid {

class DataGrid;

// The footer row under a DataGrid's cells: each column's footer text, aligned with the column
// and scrolled with it.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DataGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataGrid* grid_;
};

} // namespace grid
