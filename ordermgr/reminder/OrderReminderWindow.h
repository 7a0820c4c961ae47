// 订单提醒 (the order reminder window).
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace ordermgr {

class OrderDataModule;

// The order-reminder window "订单提醒", made hidden at the program's start and living as long as
// it; the order-entry tab shows it. It lists the orders due within the next two weeks as it shows
// and again on "刷新"; "关闭" hides it.
class OrderReminderWindow : public QWidget {
    Q_OBJECT
public:
    explicit OrderReminderWindow(QWidget* parent = nullptr);
    ~OrderReminderWindow() override;

    // The reminder of the running program, null before it is made.
    static OrderReminderWindow* instance();
    void setData(OrderDataModule* data) { data_ = data; }

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    OrderDataModule* data_ = nullptr;
    QPlainTextEdit* ordersText_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
};

} // namespace ordermgr
