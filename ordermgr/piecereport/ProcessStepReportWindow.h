// 工序报表 (the process-step report window).
#pragma once

#include <QWidget>
#include <memory>

#include "ordermgr/piecereport/PieceReportStore.h"

class QComboBox;
class QPushButton;

namespace db {
class Dataset;
}
namespace grid {
class DataGrid;
class DataNavigator;
} // namespace grid
namespace ordermgr {
class OrderDataModule;
}

// The piece-rate report of one order in one process (工序报表): the order's lines copied from the
// server into the local file, rates and quantities adjusted there, a subtotal per line by a
// formula of the columns, and the rates written back to the server on request.
class ProcessStepReportWindow : public QWidget {
    Q_OBJECT
public:
    // The posted message that loads the lines once the window has appeared.
    static constexpr int WM_PIECERATE_LOAD = 0x8F5C;

    ProcessStepReportWindow(ordermgr::OrderDataModule& data, const QString& folder,
                            QWidget* parent = nullptr);
    ~ProcessStepReportWindow() override;

    // The one window of the program, created on first use.
    static ProcessStepReportWindow* instance(ordermgr::OrderDataModule& data, const QString& folder);

    void SetOrderId(const QString& orderId);
    void SetProcessName(const QString& process);
    const QString& orderId() const { return orderId_; }
    const QString& processName() const { return process_; }

    // Shows the window for the order and process set, loading them again when it is open already.
    void showReport();
    void LoadLocalPieceRates();
    void LoadPieceRatesFromServer();
    grid::DataGrid* grid() const { return grid_; }
    db::Dataset* lines() const { return lines_.get(); }
    QComboBox* formulas() const { return formulaCombo_; }
    grid::DataNavigator* navigator() const { return navigator_; }

    void submitRates();
    void showOtherOrder();
    // Prints the list as the grid shows it, through the print dialog.
    void print();
    void deleteLocalOrder(bool allProcesses);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadOnShow();
    void loadFormulas();
    void saveFormulas();
    // Leaving the formula box: a typed formula not in the list joins it and is chosen.
    void formulaEditFinished();
    void showLines(const QString& orderId);
    void cellEdited(int row, const QString& field);
    piecereport::PieceLine lineAt(int row) const;
    bool allowed(const QString& right);

    ordermgr::OrderDataModule& data_;
    QString folder_;
    piecereport::PieceReportStore store_;
    QString orderId_;
    QString process_;
    QString shownOrder_;
    bool loading_ = false;
    bool toldNoFormula_ = false; // the process has no subtotal formula, said since the last showing
    bool formulasModified_ = false;
    std::unique_ptr<db::Dataset> lines_;
    grid::DataGrid* grid_ = nullptr;
    grid::DataNavigator* navigator_ = nullptr;
    QComboBox* formulaCombo_ = nullptr;
    QPushButton* submitButton_ = nullptr;
    QPushButton* deleteLocalButton_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
};
