// 批量添加颜色 (the batch colours window).
#pragma once

#include <QWidget>
#include <functional>

#include "materials/BatchPartCreation.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace picture {

// The window "批量添加颜色": the colours to create and, in mode "多个编号", the suffix of each
// colour's part code, one per line beside it. Not modal.
class BatchColoursWindow : public QWidget {
    Q_OBJECT
public:
    explicit BatchColoursWindow(QWidget* parent = nullptr);

    // Empties the lists and, when the colour file does not exist, copies the colours into both;
    // then loads the saved lists from the files that exist.
    void prepare(const QStringList& colours);
    // "确定"; the report of the run (nothing when refused or not confirmed).
    BatchPartCreation::Report Button1Click();
    // "删除->": the selected colour and the suffix line of the same index.
    void Button2Click();
    // "保存为默认值" released.
    void CheckBox1MouseUp();
    void Memo1Click();
    BatchPartCreation::Mode mode() const;
    void setMode(BatchPartCreation::Mode mode);
    QStringList suffixes() const;
    QStringList colours() const;

    BatchPartCreation::Callbacks callbacks;
    std::function<QString()> baseCode;

    QListWidget* ListBox1;
    QPlainTextEdit* Memo1;
    QLabel* SuffixCaption;
    QRadioButton* SeparateCodes; // "多个编号"
    QRadioButton* SingleCode;    // "单一编号"
    QCheckBox* CheckBox1;        // "保存为默认值"
    QPushButton* Button1;        // "确定"
    QPushButton* Button2;        // "删除->"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modeChanged();
};

} // namespace picture
