// 简易转单 (the simple transfer dialog).
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "ordermgr/transfer/SimpleTransferRows.h"
#include "ordermgr/transfer/TransferStore.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class SimpleTransferStore;
class OrderDataModule;

// "简易转单": every line of several ticked orders in one grid, equal products merged, the blanks and
// finished pieces to produce worked out with an overrun; sheets for production, parts and mould
// templates; the orders transferred to production or taken back, each on its own.
class SimpleTransferDialog : public QDialog {
    Q_OBJECT
public:
    SimpleTransferDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~SimpleTransferDialog() override;

    // The orders of the next showing, each followed by ";", and the stock they are read against.
    void setOrderList(const QString& list, bool partsMode);
    QStringList orders() const { return orders_; }
    // Told of each order transferred (true) or taken back (false).
    void setMoveListRow(std::function<void(const QString&, bool)> move) { moveListRow_ = std::move(move); }

    void loadOrders();
    // Appends the lines of the order to the rows being loaded.
    void LoadTransferLines(const QString& order);
    void overrunChanged();
    void printProductSheet();   // 打印成品信息
    void printPartsSheet();     // 打印配件信息
    void printTemplateChoice(); // 模版优选
    void transferOrders();      // 保存转单
    void cancelTransfers();     // 取消转单

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<SimpleTransferRow> gridRows() const;
    void showRows(const QList<SimpleTransferRow>& rows);
    void refreshLook(int row);
    void writeCaptions();
    void writeSheet(SheetKind kind);
    bool refused();
    // Runs the step on every order, tells the order list of each one done, reports those not in the
    // state the step needs and those that failed, and closes the window.
    void runOnOrders(const std::function<TransferStore::Outcome(const QString&)>& step, bool transferred,
                     const QString& notInStateText, const QString& failedText);
    // The grid row (1-based) of a row index, for messages.
    static QString rowName(int index);

    OrderDataModule& data_;
    std::unique_ptr<TransferStore> transfers_;
    std::unique_ptr<SimpleTransferStore> store_;
    bool partsMode_ = false;
    QStringList orders_;
    QList<SimpleTransferRow> loading_;
    QLabel* counter_ = nullptr;
    std::function<void(const QString&, bool)> moveListRow_;

    grid::StringGrid* linesGrid_ = nullptr;
    QSlider* overrunSlider_ = nullptr;
    QLabel* overrunLabel_ = nullptr;
    QCheckBox* showCapitalsCheck_ = nullptr;
    QPushButton* printProductsButton_ = nullptr;
    QPushButton* saveTransferButton_ = nullptr;
    QPushButton* cancelTransferButton_ = nullptr;
    QPushButton* printPartsButton_ = nullptr;
    QPushButton* chooseTemplatesButton_ = nullptr;
};

} // namespace ordermgr
