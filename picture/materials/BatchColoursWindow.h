// 批量添加颜色 (the batch colours window).
#pragma once

#include <QWidget>
#include <functional>

#include "picture/materials/BatchPartCreation.h"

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
    BatchPartCreation::Report createParts();
    // "删除->": the selected colour and the suffix line of the same index.
    void removeSelectedColour();
    // "保存为默认值" released.
    void saveDefaults();
    void selectColourOfSuffixLine();
    BatchPartCreation::Mode mode() const;
    void setMode(BatchPartCreation::Mode mode);
    QStringList suffixes() const;
    QStringList colours() const;

    BatchPartCreation::Callbacks callbacks;
    std::function<QString()> baseCode;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modeChanged();

    QListWidget* colourList_;
    QPlainTextEdit* suffixEdit_;
    QLabel* suffixCaption_;
    QRadioButton* separateCodesButton_; // "多个编号"
    QRadioButton* singleCodeButton_;    // "单一编号"
    QCheckBox* saveDefaultsBox_;        // "保存为默认值"
    QPushButton* confirmButton_;        // "确定"
    QPushButton* removeButton_;         // "删除->"
};

} // namespace picture
