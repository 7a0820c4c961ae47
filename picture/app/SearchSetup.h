#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "picture/search/SearchWindow.h"

namespace db {
class Dataset;
}
namespace grid {
class DataGrid;
class DataGridColumn;
} // namespace grid

namespace picture {

class CatalogueMainWindow;

// The main window's side of the search window: the search target of the work area, the
// toolbar's keyword search (also the main menu "搜索") and the column search of a list title.
class SearchOpener : public QObject {
    Q_OBJECT
public:
    explicit SearchOpener(CatalogueMainWindow& form);

    // Sets the target of the work area; other work areas leave the previous one.
    void chooseTarget(int workArea);
    // The keyword search of the toolbar.
    void searchByKeyword();
    // The column search from a title of a list.
    void searchByColumn(grid::DataGrid* grid, grid::DataGridColumn* column);

    SearchWindow* window() const { return window_; }

private:
    SearchWindow& made();
    void showModal();

    CatalogueMainWindow& form_;
    QPointer<SearchWindow> window_;
    QPointer<db::Dataset> dataset_;
    QString table_;
};

// Gives the program its search: the router's search routes and the title clicks of the lists.
void setUpSearch(CatalogueMainWindow& form);

} // namespace picture
