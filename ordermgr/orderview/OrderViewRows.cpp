#include "ordermgr/orderview/OrderViewRows.h"

#include <cmath>
#include <vector>

#include <QRegularExpression>

namespace ordermgr {

bool IsFinishedStockItem(const QString& code, const QString& colour) {
    if (code.size() < 2)
        return false;
    if (code.startsWith(QStringLiteral("AA"), Qt::CaseInsensitive) && colour == QStringLiteral("古青"))
        return true;
    return colour == QStringLiteral("银抹黑") &&
           (code.startsWith('S', Qt::CaseInsensitive) || code.startsWith('M', Qt::CaseInsensitive));
}

bool ReachedOverInternet(const QString& database) {
    for (const char* ending : {".net", ".com", ".cn"})
        if (database.contains(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// The texts of the small whole counts, which most lines and stock records hold: made once and
// shared, so that a list of thousands of counts makes no new text for them.
constexpr int SharedCountTexts = 1000;

const QString* sharedCountTexts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> made;
        made.reserve(SharedCountTexts);
        for (int count = 0; count < SharedCountTexts; ++count)
            made.push_back(QString::number(count));
        return made;
    }();
    return texts.data();
}

} // namespace

QString formatStock(double value) {
    // Whole numbers, most counts, need no rounding and no trailing zeros cut.
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
        if (value >= 0 && value < SharedCountTexts)
            return sharedCountTexts()[int(value)];
        return QString::number(qint64(value));
    }
    QString text = QString::number(value, 'f', 2);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

OrderViewQuery quantityCondition(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(<=|>=|<>|<|=|>)\\s*(-?\\d+(?:\\.\\d+)?)\\s*$"));
    OrderViewQuery query;
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        query.error = QStringLiteral("数量的搜索应为 <、<=、=、>=、>、<> 之一后跟一个数字。");
        return query;
    }
    query.condition = QStringLiteral("ORDERDTLTABLE.cpmc ") + match.captured(1) + QStringLiteral(" :qty");
    query.params.insert(QStringLiteral("qty"), match.captured(2).toDouble());
    return query;
}

} // namespace ordermgr
