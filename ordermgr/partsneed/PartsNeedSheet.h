// 列配件请购单 of 外购件备料 (the purchased-parts tab), without its widgets.
#pragma once

#include <QString>
#include <QStringList>

#include "ordermgr/partsneed/PartsNeedStore.h"

namespace ordermgr {

class OrderDataModule;

// What the tab "外购件备料" does without its widgets: the list of transferred orders, and
// "列配件请购单", which writes the comparison of the chosen orders' parts against the stock to
// temp.txt in the office folder (the tab then opens it with the desktop's viewer).
class PartsNeedSheet {
public:
    static constexpr int Module = 6;

    // What 列配件请购单 came to; true when the file was written.
    struct Comparison {
        enum class Outcome { Written, NoOrderChosen, NotWritten };
        Outcome outcome = Outcome::NoOrderChosen;
        QString path;
        // Why the file could not be written.
        QString error;

        explicit operator bool() const { return outcome == Outcome::Written; }
    };

    explicit PartsNeedSheet(OrderDataModule& data);

    // The orders the tab lists when it shows.
    QStringList transferredOrders();

    // OrderStockComparison over the orders in the list's order.
    Comparison OrderStockComparison(const QStringList& orders, PartsSource source, bool withDescriptions);

    // temp.txt in the office folder.
    static QString outputPath();

private:
    OrderDataModule& data_;
    PartsNeedStore store_;
};

} // namespace ordermgr
