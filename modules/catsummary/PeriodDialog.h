#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariantMap>

class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace catsummary {

// The period dialog "时段分类汇总": stock older than a number of days, or received in a period.
// 确定 gives the condition on ljckbview (dates bound as parameters) and the subtitle's addition;
// closing the dialog otherwise leaves no condition.
class TForm1 : public QDialog {
public:
    explicit TForm1(QWidget* parent = nullptr);

    void Button1Click();

    bool hasCondition() const { return !condition_.isEmpty(); }
    const QString& condition() const { return condition_; }
    const QVariantMap& parameters() const { return parameters_; }
    const QString& subtitle() const { return subtitle_; }

private:
    void modeChanged();

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QDate today_ = QDate::currentDate();
    QString condition_;
    QVariantMap parameters_;
    QString subtitle_;
};

} // namespace catsummary
