// 批量写字－设置 (the batch lettering dialog).
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ordermgr {

class PictureViewer;

// "批量写字－设置": the viewer's texts written on the pictures of a range of lines of the order,
// one picture at a time with the window's events handled between them, so that the stop button
// answers during a run.
class BatchLetteringDialog : public QDialog {
    Q_OBJECT
public:
    BatchLetteringDialog(PictureViewer& viewer, QWidget* parent = nullptr);

    // The entries (the viewer's remembered texts, the first chosen) and the last line number.
    void prepare(const QStringList& entries, int lineCount);
    QStringList entries() const;

    void Button1Click(); // 开始
    void Button2Click(); // 取消 / 停止 / 关闭
    bool running() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // What a finished run says: the pictures written and the lines passed over.
    static QString doneText(int written, const QStringList& skipped);
    void ComboBox2Change();
    void ComboBox1Change(const QString& text);

    PictureViewer& viewer_;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label4 = nullptr;
    bool running_ = false;
    bool showingEntry_ = false;
};

} // namespace ordermgr
