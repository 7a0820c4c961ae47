/*
 * Builds the shared skeleton of the order tabs. The constructor gives the page a box layout, and
 * addPart puts titled group boxes into it. The add* helpers place the entry grid, the period dates
 * and the result grid into a part and keep pointers to them, which the clearing, numbering, period
 * and export helpers then use.
 */
#include "ordermgr/common/EntryAndQueryPage.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "StringGrid.h"
#include "ordermgr/common/ExportGridToFile.h"

namespace ordermgr {

namespace {

QDateEdit* makePeriodDate(QWidget* parent, const char* objectName) {
    auto* date = new QDateEdit(parent);
    date->setObjectName(objectName);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return date;
}

} // namespace

// The layout made with this as its parent becomes the page's layout; addPart relies on it being a
// QBoxLayout.
EntryAndQueryPage::EntryAndQueryPage(const char* objectName, QBoxLayout::Direction parts, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    new QBoxLayout(parts, this);
}

// Each grid is checked, because a page may not have built it.
void EntryAndQueryPage::forgetUser() {
    if (entryGrid)
        clearEntryRows();
    if (resultGrid && resultGrid->dataset())
        resultGrid->dataset()->close();
}

QGroupBox* EntryAndQueryPage::addPart(const QString& title, int stretch) {
    auto* part = new QGroupBox(title, this);
    new QVBoxLayout(part);
    static_cast<QBoxLayout*>(layout())->addWidget(part, stretch);
    return part;
}

QVBoxLayout* EntryAndQueryPage::partLayout(QGroupBox* part) {
    return static_cast<QVBoxLayout*>(part->layout());
}

// The shape is kept for clearEntryRows. The edit rule refuses the title row and the columns before
// firstTypedColumn: with firstTypedColumn 2, cell (1,3) stays read-only and cell (2,3) can be
// typed in.
grid::StringGrid* EntryAndQueryPage::addEntryGrid(QGroupBox* part, const EntryGridShape& shape) {
    entryShape_ = shape;
    entryGrid = new grid::StringGrid(part);
    entryGrid->setObjectName(shape.objectName);
    entryGrid->setColumnCount(shape.columns);
    entryGrid->setRowCount(shape.rows);
    entryGrid->setFixedRows(1);
    entryGrid->setFixedColumns(1);
    entryGrid->setEditRule(
        [first = shape.firstTypedColumn](int column, int row) { return row >= 1 && column >= first; });
    entryGrid->setKeyPressHandler([this](QChar& key) { entryKeyPress(key); });
    partLayout(part)->addWidget(entryGrid, 1);
    return entryGrid;
}

// Needs addEntryGrid first. The row count stays; column 0 is renumbered, and the columns between
// it and firstTypedColumn keep their text. With 6 columns and firstTypedColumn 2, columns 2 to 5
// are emptied and column 1 is kept.
void EntryAndQueryPage::clearEntryRows() {
    for (int row = 1; row < entryGrid->rowCount(); ++row) {
        entryGrid->setCell(0, row, QString::number(row));
        for (int column = entryShape_.firstTypedColumn; column < entryShape_.columns; ++column)
            entryGrid->setCell(column, row, QString());
    }
}

// The number equals the row index, because the title is row 0 and the first data row is 1.
int EntryAndQueryPage::addEntryRow() {
    const int added = entryGrid->addRow();
    entryGrid->setCell(0, added, QString::number(added));
    return added;
}

// A second call replaces periodStart and periodEnd. The row is returned so the caller can add
// buttons after the dates.
QHBoxLayout* EntryAndQueryPage::addPeriod(QGroupBox* part, const char* startName, const QString& startLabel,
                                          const char* endName, const QString& endLabel) {
    auto* row = new QHBoxLayout;
    periodStart = makePeriodDate(part, startName);
    periodEnd = makePeriodDate(part, endName);
    row->addWidget(new QLabel(startLabel, part));
    row->addWidget(periodStart);
    row->addWidget(new QLabel(endLabel, part));
    row->addWidget(periodEnd);
    partLayout(part)->addLayout(row);
    return row;
}

grid::DataGrid* EntryAndQueryPage::addResultGrid(QGroupBox* part, const char* objectName) {
    resultGrid = new grid::DataGrid(part);
    resultGrid->setObjectName(objectName);
    resultGrid->setMultiRowSelect(true);
    partLayout(part)->addWidget(resultGrid, 1);
    return resultGrid;
}

QAbstractButton* EntryAndQueryPage::makeButton(QWidget* parent, const char* objectName,
                                               const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

void EntryAndQueryPage::writeEntryTitles(const QStringList& titles) {
    for (int column = 0; column < titles.size(); ++column)
        entryGrid->setCell(column, 0, titles.at(column));
}

bool EntryAndQueryPage::askToClearEntries() {
    return ui::askYesNo(QStringLiteral("是否清空这些数据？"), QStringLiteral("询问"), ui::Icon::Question,
                        this);
}

// With days 7 on the 10th, the period runs from the 3rd to the 10th.
void EntryAndQueryPage::showLastDays(int days) {
    periodStart->setDate(QDate::currentDate().addDays(-days));
    periodEnd->setDate(QDate::currentDate());
}

// written is filled only when a file was written. An empty result therefore also follows a failed
// write, which ExportGridToFile has already reported.
QString EntryAndQueryPage::exportResults() {
    QString written;
    if (!ExportGridToFile(*resultGrid, this, &written))
        ui::information(QStringLiteral("无数据"), {}, this);
    return written;
}

} // namespace ordermgr
