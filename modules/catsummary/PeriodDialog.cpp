/*
 * Asks for one of two stock periods and turns the choice into a StockPeriod plus a subtitle text.
 * The two radio buttons both call modeChanged, which enables either the days field or the two date
 * pickers to match the checked button. confirm checks the active input, stores period_ and
 * subtitle_, then accepts. Both the age cut-off and the pickers' starting dates count from today_,
 * which is taken once when the dialog object is built.
 */
#include "modules/catsummary/PeriodDialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "modules/catsummary/ModuleText.h"

namespace catsummary {

PeriodDialog::PeriodDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(text("Form1"));
    setWindowTitle(text("时段分类汇总"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    auto* group = new QGroupBox(text("时段选择"), this);
    ageButton_ = new QRadioButton(text("列出库龄大于天数"), group);
    ageButton_->setObjectName(text("RadioButton1"));
    // Checked before the toggled connections exist, so modeChanged does not run now; the loop
    // below disables the pickers by hand to match.
    ageButton_->setChecked(true);
    daysEdit_ = new QLineEdit(text("30"), group);
    daysEdit_->setObjectName(text("Edit1"));
    // Only digits pass, but so does the empty text and a digit string too long for an int; both
    // make toInt fail in confirm and bring up the message there.
    daysEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(text("[0-9]*")), daysEdit_));
    periodButton_ = new QRadioButton(text("列出指定时段的"), group);
    periodButton_->setObjectName(text("RadioButton2"));
    fromDate_ = new QDateEdit(today_, group);
    fromDate_->setObjectName(text("DateTimePicker1"));
    toDate_ = new QDateEdit(today_, group);
    toDate_->setObjectName(text("DateTimePicker2"));
    for (QDateEdit* picker : {fromDate_, toDate_}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(displayformat::datePattern());
        picker->setEnabled(false);
    }

    auto* rows = new QGridLayout(group);
    rows->addWidget(ageButton_, 0, 0);
    rows->addWidget(daysEdit_, 0, 1);
    rows->addWidget(new QLabel(text("天"), group), 0, 2);
    rows->addWidget(periodButton_, 1, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(fromDate_);
    period->addWidget(new QLabel(text("至"), group));
    period->addWidget(toDate_);
    rows->addLayout(period, 2, 0, 1, 3);

    auto* okButton = new QPushButton(text("确定"), this);
    okButton->setObjectName(text("Button1"));
    okButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(okButton, 0, Qt::AlignRight);

    connect(ageButton_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(periodButton_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
}

void PeriodDialog::modeChanged() {
    const bool age = ageButton_->isChecked();
    daysEdit_->setEnabled(age);
    fromDate_->setEnabled(!age);
    toDate_->setEnabled(!age);
}

void PeriodDialog::confirm() {
    if (ageButton_->isChecked()) {
        bool number = false;
        const int days = daysEdit_->text().toInt(&number);
        if (!number) {
            ui::information(text("请输入库龄天数。"), {}, this);
            return;
        }
        // The cut-off is days before today_: 30 gives the date 30 days back and 0 gives today_.
        // The third field stays an invalid QDate.
        period_ = StockPeriod{StockPeriod::Kind::ReceivedBefore, today_.addDays(-days), {}};
        subtitle_ = text("目标：库龄大于：%1 天").arg(days);
        accept();
        return;
    }
    const QDate first = fromDate_->date();
    const QDate second = toDate_->date();
    // Equal dates pass, so a single day is a valid period.
    if (second < first) {
        ui::information(text("前面的日期必须小于后面的日期。"), {}, this);
        return;
    }
    period_ = StockPeriod{StockPeriod::Kind::ReceivedBetween, first, second};
    subtitle_ =
        text("目标时段：%1至%2").arg(displayformat::formatDate(first), displayformat::formatDate(second));
    accept();
}

} // namespace catsummary
