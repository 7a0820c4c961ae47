// 更改密码 (the change-password dialog).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ordermgr {

class OrderDataModule;

// "更改密码": the logged-in user changes the own password, giving the old one (oldPasswordEdit_) and the
// new one twice (newPasswordEdit_, repeatPasswordEdit_). Shown modally over the main window.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~ChangePasswordDialog() override;

    // "确认".
    void confirm();
    // "取消".
    void cancel() { reject(); }

private:
    OrderDataModule& data_;
    QLineEdit* oldPasswordEdit_;
    QLineEdit* newPasswordEdit_;
    QLineEdit* repeatPasswordEdit_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
};

} // namespace ordermgr
