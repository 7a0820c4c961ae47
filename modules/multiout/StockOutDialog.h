// 配件出库 / 毛胚出库 (the multi-item stock-out dialog).
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace db {
class Transaction;
}

namespace grid {
class StringGrid;
}

namespace multiout {

class StockOutQueries;

// What the caller hands the dialog for one issue.
struct IssueCall {
    int stockKind = 0; // 0 parts, otherwise blanks
    QString destination;
    QString operatorName;
    QString documentNumber;
};

// The multi-item issue dialog "配件出库" / "毛胚出库": the parts of one issue, typed with a lookup
// or expanded from products and orders, checked against the stock and handed back as one text
// (stockOutItems). It reads on the lent transaction and writes nothing.
class StockOutDialog : public QDialog {
public:
    enum Column { Code, Name, Unit, Stock, Colour, Quantity };

    StockOutDialog(QWidget* owner, const IssueCall& call, db::Transaction& transaction);
    ~StockOutDialog() override;

    // Per item code ";" colour "^" quantity "@"; empty unless 出库 closed the dialog.
    const QString& stockOutItems() const { return stockOutItems_; }

    void fillPartRow();
    // The row of the part and colour, else the first empty row (the grid grows by 10 rows).
    int findOrAddPartRow(const QString& code, const QString& colour);
    void issue(bool fromPrint = false); // 出库
    void clearList();                   // 取消: one empty line
    void printSlip();                   // 打印
    void printAndIssue();               // 打印并出库
    void addEmptyRow();                 // 增加空行
    void addProduct();                  // 添加产品
    void addOrder();                    // 添加订单
    void addTickedProducts();           // 确定: the ticked products' parts into the grid

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool blanks() const { return call_.stockKind != 0; }
    bool checkRows();
    void clearRow(int row);
    void moveTo(int column, int row);
    void quantityEnter(int row);
    void lookUp();
    void setTicks(int how); // 0 none, 1 all, 2 invert

    IssueCall call_;
    std::unique_ptr<StockOutQueries> queries_;
    QString stockOutItems_;

    grid::StringGrid* partGrid_;
    QListWidget* codeLookup_;
    QPushButton* issueButton_;
    QPushButton* clearButton_;
    QPushButton* printButton_;
    QPushButton* printAndIssueButton_;
    QPushButton* addRowButton_;
    QPushButton* byOrderButton_;
    QGroupBox* productPanel_;
    QListWidget* productList_;
    QLineEdit* productNumberEdit_;
};

} // namespace multiout
