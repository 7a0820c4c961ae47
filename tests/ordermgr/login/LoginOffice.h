#pragma once

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QUdpSocket>

#include "../LoopbackPort.h"
#include "../core/OrdersOffice.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/login/LoginDialog.h"

// A test office for the login: the main database with the users a test adds, the bus bound to a
// loopback address on a port of its own, so that copies of parallel tests never hear each other.
struct LoginOffice {
    OrdersOffice o;
    quint16 port = freePort();

    static inline const QString AllPages =
        QStringLiteral("客户管理;订单录入;转单;工序管理;订单状态;外购件备料;用户管理;系统设置;生产消息;");

    explicit LoginOffice(const QString& bindAddress = QStringLiteral("127.0.0.2")) {
        if (!o.openMain())
            ADD_FAILURE() << o.data.lastConnectionError().toStdString();
        writeFile("omrane.ini", QStringLiteral("[Lanpost]\nBindAddress=%1\n").arg(bindAddress));
        setSetting(1201, QString::number(port));
    }

    static quint16 freePort() { return freeLoopbackPort(); }

    // A user who may browse and manage the modules of the list.
    void addUser(const QString& user, const QString& password, const QString& modules = AllPages) {
        std::array<QString, UserRights::Count> lists;
        lists[0] = modules;
        lists[6] = modules;
        ASSERT_TRUE(ordermgr::UserTable(o.data.IBTransaction3)
                        .addUser(user, password, UserRights(lists).rightsText()));
    }

    void setSetting(int number, const QString& flag) {
        o.exec("update rcinfo set rcflag = :f where rckey = 'main' and rcinteger = :n",
               {{"f", flag}, {"n", number}});
    }

    void writeFile(const QString& name, const QString& text) {
        ASSERT_TRUE(gbktextfile::replace(o.office.path(name), gbk::encode(text)));
    }
    // The file's lines, the empty one after the last line end left out.
    QStringList lines(const QString& name) const {
        QStringList lines = gbktextfile::readLines(o.office.path(name)).value_or(QStringList{"<missing>"});
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// Types into the login window and presses "登陆".
inline void typeLogin(ordermgr::LoginDialog& login, const QString& user, const QString& password) {
    login.findChild<QComboBox*>("ComboBox1")->setEditText(user);
    login.findChild<QLineEdit*>("Edit2")->setText(password);
    login.logIn();
}

inline QString statusText(const ordermgr::LoginDialog& login) {
    return login.findChild<QLabel*>("Label4")->text();
}
