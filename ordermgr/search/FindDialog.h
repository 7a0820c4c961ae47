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

    // The window shown: the captions of the mode's dates, the dates' defaults, the keyword focused.
    void reload();
    void keywordChanged();
    void keywordKeyPress(QChar key);
    void wholeWordToggled();
    void datesToggled();
    void find(); // 查找

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool readRequest(SearchRequest& request);

    PageHost& main_;
    OrderDataModule& data_;
    int mode_ = Customers;
    QLineEdit* keywordEdit_ = nullptr;
    QCheckBox* wholeWordCheck_ = nullptr;
    QCheckBox* textOnlyCheck_ = nullptr;
    QCheckBox* datesCheck_ = nullptr;
    QLineEdit* fromEdit_ = nullptr;
    QLineEdit* toEdit_ = nullptr;
    QCheckBox* productCodeCheck_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QLabel* dateHintLabel_ = nullptr;
    QAbstractButton* findButton_ = nullptr;
};

} // namespace ordermgr
