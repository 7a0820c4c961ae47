/*
 * Sets up a StringGrid for order lines: one fixed row and one fixed column, banded row colours,
 * cell merges and pictures, saving and loading the whole sheet through CellFile, and column widths
 * kept in an INI file. Width changes are written through a single-shot timer; keepColumnWidthsIn
 * names the file and loads it. The find dialog and the replace dialog are each created once and
 * reused.
 */
#include "OrderLinesGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QSaveFile>
#include <QSettings>

#include "Boxes.h"
#include "CellFile.h"
#include "GridFindDialog.h"

namespace grid {

namespace {

const QColor EvenBand(255, 255, 255);
const QColor OddBand(236, 241, 250);

} // namespace

OrderLinesGrid::OrderLinesGrid(QWidget* parent) : StringGrid(parent) {
    setFixedRows(1);
    setFixedColumns(1);
    setSelectionMode(ContiguousSelection);
    horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    widthsSaver_.setSingleShot(true);
    // A drag resize emits many sectionResized signals; restarting the 500 ms timer writes the
    // widths once, after the user stops.
    widthsSaver_.setInterval(500);
    connect(&widthsSaver_, &QTimer::timeout, this, [this] { saveColumnWidths(widthsFile_, widthsSection_); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Nothing is saved until keepColumnWidthsIn names a file.
        if (!widthsFile_.isEmpty())
            widthsSaver_.start();
    });
}

OrderLinesGrid::~OrderLinesGrid() {
    // A save still pending when the grid goes away is written now.
    if (widthsSaver_.isActive())
        saveColumnWidths(widthsFile_, widthsSection_);
}

void OrderLinesGrid::setLockedColumns(int count) {
    setExtraFrozenColumns(std::clamp(count, 0, MaxLockedColumns));
}

void OrderLinesGrid::setActiveCellColour(const QColor& colour) {
    activeCellColour_ = colour;
    viewport()->update();
}

void OrderLinesGrid::setSelectionColour(const QColor& colour) {
    selectionColour_ = colour;
    viewport()->update();
}

void OrderLinesGrid::mergeCells(int column, int row, int columnSpan, int rowSpan) {
    // Spans become an inclusive rectangle: column 2 with span 3 covers columns 2 to 4; a span of 0
    // gives an empty rectangle.
    cellModel()->mergeCells(GridRect{column, row, column + columnSpan - 1, row + rowSpan - 1});
}

QImage OrderLinesGrid::readPicture(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the image, so photos show upright.
    reader.setAutoTransform(true);
    return reader.read();
}

bool OrderLinesGrid::setPictureFromFile(int column, int row, const QString& path) {
    const QImage image = readPicture(path);
    if (image.isNull())
        return false;
    cellModel()->setPicture(column, row, image);
    return true;
}

QColor OrderLinesGrid::cellBackground(int column, int row, bool selected, bool current) const {
    if (column < fixedColumns())
        return StringGrid::cellBackground(column, row, selected, current);
    // The current cell wins over the selection, and the selection colour shows only when more than
    // one cell is selected.
    if (current)
        return activeCellColour_;
    if (selected && hasMultiCellSelection())
        return selectionColour_;
    // Bands of BandRows rows alternate from the first non-fixed row: the first band EvenBand, the
    // next OddBand.
    const int band = (row - fixedRows()) / BandRows;
    return band % 2 == 0 ? EvenBand : OddBand;
}

bool OrderLinesGrid::saveCellFile(const QString& path, QString* reason) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(CellFile::write(cellModel()->sheet())) < 0 ||
        !file.commit()) {
        // reason gets the system's error for the developer; the user sees only the path.
        if (reason)
            *reason = path + QStringLiteral(": ") + file.errorString();
        ui::error(QStringLiteral("不能保存文件 %1。").arg(QDir::toNativeSeparators(path)),
                  QStringLiteral("保存失败"), this);
        return false;
    }
    return true;
}

bool OrderLinesGrid::loadCellFile(const QString& path, QString* reason) {
    QFile file(path);
    QString why;
    std::optional<CellSheet> sheet;
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (file.size() > CellFile::MaxFileBytes)
        why = QStringLiteral("larger than %1 bytes").arg(CellFile::MaxFileBytes);
    else
        sheet = CellFile::read(file.readAll(), &why);
    // On any failure the model keeps its current sheet.
    if (!sheet) {
        if (reason)
            *reason = path + QStringLiteral(": ") + why;
        ui::warning(QStringLiteral("不能载入文件 %1：文件已损坏、不完整或不是订单临时文件。")
                        .arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("载入失败"), this);
        return false;
    }
    cellModel()->setSheet(*sheet);
    return true;
}

void OrderLinesGrid::loadColumnWidths(const QString& iniPath, const QString& section) {
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(section);
    for (int column = 0; column < columnCount(); ++column) {
        bool ok = false;
        const int width = ini.value(QStringLiteral("Col%1").arg(column)).toInt(&ok);
        // Missing, unreadable or non-positive entries fall back to the default width.
        setColumnWidth(column, ok && width > 0 ? width : DefaultColumnWidth);
    }
    // setColumnWidth fires sectionResized, which starts the saver while a file is kept.
    widthsSaver_.stop(); // the widths just read need no writing back
}

bool OrderLinesGrid::saveColumnWidths(const QString& iniPath, const QString& section) const {
    if (iniPath.isEmpty())
        return false;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(section);
    for (int column = 0; column < columnCount(); ++column)
        ini.setValue(QStringLiteral("Col%1").arg(column), columnWidth(column));
    ini.endGroup();
    ini.sync();
    // sync writes at once, so status reports a failed write.
    return ini.status() == QSettings::NoError;
}

void OrderLinesGrid::keepColumnWidthsIn(const QString& iniPath, const QString& section) {
    // Cleared while loading, so the widths being set do not schedule a save.
    widthsFile_.clear();
    // Without the file the current widths stay; the first resize then writes it.
    if (QFileInfo::exists(iniPath))
        loadColumnWidths(iniPath, section);
    widthsFile_ = iniPath;
    widthsSection_ = section;
}

GridFindDialog* OrderLinesGrid::showFindDialog(bool withReplace) {
    // A reference to the member, so each kind is created once and the same dialog is shown again.
    GridFindDialog*& dialog = withReplace ? replaceDialog_ : findDialog_;
    if (!dialog) {
        dialog = new GridFindDialog(this, withReplace);
        // The dialog's cellReplaced is passed on as the grid's own signal.
        connect(dialog, &GridFindDialog::cellReplaced, this, &OrderLinesGrid::cellReplaced);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace grid
