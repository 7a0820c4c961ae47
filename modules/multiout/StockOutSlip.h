// 出库清单 (the issue slip of the stock-out dialog).
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace multiout {

// The issue slip "出库清单": the operator and destination, the issue number, and the code, name,
// unit and quantity of every listed part; printed straight to the default printer.
class StockOutSlip {
public:
    struct Line {
        QString code;
        QString name;
        QString unit;
        QString quantity;
    };
    // operatorLine and numberLine are the two header lines. false when printing failed (said to the user).
    static bool print(const QString& operatorLine, const QString& numberLine, const QList<Line>& lines,
                      QWidget* owner);
};

} // namespace multiout
