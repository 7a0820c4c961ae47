// 更改密码 (the change-password dialog).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ordermgr {

class OrderDataModule;

// "更改密码": the logged-in user changes the own password, giving the old one (Edit1) and the
// new one twice (Edit2, Edit3). Shown modally over the main window.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~ChangePasswordDialog() override;

    // "确认".
    void Button1Click();
    // "取消".
    void Button2Click() { reject(); }

private:
    OrderDataModule& data_;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace ordermgr
