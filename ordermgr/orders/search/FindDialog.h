// 查找对话框 (the find dialog).
#pragma once

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace ordermgr {

class OrderDataModule;
class PageHost;
struct SearchRequest;

// "查找对话框": a keyword, optionally limited to dates, over the customers (mode 1) or the orders
// (mode 2). The customers go to the customer page, the orders to the order list, and the order
// lines of a product code to the docked order editor. Made on first use, owned by the main window
// and kept.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Customers = 1;
    static constexpr int Orders = 2;

    // The main window's search window, made on first use.
    static FindDialog& of(PageHost& main);
    // Sets the mode and shows the window.
    static FindDialog& open(PageHost& main, int mode);

    FindDialog(PageHost& main, QWidget* parent);

    void SetSearchMode(int mode) { mode_ = mode; }
    int searchMode() const { return mode_; }

    void FormShow();
    void Edit1Change();
    void Edit1KeyPress(QChar key);
    void CheckBox1Click();
    void CheckBox3Click();
    void BitBtn1Click(); // 查找

    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QAbstractButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool readRequest(SearchRequest& request);

    PageHost& main_;
    OrderDataModule& data_;
    int mode_ = Customers;
};

} // namespace ordermgr
