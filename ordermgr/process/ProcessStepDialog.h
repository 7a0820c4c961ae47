// 工序管理器 (the process-step dialog).
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ordermgr/process/ProcessStore.h"
#include "ordermgr/process/WorkflowStepDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class OrderDataModule;
class SettleAndShipDialog;

// "工序管理器": starts, skips or completes one process of one order line. The process grid
// StringGrid1 (labels in columns 0 and 2, values in 1 and 3), the piecework grid StringGrid2 (one
// row per worker), the requirement Label1, the note Edit1 and the hand-over choice ComboBox1.
// A step is written by the ProcessStore as one unit.
class ProcessStepDialog : public WorkflowStepDialog {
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

    // The process names of the main window (ComboBox1's items).
    void setProcessNames(const QStringList& names);
    // The production requirement of the process tab's current row (Label1 of a first process).
    void setLineRequirement(const QString& text) { lineRequirement_ = text; }

    void loadStep();
    void startProcess();       // 开始
    void skipProcess();        // 跳过
    void completeProcess();    // 完成
    void openSettleAndShip();  // 发货与结帐……
    void showProcessDetails(); // 资料
    void auditProcess();       // 审核
    SettleAndShipDialog* settleAndShipDialog() const { return settleAndShip_; }

    // Picture viewer (彩图; empty: the program's viewer, only to look) and the production
    // messages (empty: not built yet).
    std::function<void(const QString& code)> openPicture;
    std::function<void()> openMessages;

protected:
    void showEvent(QShowEvent* event) override;

private:
    grid::StringGrid* processGrid_ = nullptr;
    grid::StringGrid* pieceworkGrid_ = nullptr;
    QLabel* requirementLabel_ = nullptr;
    QLineEdit* noteEdit_ = nullptr;
    QComboBox* handOverCombo_ = nullptr;
    QCheckBox* makeUpSlipCheck_ = nullptr;
    QCheckBox* defectsQualifyCheck_ = nullptr;
    QCheckBox* makeUpToTotalCheck_ = nullptr;
    QPushButton* completeButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* auditButton_ = nullptr;
    QPushButton* skipButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* settleAndShipButton_ = nullptr;
    QPushButton* pictureButton_ = nullptr;
    QPushButton* detailsButton_ = nullptr;

    enum class Piecework { Mismatch, None, Rows };

    void ShowFirstProcess();
    void ShowNextProcess();
    void ShowProcessRecord();
    void fillRecord(const ProcessRecord& record);
    // A process not started yet: the whole quantity handed on, from the previous process.
    void fillFresh(const QString& start, const QString& end, double total, const QString& unit);
    void recalculate(int column, int row);
    void makeUpToTotalToggled();
    void updateLoss();
    Piecework CheckPiecework(QList<PieceworkRow>* rows);
    // The value cells as numbers (empty 0); nullopt after naming the first cell that is none.
    std::optional<ProcessRecord> readRecord();
    bool isPseudoProcess() const;
    void told(int step, int busCode, const QString& status);
    // The line's lists as this window shows them.
    LineLists shownLists() const { return {currentList_, completedList_, skippedList_}; }
    // A step refused: its sentence, and the window read again where the process changed elsewhere.
    void refused(const QString& prefix, const ProcessStore::Outcome& outcome);
    void readAgain();
    // The code 彩图 shows: the reference code, or a long product code (a supplement line's without "补").
    QString pictureCode() const;
    void loadWorkers();
    void saveWorkers();
    QString v(int column, int row) const;
    void setV(int column, int row, const QString& text);

    ProcessStore store_;
    QString order_, product_, process_, previous_;
    QString completedList_, currentList_, skippedList_;
    QString lineRequirement_;
    bool viewOnly_ = false;
    bool started_ = false;
    bool comboFilled_ = false;
    SettleAndShipDialog* settleAndShip_ = nullptr; // made on first use, owned by the main window
};

} // namespace ordermgr
