/*
 * Shows the stock records that have withheld quantities and sends the deductions the user sets to
 * PartsIssue::convertWithheld. The constructor only builds the widgets, so loadWithheldParts must
 * be called to fill the grid. rows_ keeps the records in grid order, and grid row i is rows_[i].
 * Both toggleDeduction and transferWithheld depend on that when they read the deduction cells.
 * When a conversion is refused, the grid is read again, and a typed deduction is kept only for a
 * record whose shown values have not changed.
 */
#include "picture/warehouse/WithheldTransferDialog.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "picture/common/NoticeBox.h"

namespace picture {

namespace {

// The values follow the order of the header labels. DeductionColumn is the only column left
// editable.
enum Column { Serial, Code, Colour, Stock, Withheld, DeductionColumn };

// Used both for the withheld column and for the deduction preset, so toggling writes the same text
// the withheld column shows.
QString withheldText(double value) {
    return displayformat::formatNumber(value, QStringLiteral("0.####"));
}

} // namespace

WithheldTransferDialog::WithheldTransferDialog(PartsIssue& issue, QWidget* parent)
    : QDialog(parent), issue_(issue) {
    setObjectName("Tykbc_Form");
    setWindowTitle(QStringLiteral("预扣转存"));
    resize(620, 420);
    grid_ = new QTableWidget(this);
    grid_->setObjectName("StringGrid1");
    grid_->setColumnCount(6);
    grid_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("颜色"),
                                      QStringLiteral("库存数"), QStringLiteral("预扣值"),
                                      QStringLiteral("需出库抵扣数")});
    grid_->verticalHeader()->hide();
    // Every column whole in the window: the running number narrow, the deduction the rest.
    grid_->setColumnWidth(Serial, grid_->fontMetrics().horizontalAdvance(QStringLiteral("序号")) + 24);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Editing starts from keys only, not from a double-click, because a double-click toggles the
    // deduction instead.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    auto* label = new QLabel(QStringLiteral("双击鼠标可将当前行“需出库抵扣数”清零或者置为预扣值。"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("Button1");
    // Not an auto-default button, so Enter pressed while editing a cell does not start a
    // conversion.
    ok->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &WithheldTransferDialog::transferWithheld);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggleDeduction(row); });
}

void WithheldTransferDialog::loadWithheldParts() {
    // Read again: a deduction typed for a record that still holds what it showed stays typed.
    QHash<int, QString> typed;
    // Typed texts are keyed by record id. The loop is bounded by both rows_ and the grid, so an
    // empty first load saves nothing.
    for (int row = 0; row < rows_.size() && row < grid_->rowCount(); ++row)
        if (const QTableWidgetItem* cell = grid_->item(row, DeductionColumn))
            typed.insert(rows_[row].id, cell->text());
    // The previous rows are copied before rows_ is replaced, so unchanged can compare old and new
    // values.
    const QList<WithheldRow> shown = rows_;
    rows_ = issue_.withheldStock();
    // A record counts as unchanged only if it was shown before with the same code, colour, stock
    // and withheld values. For example, if 2 was typed for a record showing stock 10 and the stock
    // is now 8, its deduction goes back to the withheld value.
    const auto unchanged = [&](const WithheldRow& r) {
        for (const WithheldRow& before : shown)
            if (before.id == r.id)
                return before.code == r.code && before.colour == r.colour && before.stock == r.stock &&
                       before.withheld == r.withheld;
        return false;
    };
    // Setting zero rows first discards every old item before the new row count is set.
    grid_->setRowCount(0);
    grid_->setRowCount(int(rows_.size()));
    for (int row = 0; row < rows_.size(); ++row) {
        const WithheldRow& r = rows_[row];
        const QStringList cells{QString::number(row + 1),
                                r.code,
                                r.colour,
                                displayformat::formatNumber(r.stock, QStringLiteral("0.##")),
                                withheldText(r.withheld),
                                unchanged(r) ? typed.value(r.id) : withheldText(r.withheld)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Every cell except the deduction is read-only.
            if (column != DeductionColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(row, column, item);
        }
    }
}

void WithheldTransferDialog::toggleDeduction(int row) {
    // Guards against a row outside rows_, so a cell is only read for a listed record.
    if (row < 0 || row >= rows_.size())
        return;
    QTableWidgetItem* cell = grid_->item(row, DeductionColumn);
    const QString text = cell->text().trimmed();
    // An empty cell or "0" becomes the withheld value; any other text becomes "0". For example,
    // with withheld 2.5 a cell holding 1 becomes 0, and the next double-click makes it 2.5.
    cell->setText(text.isEmpty() || text == QLatin1String("0") ? withheldText(rows_[row].withheld)
                                                               : QStringLiteral("0"));
}

void WithheldTransferDialog::transferWithheld() {
    if (!ui::askYesNo(QStringLiteral("是否进行库存预扣值抵扣？"), QStringLiteral("确定")))
        return;
    QList<Deduction> deductions;
    for (int row = 0; row < rows_.size(); ++row)
        deductions.append({rows_[row], grid_->item(row, DeductionColumn)->text()});
    if (const std::optional<QString> refusal = issue_.convertWithheld(deductions)) {
        ShowNotice(*refusal);
        // A record changed elsewhere shows as stored now, so that 确定 can convert it again.
        loadWithheldParts();
        return;
    }
    // The dialog closes only when the conversion has been accepted.
    accept();
}

} // namespace picture
