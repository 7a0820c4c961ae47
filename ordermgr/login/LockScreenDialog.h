// 解锁 (the lock screen).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ordermgr {

class OrderDataModule;

// The lock screen "解锁": stays over the main window until the logged-in user's password is
// typed into passwordEdit_; every other way of closing it is refused.
class LockScreenDialog : public QDialog {
    Q_OBJECT
public:
    explicit LockScreenDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~LockScreenDialog() override;

    // "确定", and Enter in the password box.
    void unlock();
    bool unlocked() const { return unlocked_; }

    void reject() override;
    // A new login went through while locked (a re-login the office asked for): the lock was the
    // previous user's and ends.
    void endForNewUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrderDataModule& data_;
    bool unlocked_ = false;
    QLabel* promptLabel_;
    QLineEdit* passwordEdit_;
    QPushButton* unlockButton_;
};

} // namespace ordermgr
