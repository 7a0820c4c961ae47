// 时段分类汇总 (the period dialog of the stock category summary).
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

#include "modules/catsummary/CategorySummaryQuery.h"

class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace catsummary {

// The period dialog "时段分类汇总": stock older than a number of days, or received in a period.
// 确定 gives the period and the subtitle's addition; closing the dialog otherwise leaves no period.
class PeriodDialog : public QDialog {
public:
    explicit PeriodDialog(QWidget* parent = nullptr);

    void confirm();

    const std::optional<StockPeriod>& period() const { return period_; }
    const QString& subtitle() const { return subtitle_; }

private:
    void modeChanged();

    QRadioButton* ageButton_;
    QRadioButton* periodButton_;
    QLineEdit* daysEdit_;
    QDateEdit* fromDate_;
    QDateEdit* toDate_;
    QDate today_ = QDate::currentDate();
    std::optional<StockPeriod> period_;
    QString subtitle_;
};

} // namespace catsummary
