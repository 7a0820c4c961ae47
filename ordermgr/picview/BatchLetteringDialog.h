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

    void startRun();     // 开始
    void cancelOrStop(); // 取消 / 停止 / 关闭
    bool running() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // What a finished run says: the pictures written and the lines passed over.
    static QString doneText(int written, const QStringList& skipped);
    void entryChosen();
    void contentEdited(const QString& text);

    PictureViewer& viewer_;
    QLineEdit* firstLineEdit_ = nullptr;
    QLineEdit* lastLineEdit_ = nullptr;
    QRadioButton* relativeRadio_ = nullptr;
    QRadioButton* absoluteRadio_ = nullptr;
    QRadioButton* copyRadio_ = nullptr;
    QRadioButton* overwriteRadio_ = nullptr;
    QComboBox* entryBox_ = nullptr;
    QComboBox* contentBox_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    bool running_ = false;
    bool showingEntry_ = false;
};

} // namespace ordermgr
