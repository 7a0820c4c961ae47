/*
 * Turns a DataGrid into a banded report. build walks the visible columns in display order, adds
 * one report column per grid column and one summary line of footers, then gives the report a
 * RowsModel that reads the grid's model on demand. Preview and print only pass on to the prepared
 * report.
 */
#include "GridPrinter.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include "BandedReportBuilder.h"
#include "DataGrid.h"

namespace grid {

namespace {

const double pixelsPerMillimetre = 96 / 25.4;

// Report expressions are written in brackets; a text taken from the grid is shown as it is.
QString literal(QString text) {
    // Swaps brackets for fullwidth ones, so the report engine never reads grid text as an
    // expression.
    return text.replace('[', QChar(0xFF3B)).replace(']', QChar(0xFF3D));
}

} // namespace

// The grid's visible columns under plain field names ("c0", "c1", ...), each cell the text the
// grid shows; read straight from the grid's model, so nothing is copied.
class GridPrinter::RowsModel : public QAbstractTableModel {
public:
    // columns maps each report column's position to the grid's logical column.
    RowsModel(const QAbstractItemModel* source, QList<int> columns)
        : source_(source), columns_(std::move(columns)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : source_->rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Always the display text as a string, whichever of the two roles is asked, so the report
        // prints what the grid shows.
        return source_->index(index.row(), columns_[index.column()]).data(Qt::DisplayRole).toString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Names by position among the printed columns.
        return QStringLiteral("c%1").arg(section);
    }

private:
    const QAbstractItemModel* source_;
    QList<int> columns_;
};

GridPrinter::GridPrinter(const DataGrid& grid, const QString& title)
    : report_(std::make_unique<report::Report>()) {
    // -1 means no margin given: the builder keeps its own margins.
    build(grid, title, -1);
}

GridPrinter::GridPrinter(const DataGrid& grid, const QString& title, double marginMm)
    : report_(std::make_unique<report::Report>()) {
    build(grid, title, marginMm);
}

void GridPrinter::build(const DataGrid& grid, const QString& title, double marginMm) {
    const QString dataSet = QStringLiteral("数据");
    report::BandedReportBuilder builder(dataSet);
    if (marginMm >= 0)
        builder.setMargins(marginMm, marginMm, marginMm, marginMm);
    if (!title.isEmpty())
        builder.addTitle(literal(title), 14);

    QList<int> shown;
    QStringList footers;
    double totalWidth = 0;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Visual order, so moved columns print where the user sees them.
        const int i = header->logicalIndex(visual);
        const DataGridColumn* column = grid.column(i);
        if (!column || grid.isColumnHidden(i))
            continue;
        report::BandedReportBuilder::Column printed;
        printed.caption = literal(column->title());
        // Numbered by the count already shown, so hidden columns leave no gap and the names match
        // RowsModel's c0, c1, ...
        printed.field = QStringLiteral("c%1").arg(shown.size());
        // Pixels at 96 per inch into millimetres, at least 8: a 100-pixel column gives about 26.5
        // mm.
        printed.widthMm = std::max(8.0, column->width() / pixelsPerMillimetre);
        // Alignment comes from the first row only; with no rows the index is invalid and the
        // column stays left-aligned.
        const QVariant alignment = grid.model()->index(0, i).data(Qt::TextAlignmentRole);
        if (alignment.isValid() && (Qt::Alignment(alignment.toInt()) & Qt::AlignRight))
            printed.alignment = Qt::AlignRight;
        builder.addColumn(printed);
        totalWidth += printed.widthMm;
        shown << i;
        if (column->footer() != DataGridColumn::Footer::None && !column->footerText().isEmpty())
            footers << literal(column->title()) + QStringLiteral("：") + literal(column->footerText());
    }
    // Portrait holds 190 mm between the usual margins; wider grids go across the page.
    if (totalWidth > (marginMm >= 0 ? 210 - 2 * marginMm : 190))
        builder.setPaper(210, 297, true);
    // All footers go in one summary line after the rows, as "title：text" pairs four spaces apart.
    if (!footers.isEmpty())
        builder.addSummaryLine(footers.join(QStringLiteral("    ")));

    // The data model has to exist before the data set is added and the report prepared.
    rows_ = std::make_unique<RowsModel>(grid.model(), shown);
    report_->setReportTemplate(builder.build());
    report_->dataSets().addModel(dataSet, rows_.get());
    report_->prepare();
}

// Defined here, where RowsModel is complete, as unique_ptr needs; rows_ is declared before
// report_, so the report is destroyed before the model it was given.
GridPrinter::~GridPrinter() = default;

void GridPrinter::preview(QWidget* parent) {
    report_->showPreview(parent);
}

bool GridPrinter::print(QWidget* parent, QString* error) {
    return report_->print(parent, error);
}

} // namespace grid
