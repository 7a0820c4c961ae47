#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "common/EntryAndQueryPage.h"
#include "store/FinishedStore.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ordermgr {

class OrderDataModule;
class PageHost;

// The tab "成品仓" (TabSheet11): the entry grid StringGrid7 whose rows are received into a store
// (入库), issued out of it (出库) or transferred between two stores (调拨), and the query part that
// lists the stock in DBGridEh3 or the receipt and issue vouchers as a text file. All rights are
// those of the shipping stage "$发货".
class FinishedStorePage : public EntryAndQueryPage {
    Q_OBJECT
public:
    static constexpr int EntryColumns = 5;
    static constexpr int EntryRows = 101; // the title row and 100 rows

    static FinishedStorePage* install(PageHost& form);
    static FinishedStorePage* of(const PageHost& form);

    explicit FinishedStorePage(OrderDataModule& data, QWidget* parent = nullptr);
    ~FinishedStorePage() override;

    void TabSheet11Show();
    void RadioButton3Click();            // 出入库 / 调拨
    void RadioButton5Click();            // the kind of query
    void Button37Click();                // 入库, or 调拨 in transfer mode
    void Button40Click();                // 出库
    void Button34Click();                // 读取订单数据
    void Button44Click(bool ask = true); // 清空
    void Button38Click();                // 查询
    void Button39Click();                // 导出到Excel
    void ListBox7Pick();

private:
    void writeHeaders();
    void setButtonsByRights();
    // The rows with a product, as typed.
    QList<StoreLine> entryLines() const;
    // ValidateStoreGrid: false makes the first unusable row current.
    bool ValidateStoreGrid(const QList<StoreLine>& lines);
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
    QLineEdit* Edit6 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLabel* Label2 = nullptr; // 调出仓库：
    QLabel* Label3 = nullptr; // 仓库号： / 目的仓库：
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QAbstractButton* Button37 = nullptr;
    QAbstractButton* Button40 = nullptr;
    QAbstractButton* Button34 = nullptr;
    QAbstractButton* Button44 = nullptr;
    QListWidget* ListBox7 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QLabel* Label7 = nullptr; // 产品编号 / 入库单号 / 出库单号
    QLineEdit* Edit7 = nullptr;
    QAbstractButton* Button38 = nullptr;
    QAbstractButton* Button39 = nullptr;
};

} // namespace ordermgr
