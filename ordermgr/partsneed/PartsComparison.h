// The comparison of parts against stock that 外购件备料 writes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ordermgr/partsneed/PartsNeedStore.h"

namespace ordermgr {

// One row of the comparison: a part with its need, unit and stock, or a header line of a product
// ("--产品：", "--描述：", "--配件列表：") shown as it stands.
struct ComparisonRow {
    QString code; // the part code, or the header line
    double need = 0;
    QString unit;
    double stock = 0;
    bool header = false;
};

// The parts the orders need against the parts warehouse's stock (OrderStockComparison), worked
// out from what PartsNeedStore read: no database here.
namespace partscomparison {

// The entries of the orders in their order: for each order its marker "$DD$" + order, then the
// products of its lines. A part that several products need is shown once, under the first, with
// the needs summed; withDescriptions adds each product's header block for the catalogue (the
// plans always show it).
QList<ComparisonRow> rows(const QStringList& orders, const PartsNeedInput& input, PartsSource source,
                          bool withDescriptions);

// The lines of temp.txt: the title, the orders, the heading and a line per row, each column
// right-aligned in 16 GBK bytes.
QStringList lines(const QStringList& orders, const QList<ComparisonRow>& rows);

// Format "%16s" over the GBK bytes the text takes in the file: blanks in front up to the width,
// a longer text whole.
QString rightAligned(const QString& text, int width = 16);

// A number as the comparison writes it ("0.##").
QString number(double value);

inline const QString OrderMarker = QStringLiteral("$DD$");

} // namespace partscomparison

} // namespace ordermgr
