// 成品仓 (the finished-goods store tab).
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "ordermgr/common/EntryAndQueryPage.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/store/FinishedStore.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ordermgr {

class OrderDataModule;

// The tab "成品仓" (TabSheet11): the entry grid StringGrid7 whose rows are received into a store
// (入库), issued out of it (出库) or transferred between two stores (调拨), and the query part that
// lists the stock in DBGridEh3 or the receipt and issue vouchers as a text file. All rights are
// those of the shipping stage "$发货".
class FinishedStorePage : public EntryAndQueryPage {
    Q_OBJECT
public:
    // Number, product, quantity, unit and price; the title row and 100 rows; typed from the
    // product on.
    static constexpr EntryGridShape EntryGrid{"StringGrid7", 5, 101, 1};

    static constexpr PageHost::PageIndex sheetIndex = PageHost::FinishedStorePage;

    explicit FinishedStorePage(OrderDataModule& data, QWidget* parent = nullptr);
    ~FinishedStorePage() override;

    void pageShown();
    void forgetUser() override;
    // Rows typed into the entry grid and not booked.
    bool hasUnbookedRows() const;
    void entryModeChanged();              // 出入库 / 调拨
    void queryKindChanged();              // the kind of query
    void receiveOrTransfer();             // 入库, or 调拨 in transfer mode
    void issue();                         // 出库
    void readOrderLines();                // 读取订单数据
    void clearEntryGrid(bool ask = true); // 清空
    void runQuery();                      // 查询
    void exportQuery();                   // 导出到Excel
    void productPicked();

private:
    void writeHeaders();
    void setButtonsByRights();
    // The rows with a product, as typed.
    QList<StoreLine> entryLines() const;
    // ValidateStoreGrid: false makes the first unusable row current.
    bool ValidateStoreGrid(const QList<StoreLine>& lines);
    // False, with the field's sentence shown and its cell or the order number current, when a
    // typed text does not fit its column; title: the box's.
    bool textsFit(const QList<StoreLine>& lines, const QString& title);
    // CheckStoreStock: clears the marks of an earlier check, marks the short rows "缺" + the
    // missing quantity and makes the first of them current; true when no row is short.
    bool CheckStoreStock(const QString& store, const QList<StoreLine>& lines);
    void clearMarks();
    void entryKeyPress(QChar& key) override;
    void entryEnter(int column, int row);
    void showProductList(int row);
    void StoreSlipReport(bool receipts);
    QString chosenQueryStore() const;

    OrderDataModule& data_;
    std::unique_ptr<FinishedStore> store_;
    QLineEdit* orderEdit_ = nullptr;
    QRadioButton* inOutRadio_ = nullptr;
    QRadioButton* transferRadio_ = nullptr;
    QLabel* fromStoreLabel_ = nullptr; // 调出仓库：
    QLabel* storeLabel_ = nullptr;     // 仓库号： / 目的仓库：
    QComboBox* fromStoreCombo_ = nullptr;
    QComboBox* storeCombo_ = nullptr;
    QAbstractButton* receiveButton_ = nullptr;
    QAbstractButton* issueButton_ = nullptr;
    QAbstractButton* readOrderButton_ = nullptr;
    QAbstractButton* clearButton_ = nullptr;
    QListWidget* productList_ = nullptr;
    QRadioButton* stockQueryRadio_ = nullptr;
    QRadioButton* receiptsQueryRadio_ = nullptr;
    QRadioButton* issuesQueryRadio_ = nullptr;
    QComboBox* queryStoreCombo_ = nullptr;
    QLabel* queryKeyLabel_ = nullptr; // 产品编号 / 入库单号 / 出库单号
    QLineEdit* queryKeyEdit_ = nullptr;
    QAbstractButton* queryButton_ = nullptr;
    QAbstractButton* exportButton_ = nullptr;
};

} // namespace ordermgr
