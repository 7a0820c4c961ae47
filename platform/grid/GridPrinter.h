#pragma once

#include <QString>
#include <memory>

#include "Report.h"

class QWidget;

namespace grid {

class DataGrid;

// Prints a DataGrid as it is shown: its visible columns in their order, titles and widths, every
// row with the grid's formats, and the footers after the rows. The report is built from the
// grid when the printer is made; the grid's model must outlive it.
class GridPrinter {
public:
    explicit GridPrinter(const DataGrid& grid, const QString& title = {});
    // The same with every page margin given in millimetres.
    GridPrinter(const DataGrid& grid, const QString& title, double marginMm);
    ~GridPrinter();

    // The prepared report (for tests and exports).
    report::Report& report() { return *report_; }

    // The modal preview window, from which the user may print.
    void preview(QWidget* parent);
    // The system print dialog, then the printer; false when cancelled or failed.
    bool print(QWidget* parent, QString* error = nullptr);

private:
    void build(const DataGrid& grid, const QString& title, double marginMm);

    class RowsModel;
    std::unique_ptr<RowsModel> rows_;
    std::unique_ptr<report::Report> report_;
};

} // namespace grid
