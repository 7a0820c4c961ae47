// 工序管理器 (the process-step dialog).
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "process/ProcessStore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusSender;
class OrderDataModule;
class SettleAndShipDialog;

// "工序管理器": starts, skips or completes one process of one order line. The process grid
// StringGrid1 (labels in columns 0 and 2, values in 1 and 3), the piecework grid StringGrid2 (one
// row per worker), the requirement Label1, the note Edit1 and the hand-over choice ComboBox1.
// A step is written by the ProcessStore as one unit; only a written step is told to the main
// window (WM_WORKFLOW_STEP) and the bus.
class ProcessStepDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProcessStepDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~ProcessStepDialog() override;

    // The nine inputs of the opener.
    void SetOrderId(const QString& order);
    void SetProductId(const QString& product);
    void SetProcessName(const QString& process);
    void SetPreviousProcess(const QString& previous);
    void SetViewOnly(bool viewOnly) { viewOnly_ = viewOnly; }
    void SetStarted(bool started) { started_ = started; }
    void SetCompletedList(const QString& list) { completedList_ = list; }
    void SetCurrentList(const QString& list) { currentList_ = list; }
    void SetSkippedList(const QString& list) { skippedList_ = list; }
    const QString& orderId() const { return order_; }
    const QString& productId() const { return product_; }
    const QString& processName() const { return process_; }

    void setBus(BusSender* sender) { sender_ = sender; }
    // The window told of the steps; the parent when not set.
    void setMainWindow(QObject* window) { mainWindow_ = window; }
    // The process names of the main window (ComboBox1's items).
    void setProcessNames(const QStringList& names);
    // The production requirement of the process tab's current row (Label1 of a first process).
    void setLineRequirement(const QString& text) { lineRequirement_ = text; }

    void FormShow();
    void Button5Click(); // 开始
    void Button4Click(); // 跳过
    void Button1Click(); // 完成
    void Button6Click(); // 发货与结帐……
    void Button8Click(); // 资料
    void Button3Click(); // 审核
    SettleAndShipDialog* form9() const { return form9_; }

    // Picture viewer (彩图; empty: the program's viewer, only to look) and the production
    // messages (empty: not built yet).
    std::function<void(const QString& code)> openPicture;
    std::function<void()> openMessages;

    grid::StringGrid* StringGrid1 = nullptr;
    grid::StringGrid* StringGrid2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Piecework { Mismatch, None, Rows };

    void ShowFirstProcess();
    void ShowNextProcess();
    void ShowProcessRecord();
    void fillRecord(const ProcessRecord& record);
    // A process without its record yet: the whole quantity handed on, from the previous process.
    void fillFresh(const QString& start, const QString& end, double total, const QString& unit);
    void recalculate(int column, int row);
    void CheckBox3Click();
    void updateLoss();
    Piecework CheckPiecework(QList<PieceworkRow>* rows);
    // The value cells as numbers (empty 0); nullopt after naming the first cell that is none.
    std::optional<ProcessRecord> readRecord();
    bool isPseudoProcess() const;
    void told(int step, int busCode, const QString& status);
    void loadWorkers();
    void saveWorkers();
    QString v(int column, int row) const;
    void setV(int column, int row, const QString& text);

    OrderDataModule& data_;
    ProcessStore store_;
    BusSender* sender_ = nullptr;
    QObject* mainWindow_ = nullptr;
    QString order_, product_, process_, previous_;
    QString completedList_, currentList_, skippedList_;
    QString lineRequirement_;
    bool viewOnly_ = false;
    bool started_ = false;
    bool comboFilled_ = false;
    SettleAndShipDialog* form9_ = nullptr; // made on first use, owned by the main window
};

} // namespace ordermgr
