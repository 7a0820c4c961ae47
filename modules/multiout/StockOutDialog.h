#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace db {
class Statement;
class Transaction;
} // namespace db

namespace grid {
class StringGrid;
}

namespace multiout {

// What the caller hands the dialog for one issue.
struct IssueCall {
    int stockKind = 0; // 0 parts, otherwise blanks
    QString destination;
    QString operatorName;
    QString documentNumber;
};

// The multi-item issue dialog "配件出库" / "毛胚出库": the parts of one issue, typed with a lookup
// or expanded from products and orders, checked against the stock and handed back as one text
// (StockOutItems). It reads on the lent transaction and writes nothing.
class TForm1 : public QDialog {
public:
    enum Column { Code, Name, Unit, Stock, Colour, Quantity };

    TForm1(QWidget* owner, const IssueCall& call, db::Transaction& transaction);
    ~TForm1() override;

    // Per item code ";" colour "^" quantity "@"; empty unless 出库 closed the dialog.
    const QString& StockOutItems() const { return stockOutItems_; }

    void FillPartRow();
    // The row of the part and colour, else the first empty row (the grid grows by 10 rows).
    int FindOrAddPartRow(const QString& code, const QString& colour);
    void Button1Click(bool fromPrint = false); // 出库
    void Button2Click();                       // 取消: one empty line
    void Button3Click();                       // 打印
    void Button4Click();                       // 打印并出库
    void Button5Click();                       // 增加空行
    void Button7Click();                       // 添加产品
    void Button8Click();                       // 添加订单
    void Button9Click();                       // 确定: the ticked products' parts into the grid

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
    db::Transaction& transaction_;
    QString stockOutItems_;

    grid::StringGrid* StringGrid1;
    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QGroupBox* GroupBox1;
    QListWidget* CheckListBox1;
    QLineEdit* Edit1;
};

} // namespace multiout
