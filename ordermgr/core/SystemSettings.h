#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ordermgr {

// The settings of the order program, read from the rcinfo rows of key 'main' at each login.
struct SystemSettings {
    QString CompanyName;                               // row 1, at most 64 characters
    bool TransferApprovalRequired = false;             // 1111
    bool AllowPublicChat = false;                      // 1112
    bool AllowPrivateChat = false;                     // 1113
    bool AllowFileTransfer = false;                    // 1114
    bool LogPublicChat = false;                        // 1115
    bool LogPrivateChat = false;                       // 1116
    bool SpareFlags[4] = {false, false, false, false}; // 1117 .. 1120
    int MessagingOption = 0;                           // 1200
    int UdpPort = 9731;                                // 1201
    int TcpFilePort = 9732;                            // 1202
    float RequiredClientVersion = 1.6f;                // 1203
    QString VersionStatus;                             // 1204, at most 12 characters
    int SpareNumber = 0;                               // 1205

    struct Row {
        int number = 0;
        QString text; // rctext
        QString flag; // rcflag
    };

    // The settings the rows give. A row of 1200 .. 1203 or 1205 whose value is no number keeps
    // the value above and is named in *badRows (number and the text found); rows of other
    // numbers are ignored.
    static SystemSettings fromRows(const QList<Row>& rows, QStringList* badRows = nullptr);

    // A flag is set only by the text "是" (trailing blanks removed).
    static bool isYes(const QString& flag);
};

} // namespace ordermgr
