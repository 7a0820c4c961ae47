#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace grid {

class DataGrid;

// The navigator of a data grid: first, prior, next and last row of its dataset, and the in-place
// edit of the current cell started, posted or cancelled.
class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Edit, Post, Cancel };

    explicit DataNavigator(DataGrid* grid, QWidget* parent = nullptr);

    QToolButton* button(Button which) const { return buttons_[which]; }
    void click(Button which);
    // Enables the buttons for where the current row stands and whether an edit is open.
    void updateButtons();

private:
    QPointer<DataGrid> grid_;
    QToolButton* buttons_[Cancel + 1] = {};
};

} // namespace grid
