// 登陆 (the login window).
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ordermgr {

class LoginHost;

// The login window "登陆": the recent users (User.txt) in userBox_, the password box passwordEdit_, the
// steps of a login in progressBar_ and statusLabel_. It lives for the whole run and serves the
// re-login too. Accepted once a login went through; rejected by "退出" and when the program has
// to end (endRequested()).
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(LoginHost& host, QWidget* parent = nullptr);
    ~LoginDialog() override;

    // "登陆": the whole login sequence.
    void logIn();
    // "退出".
    void quit();
    // "获取密码".
    void requestPassword();
    // "重设服务器地址": the set-up tool rewrites inf.ini; the next attempt reads it.
    void resetServerAddress();

    // Cleared by each attempt, set once it passed the version gate.
    bool loginCompleted() const { return loginCompleted_; }
    // Set when the login ended because the program has to end (too old a client, a failed
    // registration, a user without any page).
    bool endRequested() const { return endRequested_; }

    void setStatusText(const QString& text);
    QStringList recentUsers() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRecentUsers();
    void showStep(int progress, const QString& status);
    // The attempt failed: the button and the progress are back for the next one.
    void readyForNextAttempt();
    bool startSetupTool();
    void rememberUser(const QString& user);
    void endProgram();

    LoginHost& host_;
    bool endRequested_ = false;
    bool loginCompleted_ = false;

    QComboBox* userBox_;
    QLineEdit* passwordEdit_;
    QPushButton* loginButton_;
    QPushButton* quitButton_;
    QPushButton* passwordButton_;
    QPushButton* serverButton_;
    QProgressBar* progressBar_;
    QLabel* statusLabel_;
    // When the window last repainted for a step, and whether the steps may skip a repaint: set
    // once the password matched, when only local work of a few milliseconds is left.
    QElapsedTimer stepShown_;
    bool quickSteps_ = false;
};

} // namespace ordermgr
