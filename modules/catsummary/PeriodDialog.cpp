#include "TForm1.h"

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
#include "ModuleText.h"

namespace catsummary {

TForm1::TForm1(QWidget* parent) : QDialog(parent) {
    setObjectName(text("Form1"));
    setWindowTitle(text("时段分类汇总"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    auto* group = new QGroupBox(text("时段选择"), this);
    RadioButton1 = new QRadioButton(text("列出库龄大于天数"), group);
    RadioButton1->setObjectName(text("RadioButton1"));
    RadioButton1->setChecked(true);
    Edit1 = new QLineEdit(text("30"), group);
    Edit1->setObjectName(text("Edit1"));
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(text("[0-9]*")), Edit1));
    RadioButton2 = new QRadioButton(text("列出指定时段的"), group);
    RadioButton2->setObjectName(text("RadioButton2"));
    DateTimePicker1 = new QDateEdit(today_, group);
    DateTimePicker1->setObjectName(text("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(today_, group);
    DateTimePicker2->setObjectName(text("DateTimePicker2"));
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(displayformat::datePattern());
        picker->setEnabled(false);
    }

    auto* rows = new QGridLayout(group);
    rows->addWidget(RadioButton1, 0, 0);
    rows->addWidget(Edit1, 0, 1);
    rows->addWidget(new QLabel(text("天"), group), 0, 2);
    rows->addWidget(RadioButton2, 1, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(DateTimePicker1);
    period->addWidget(new QLabel(text("至"), group));
    period->addWidget(DateTimePicker2);
    rows->addLayout(period, 2, 0, 1, 3);

    auto* Button1 = new QPushButton(text("确定"), this);
    Button1->setObjectName(text("Button1"));
    Button1->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(Button1, 0, Qt::AlignRight);

    connect(RadioButton1, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm1::modeChanged() {
    const bool age = RadioButton1->isChecked();
    Edit1->setEnabled(age);
    DateTimePicker1->setEnabled(!age);
    DateTimePicker2->setEnabled(!age);
}

void TForm1::Button1Click() {
    if (RadioButton1->isChecked()) {
        bool number = false;
        const int days = Edit1->text().toInt(&number);
        if (!number) {
            ui::information(text("请输入库龄天数。"), {}, this);
            return;
        }
        condition_ = text("rksj < :since");
        parameters_ = {{text("since"), today_.addDays(-days)}};
        subtitle_ = text("目标：库龄大于：%1 天").arg(days);
        accept();
        return;
    }
    const QDate first = DateTimePicker1->date();
    const QDate second = DateTimePicker2->date();
    if (second < first) {
        ui::information(text("前面的日期必须小于后面的日期。"), {}, this);
        return;
    }
    condition_ = text("rksj >= :first and rksj <= :second");
    parameters_ = {{text("first"), first}, {text("second"), second}};
    subtitle_ =
        text("目标时段：%1至%2").arg(displayformat::formatDate(first), displayformat::formatDate(second));
    accept();
}

} // namespace catsummary
