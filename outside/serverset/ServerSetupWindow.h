#pragma once

#include <QDialog>

#include "ServerSettings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The window for people: the two addresses, the login, whether to create the databases, and the
// buttons "测试连接" and "保存". It starts filled from the existing inf.ini.
class ServerSetupWindow : public QDialog {
    Q_OBJECT
public:
    explicit ServerSetupWindow(const QString& infIniPath, QWidget* parent = nullptr);

    ServerSettings settings() const;
    void setSettings(const ServerSettings& settings);
    bool createDatabases() const;
    void setCreateDatabases(bool create);

    // What the buttons do; each reports its outcome in a message box.
    bool testConnections();
    bool save();

private:
    void updatePictureLogin();

    QString infIniPath_;
    QLineEdit* mainAddressEdit_;
    QLineEdit* pictureAddressEdit_;
    QLineEdit* userEdit_;
    QLineEdit* passwordEdit_;
    QCheckBox* ownPictureLoginCheck_;
    QLineEdit* pictureUserEdit_;
    QLineEdit* picturePasswordEdit_;
    QCheckBox* createCheck_;
    QPushButton* testButton_;
    QPushButton* saveButton_;
};
